// Copia: a database file copied under a shared lock.
#include "platform/engine/interno/Copia.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/Erros.h"
#include "platform/engine/interno/ErrosMotor.h"
#include "platform/engine/interno/Sqlite.h"

namespace motor::detalhe {

namespace {

class Arquivo {
  public:
    explicit Arquivo(int fd) : fd_(fd) {}
    ~Arquivo() {
        if (fd_ >= 0) ::close(fd_);
    }
    Arquivo(const Arquivo&) = delete;
    Arquivo& operator=(const Arquivo&) = delete;
    int fd() const { return fd_; }
    int fechar() {
        const int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

[[noreturn]] void falhaDeDisco(const std::string& caminho, int numeroErro) {
    throw erroMotor(erro::ErroDisco, caminho + ": " + std::strerror(numeroErro));
}

// The bytes of `origem` into the new file `novo`, synced to the disk.
void copiarBytes(const std::string& origem, const std::string& novo) {
    Arquivo de(::open(origem.c_str(), O_RDONLY | O_CLOEXEC));
    if (de.fd() < 0) falhaDeDisco(origem, errno);
    Arquivo para(::open(novo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (para.fd() < 0) falhaDeDisco(novo, errno);
    std::array<char, 1 << 16> bloco{};
    for (;;) {
        const ssize_t lidos = ::read(de.fd(), bloco.data(), bloco.size());
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos < 0) falhaDeDisco(origem, errno);
        if (lidos == 0) break;
        for (ssize_t feitos = 0; feitos < lidos;) {
            const ssize_t n =
                ::write(para.fd(), bloco.data() + feitos, static_cast<size_t>(lidos - feitos));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) falhaDeDisco(novo, errno);
            feitos += n;
        }
    }
    if (::fsync(para.fd()) != 0) falhaDeDisco(novo, errno);
    if (para.fechar() != 0) falhaDeDisco(novo, errno);
}

}  // namespace

void copiarBanco(const EstadoMotor& estado, const std::string& origem, const std::string& destino) {
    struct stat st {};
    if (::stat(origem.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        throw erroMotor(erro::ArquivoNaoEncontrado, origem);
    // A connection that may write, so that a dead writer's hot journal is rolled back when the
    // shared lock is taken; it writes nothing else.
    sqlite3* bruta = nullptr;
    const int rc = sqlite3_open_v2(origem.c_str(), &bruta,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    ConexaoSqlite c(bruta);
    if (rc != SQLITE_OK) throw erroSqlite(c.get(), rc);
    sqlite3_extended_result_codes(c.get(), 1);
    sqlite3_busy_timeout(c.get(), estado.esperaMs);
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        executarSql(c.get(), "BEGIN");
        executarSql(c.get(), "SELECT count(*) FROM sqlite_schema");
    });
    const std::string novo = destino + ".copia-" + std::to_string(::getpid());
    try {
        copiarBytes(origem, novo);
        if (::rename(novo.c_str(), destino.c_str()) != 0) falhaDeDisco(destino, errno);
    } catch (...) {
        ::unlink(novo.c_str());
        throw;
    }
    executarSql(c.get(), "COMMIT");
}

}  // namespace motor::detalhe
