// DBEngine: the engine's entry point: options, opening and creating database files, errors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/engine/Database.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/tipos/MarcaArquivo.h"
#include "platform/engine/tipos/ResultadoVerificacao.h"

namespace motor {

namespace detalhe {
struct EstadoMotor;
}

// Option numbers accepted by SetOption.
inline constexpr int32_t dbMaxBufferSize = 8;     // cache per opened file, in kilobytes
inline constexpr int32_t dbMaxLocksPerFile = 62;  // accepted; SQLite needs no lock limit

// One engine: the options and the error list shared by every database it opens. The program
// uses the process-wide one (Padrao); tests may make their own.
class DBEngine {
  public:
    DBEngine();
    ~DBEngine();
    DBEngine(const DBEngine&) = delete;
    DBEngine& operator=(const DBEngine&) = delete;

    // The process-wide engine, made on first use.
    static DBEngine& Padrao();

    // Sets an engine-wide option for the databases opened afterwards: dbMaxBufferSize (8) sets
    // the cache size, dbMaxLocksPerFile (62) is accepted and has no effect. Another option
    // raises 3001.
    void SetOption(int32_t opcao, int32_t valor);
    // The value an option of SetOption was last set to (0 while never set); raises 3001 for
    // another option.
    int32_t Opcao(int32_t opcao) const;

    // Opens a database file. `conexao` is the connect text: ";pwd=" and the password (a file
    // without a password opens whatever is given). An Access (Jet 3 or Jet 4) file, known by
    // its header, opens read-only whatever `somenteLeitura` says: its tables are read once into
    // a private copy in memory, and every change raises 3027. Raises 3024 (no such file), 3031
    // (wrong password), 3043 (disk or I/O error), 3049 (damaged file), 3343 (not a database file of
    // this engine: a text file, another program's SQLite file), 3356 (opened exclusively
    // elsewhere, or `exclusivo` while others have it open), 3050 (the lock file cannot be
    // made). While it is open a lock file <name>.ldb lies beside it.
    std::unique_ptr<Database> OpenDatabase(const std::string& caminho, bool exclusivo = false,
                                           bool somenteLeitura = false,
                                           const std::string& conexao = {});

    // Makes a new, empty database file (";pwd=..." in `conexao` gives it a password) and
    // returns it open (not exclusive). Raises 3204 when the file exists, 3043 when it cannot
    // be written.
    std::unique_ptr<Database> CreateDatabase(const std::string& caminho,
                                             const std::string& conexao = {});

    // What ConverterAccess did.
    struct ResumoConversao {
        int32_t tabelas = 0;
        int64_t linhas = 0;
    };
    // Converts the Access file `origem` into a new database file `destino`: every table with
    // its fields, indexes and rows. `conexao` carries the Access file's password (";pwd=..."),
    // which the new file then has too. `progresso` hears of each table once it is copied. The
    // new file appears only when complete: a failure leaves nothing at `destino`. Raises 3204
    // when `destino` exists, 3343 when `origem` is not an Access file, and the errors of
    // OpenDatabase for `origem`.
    ResumoConversao ConverterAccess(
        const std::string& origem, const std::string& destino, const std::string& conexao = {},
        const std::function<void(const std::string& tabela, int64_t linhas)>& progresso = {});

    // What VerificarBanco found.
    using ResultadoVerificacao = motor::ResultadoVerificacao;
    // Checks the database file `caminho` (closed, or open by anyone but exclusively) under a
    // shared lock, so that no write moves under it: every page against its checksum
    // (docs/formato-arquivo.md), then SQLite's integrity check, which reads on past damaged
    // pages. `conexao` carries the password, checked as OpenDatabase does (3031). Raises 3024,
    // 3043, 3343, 3049 (a cut file, a foreign journal, a header SQLite cannot begin to read)
    // and 3356 as OpenDatabase does; an Access file is 3343.
    ResultadoVerificacao VerificarBanco(const std::string& caminho,
                                        const std::string& conexao = {});

    // Copies the database file `origem` to `destino` (replaced when it exists) as a consistent
    // snapshot: a shared lock on the file is held for the copy, so another process's write
    // cannot tear it, and `destino` is never left half written. Returns the mark of `origem`
    // as copied. Raises 3024 (no such file), 3218 (another process holds the file past the
    // busy time-out), 3043 (disk or I/O error).
    MarcaArquivo CopiarBanco(const std::string& origem, const std::string& destino);

    // Writes the closed database file `copia` back over `original`, only when `original` still
    // has the mark `marca` (nobody changed it since the copy): under a write lock on
    // `original`, so that no one writes it meanwhile, and through SQLite's backup, so that the
    // processes that have it open see the new content and a crash leaves either file whole.
    // Returns the new mark of `original`, or nothing (and `original` untouched) when it has
    // changed. Raises as CopiarBanco.
    std::optional<MarcaArquivo> DevolverBanco(const std::string& copia, const std::string& original,
                                              const MarcaArquivo& marca);

    // Commits what every database of this engine holds of its group of implicit transactions
    // (statements outside BeginTrans reach the disk in groups, Database::Execute says how):
    // the program calls it when idle. A file another process holds past the busy time-out keeps
    // its group for the next try. A group whose commit fails otherwise (a full disk, an I/O
    // error) is lost, and the next statement or read of that database raises its failure.
    void Idle();
    // Idle, and then raises the failure of any group lost now or not yet reported: what the
    // program calls before a message box, which must never report changes that are not on disk.
    void GravarPendentes();
    // Sets what runs before every commit of this engine's database files (a group of implicit
    // transactions or CommitTrans): what must be on disk before the changes are (a run's
    // journal). For a group it runs in another thread while SQLite begins the commit (its own
    // flush of the rollback journal), and no page of the commit is written to the file before
    // it has ended: it must not use the engine. CommitTrans runs it first, in the caller's
    // thread. An error it raises leaves the changes uncommitted: a group is then lost and
    // reported as a failed commit is, a transaction stays open. An empty function removes it.
    void AntesDeGravar(std::function<void()> acao);

    // The entries of the last failure.
    const motor::Errors& Errors() const;

    // How long a statement waits for another process's lock before it fails with the busy
    // numbers (3218 for a data change, 3211 for a schema change, 3260 for a record's update).
    // 5000 milliseconds unless set.
    void DefinirTempoEspera(int32_t milissegundos);
    // The regional settings by which text values are converted to numbers and dates (Seek
    // keys, assigned field values, the SQL functions): Brazilian unless set.
    void DefinirRegional(const base::Regional& regional);
    // The clock that NOW(), DATE() and TIME() read: the local date and time unless set.
    void DefinirRelogio(std::function<base::DataSerial()> agora);

  private:
    std::shared_ptr<detalhe::EstadoMotor> estado_;
};

// True while an opening of the engine, in this process or another, holds the lock file
// `caminho` (a database file's .ldb); false when there is none, or for one that no live process
// holds (a program that died leaves its lock file behind, holding nothing). A lock file that
// cannot be looked at counts as held.
bool BloqueioEmUso(const std::string& caminho);

}  // namespace motor
