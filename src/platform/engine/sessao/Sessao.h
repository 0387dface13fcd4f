// Sessao: what an open database is inside the engine: its SQLite connection, its hold on the
// lock file, the engine state it reports errors to. Every object that came from a Database
// shares it, so that it can tell when the database was closed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/armazenamento/ArquivoBloqueio.h"
#include "platform/engine/armazenamento/Segredos.h"
#include "platform/engine/odbc/Servidores.h"
#include "platform/engine/sessao/AcoesGuardadas.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/IndicesPrivados.h"
#include "platform/engine/sessao/Observacao.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

// The engine-wide settings and the error list.
struct EstadoMotor {
    Errors erros;
    int32_t cacheKb = 0;                 // 0: SQLite's own
    int32_t maxBloqueiosPorArquivo = 0;  // as set; SQLite needs no lock limit
    int32_t esperaMs = 5000;
    base::Regional regional = base::Regional::brasileiro();
    std::function<base::DataSerial()> relogio;
    // Run before every commit of a database file of this engine (DBEngine::AntesDeGravar).
    std::function<void()> antesDeGravar;
    // The connections to the servers of pass-through queries and linked tables.
    odbc::Servidores servidores;
};

// Statements outside BeginTrans run in a group of implicit transactions, as the desktop engine
// commits them: each statement in a savepoint of its own inside one transaction that is
// committed once it holds this many statements or is this old (checked after each statement
// and before each read), and whenever the program asks (DBEngine::Idle: before a message box,
// when idle), when another opening of this process waits for the file, and at close. A process
// killed in the middle loses at most the group still open; the file stays consistent.
inline constexpr int instrucoesPorGrupo = 1000;
inline constexpr std::chrono::milliseconds duracaoGrupo{100};

class Sessao {
  public:
    Sessao(std::shared_ptr<EstadoMotor> estado, std::string caminho, ConexaoSqlite conexao,
           std::unique_ptr<ArquivoBloqueio> bloqueio, bool exclusivo, bool somenteLeitura);
    ~Sessao();

    // The connection; raises 3420 once closed.
    sqlite3* db() const;
    bool aberta() const { return conexao_ != nullptr; }
    void verificarAberta() const;
    // Rolls back an unfinished transaction, closes the connection and lets go of the lock file.
    void fechar();

    const std::string& caminho() const { return caminho_; }
    bool exclusivo() const { return exclusivo_; }
    bool somenteLeitura() const { return somenteLeitura_; }
    // An Access file: read through its private copy, never written.
    bool arquivoAccess() const { return arquivoAccess_; }
    void marcarAccess() { arquivoAccess_ = true; }
    // Opened read-only because its folder does not let the lock file be made.
    void marcarPastaSomenteLeitura() { pastaSomenteLeitura_ = true; }
    // 3027, with the text that says why: an Access file names itself and how to convert it, a
    // file in a read-only folder names the folder.
    base::Erro erroSomenteLeitura() const;
    EstadoMotor& estado() const { return *estado_; }
    const base::Regional& regional() const { return estado_->regional; }

    // What a write is: anything that may change the catalog (several SQLite statements, run in
    // a savepoint of their own), or one SQLite statement that changes rows only (Execute's data
    // changes, a recordset's update), all or nothing by itself.
    enum class Escrita { Catalogo, UmaInstrucaoDeLinhas };
    // Runs `f` as one statement of the engine, rolled back alone when it raises, inside the
    // explicit transaction or the group of implicit ones, which it begins when none is open.
    // A write of the catalog moves the catalog version. Raises 3027 on a read-only opening
    // (erroSomenteLeitura).
    void escrever(const std::function<void()>& f, Escrita tipo = Escrita::Catalogo);

    // Changes whenever the catalog may have changed: a statement of this opening that was not
    // a change of rows only, a rollback, and any commit by another connection (seen when a
    // transaction begins, after which no one else can commit, and before a read outside one).
    uint64_t versaoCatalogo() const { return versaoCatalogo_; }
    // Execute's data changes, kept translated and prepared.
    AcoesGuardadas& acoes() { return acoes_; }
    // The catalog's definition of table `nome` (nothing when there is none) and the query
    // definitions, read once per catalog version.
    const std::optional<DefinicaoTabela>& tabela(std::string_view nome);
    const std::vector<DefinicaoConsulta>& consultas();

    // BeginTrans, CommitTrans, Rollback: the pending group is committed first; 3219 inside a
    // transaction, 3034 outside one.
    void iniciarTransacao();
    void confirmarTransacao();
    void desfazerTransacao();
    // Commits the pending group of implicit transactions; raises the commit's failure (the
    // group then stays pending).
    void gravarGrupo();
    // Before a read: the other openings of this file in this process commit their groups (so
    // the read sees what they wrote) and this one commits its own when it is due.
    void antesDeLer();
    // The same before a statement that only a server answers: the file is not read, so whether
    // another connection changed it is left to the next read of the file.
    void antesDoServidor();
    // Commits the pending groups of the openings this thread made through `estado` (every
    // engine's when null); a busy file leaves a group pending for a later try. A group whose
    // commit failed otherwise is lost: its failure is kept for the next statement or read of
    // its opening, or raised here when `relatar` is true.
    static void gravarGrupos(const EstadoMotor* estado, bool relatar);
    // A catalog write put off until the next write of this session, the next read of the
    // stored query definitions (gravarAdiadas) or the close; a later one with the same key
    // replaces it. For what is set before every use (a pass-through definition's SQL and
    // time-out), which would otherwise cost a write of the file per use. `escrita` gets the
    // key of the file's secrets as they are when it runs.
    void adiar(const std::string& chave, std::function<void(sqlite3*, const Segredos&)> escrita);
    // Writes what was put off, in one transaction.
    void gravarAdiadas();

