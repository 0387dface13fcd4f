// Copia: a database file copied under a shared lock.
#include "platform/engine/abertura/Copia.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/abertura/Abertura.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/armazenamento/Jornal.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

[[noreturn]] void falhaDeDisco(const std::string& caminho, int numeroErro) {
    throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(numeroErro));
}

// Calls `bloco` with each piece of the main file of `c`, read through SQLite's own handle of
// it: a descriptor of our own would drop the locks `c` holds when closed (POSIX record locks
// belong to the process and the file, and closing any descriptor of the file releases them
// all), and another process could then write the file in the middle of the copy.
template <class F>
void lerPorBlocos(sqlite3* c, const std::string& caminho, F&& bloco) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(c, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
        f == nullptr || f->pMethods == nullptr)
        throw erroMotor(erro::ErroDisco, caminho);
    sqlite3_int64 tamanho = 0;
    int rc = f->pMethods->xFileSize(f, &tamanho);
    std::array<unsigned char, 1 << 16> dados{};
    for (sqlite3_int64 posicao = 0; rc == SQLITE_OK && posicao < tamanho;) {
        const int n = static_cast<int>(
            std::min<sqlite3_int64>(static_cast<sqlite3_int64>(dados.size()), tamanho - posicao));
        rc = f->pMethods->xRead(f, dados.data(), n, posicao);
        if (rc == SQLITE_OK) bloco(dados.data(), static_cast<size_t>(n));
        posicao += n;
    }
    if (rc != SQLITE_OK)
        throw erroMotor(erro::ErroDisco, caminho + ": erro de entrada e saída no disco.");
}

// The bytes of the main file of `c` into the new file `novo`, synced to the disk.
void copiarBytes(sqlite3* c, const std::string& origem, const std::string& novo) {
    // The copy holds the shop's data: its owner's only.
    os::Descritor para(::open(novo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!para.valido()) falhaDeDisco(novo, errno);
    lerPorBlocos(c, origem, [&](const unsigned char* bloco, size_t n) {
        for (size_t feitos = 0; feitos < n;) {
            const ssize_t escritos = ::write(para.fd(), bloco + feitos, n - feitos);
            if (escritos < 0 && errno == EINTR) continue;
            if (escritos < 0) falhaDeDisco(novo, errno);
            feitos += static_cast<size_t>(escritos);
        }
    });
    if (::fsync(para.fd()) != 0) falhaDeDisco(novo, errno);
    if (!para.fechar()) falhaDeDisco(novo, errno);
}

// The mark of the main file `caminho` of `c`: its size and time (stat, which opens nothing), a
// BLAKE2b digest of its bytes.
MarcaArquivo marcaDe(sqlite3* c, const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) falhaDeDisco(caminho, errno);
    if (sodium_init() < 0) throw erroMotor(erro::SemRecursos);
    crypto_generichash_state estado;
    crypto_generichash_init(&estado, nullptr, 0, crypto_generichash_BYTES);
    lerPorBlocos(c, caminho, [&](const unsigned char* bloco, size_t n) {
        crypto_generichash_update(&estado, bloco, n);
    });
    std::array<unsigned char, crypto_generichash_BYTES> resumo{};
    crypto_generichash_final(&estado, resumo.data(), resumo.size());
    MarcaArquivo m;
    m.tamanho = st.st_size;
    m.modificadoNs = int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    m.resumo.assign(reinterpret_cast<const char*>(resumo.data()), resumo.size());
    return m;
}

ConexaoSqlite conectarParaCopia(const EstadoMotor& estado, const std::string& caminho) {
    tamanhoDoArquivo(caminho);
    recusarJornalEstranho(caminho);
    // A connection that may write, so that a dead writer's hot journal is rolled back when a
    // lock is taken.
    ConexaoSqlite c = conectar(caminho, SQLITE_OPEN_READWRITE);
    sqlite3_busy_timeout(c.get(), estado.esperaMs);
    return c;
}

}  // namespace

MarcaArquivo copiarBanco(const EstadoMotor& estado, const std::string& origem,
                         const std::string& destino) {
    ConexaoSqlite c = conectarParaCopia(estado, origem);
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        executarSql(c.get(), "BEGIN");
        executarSql(c.get(), "SELECT count(*) FROM sqlite_schema");
    });
    const std::string novo = destino + ".copia-" + std::to_string(::getpid());
    MarcaArquivo marca;
    try {
        marca = marcaDe(c.get(), origem);
        copiarBytes(c.get(), origem, novo);
        if (::rename(novo.c_str(), destino.c_str()) != 0) falhaDeDisco(destino, errno);
    } catch (...) {
        ::unlink(novo.c_str());
        throw;
    }
    executarSql(c.get(), "COMMIT");
    return marca;
}

std::optional<MarcaArquivo> devolverBanco(const EstadoMotor& estado, const std::string& copia,
                                          const std::string& original, const MarcaArquivo& marca) {
    ConexaoSqlite fonte = conectarParaCopia(estado, copia);
    ConexaoSqlite alvo = conectarParaCopia(estado, original);
    struct Copia {
        sqlite3_backup* b;
        ~Copia() { sqlite3_backup_finish(b); }
    } backup{sqlite3_backup_init(alvo.get(), "main", fonte.get(), "main")};
    if (backup.b == nullptr) throw erroSqlite(alvo.get(), sqlite3_errcode(alvo.get()));
    // A first step of no pages takes the write lock on `original`: from here on no one else
    // can change it, so its mark is compared with nothing moving under it.
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        const int rc = sqlite3_backup_step(backup.b, 0);
        if (rc != SQLITE_OK && rc != SQLITE_DONE) throw erroSqlite(alvo.get(), rc);
    });
    if (!(marcaDe(alvo.get(), original) == marca)) return std::nullopt;  // the lock goes with it
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        const int rc = sqlite3_backup_step(backup.b, -1);
        if (rc != SQLITE_DONE) throw erroSqlite(alvo.get(), rc);
    });
    const int rc = sqlite3_backup_finish(backup.b);
    backup.b = nullptr;
    if (rc != SQLITE_OK) throw erroSqlite(alvo.get(), rc);
    return marcaDe(alvo.get(), original);
}

}  // namespace motor::detalhe