    // The connect text of table `nome` ("" for a local table), nothing when no table has that
    // name. Read with a statement kept prepared, since every Execute asks.
    std::optional<std::string> conexaoDaTabela(std::string_view nome);

    // What serves prefix conditions on `coluna` of table `tabela` (sql::IndiceDaColuna): an
    // index of the file that begins with the text column of a local table, else this
    // connection's private index of it (IndicesPrivados), else nothing yet.
    sql::IndiceDaColuna indiceDaColuna(std::string_view tabela, std::string_view coluna);
    // Makes the private indexes of `colunas` (a statement shape run again on them).
    void criarIndicesPrivados(const std::vector<sql::ColunaSemIndice>& colunas);
    // The type of field `coluna` of table `tabela` (a local table or a link); nothing for
    // another name.
    std::optional<TipoCampo> tipoDaColuna(std::string_view tabela, std::string_view coluna);
    // The translation of `sql` with what this database knows of its tables (indexed text
    // columns, field types); `parametros` as sql::traduzirComParametros.
    sql::Instrucao traduzir(std::string_view sql, bool parametros = false);

    // Database::AntesDeAtualizar: false when `tabela` is no local table of this file.
    bool observar(std::string_view tabela, const std::vector<std::string>& campos,
                  AcaoAntesDeAtualizar acao);

    // Records the error as the engine's error list and returns it, for `throw`.
    base::Erro registrar(const base::Erro& e) const;

    // The key of the passwords inside connect texts (none for a file without a password).
    const Segredos& segredos() const { return segredos_; }
    void definirSegredos(Segredos segredos) { segredos_ = std::move(segredos); }

    int32_t registrosAfetados = 0;

  private:
    void comandoTransacao(std::unique_ptr<Instrucao>& s, const char* sql);
    void fecharGrupoSeVencido();
    void definirGrupo(bool aberto, bool gravado = false);
    bool tentarGravarGrupo();
    void gravarNoLugar();
    int comitarGrupo();
    // Raises, once, the failure of a group lost since the last report.
    void relatarGrupoPerdido();
    static int esperarOcupado(void* sessao, int tentativas);
    void verSeOutrosMudaram();
    // What was read of the catalog is dropped when the catalog version moved.
    void conferirCatalogoLido();

    std::shared_ptr<EstadoMotor> estado_;
    std::string caminho_;
    ConexaoSqlite conexao_;
    std::unique_ptr<ArquivoBloqueio> bloqueio_;
    std::unique_ptr<Instrucao> conexaoTabela_;
    std::unique_ptr<Observacao> observacao_;
    std::vector<std::pair<std::string, std::function<void(sqlite3*, const Segredos&)>>> adiadas_;
    Segredos segredos_;
    std::unique_ptr<Instrucao> inicio_, marco_, liberacao_, versaoDados_;
    AcoesGuardadas acoes_;
    std::unique_ptr<IndicesPrivados> privados_;
    uint64_t versaoCatalogo_ = 0;
    int64_t ultimaVersaoDados_ = -1;
    uint64_t versaoLida_ = 0;
    std::map<std::string, std::optional<DefinicaoTabela>, std::less<>> tabelasLidas_;
    // The catalog's table names in ASCII capitals (the catalog compares them so), so that a name
    // that is no table (a recordset's SQL text) costs no read of the catalog.
    std::optional<std::set<std::string, std::less<>>> nomesLidos_;
    std::optional<std::vector<DefinicaoConsulta>> consultasLidas_;
    bool exclusivo_;
    bool somenteLeitura_;
    bool arquivoAccess_ = false;
    bool pastaSomenteLeitura_ = false;
    dev_t dispositivo_ = 0;
    ino_t inode_ = 0;
    int32_t esperaMs_;
    bool explicita_ = false;
    bool grupoAberto_ = false;
    std::optional<base::Erro> grupoPerdido_;
    int instrucoesGrupo_ = 0;
    int ocupada_ = 0;  // depth of escrever calls running
    std::chrono::steady_clock::time_point inicioGrupo_;
    std::chrono::steady_clock::time_point inicioEspera_;
};

// Runs `f`; a base::Erro it raises is recorded in the engine's error list on its way up. A
// server's failure leaves all its entries, the driver's and the server's first (a wrong
// password, an unknown driver, a refused connection), then the engine's 3146 or 3151.
template <class F>
auto comRegistro(EstadoMotor& estado, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const odbc::ErroServidor& e) {
        std::vector<Error> lista;
        for (const auto& entrada : e.entradas())
            lista.emplace_back(entrada.numero, entrada.descricao);
        estado.erros.Definir(std::move(lista));
        throw;
    } catch (const base::Erro& e) {
        estado.erros.Definir({Error(e.numero(), e.descricao(), e.origem())});
        throw;
    }
}

}  // namespace motor::detalhe
