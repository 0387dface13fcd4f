// Abertura: the checks of an opening, in the order that gives each failure its own number.
#include "platform/engine/abertura/Abertura.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/Jornal.h"
#include "platform/engine/armazenamento/Senha.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/jet/CargaJet.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

// The folder of the file refuses this process new files (permissions or a read-only mount).
bool pastaSemEscrita(const std::string& caminho) {
    const auto barra = caminho.rfind('/');
    const std::string pasta = barra == std::string::npos ? "." : caminho.substr(0, barra + 1);
    return access(pasta.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

}  // namespace

off_t tamanhoDoArquivo(const std::string& caminho) {
    struct stat st {};
    if (stat(caminho.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            throw erroMotor(erro::ArquivoNaoEncontrado, caminho);
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    }
    if (S_ISDIR(st.st_mode)) throw erroMotor(erro::ArquivoNaoEncontrado, caminho);
    exigirArquivoComum(caminho, st.st_mode);
    return st.st_size;
}

// SQLite writes whole pages only, so a length that is not a whole number of pages is a cut file
// (SQLite would read its last page padded with zeros, silently).
void verificarCabecalho(const std::string& caminho, off_t tamanho) {
    os::Descritor arquivo(open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
    if (!arquivo.valido())
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    std::array<unsigned char, 100> cabecalho{};
    const ssize_t lidos = read(arquivo.fd(), cabecalho.data(), cabecalho.size());
    if (lidos < 0) throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    static const char assinatura[] = "SQLite format 3";
    if (lidos < 100 || std::memcmp(cabecalho.data(), assinatura, sizeof assinatura) != 0)
        throw erroMotor(erro::FormatoNaoReconhecido, caminho);
    int32_t id =
        static_cast<int32_t>((uint32_t{cabecalho[68]} << 24) | (uint32_t{cabecalho[69]} << 16) |
                             (uint32_t{cabecalho[70]} << 8) | uint32_t{cabecalho[71]});
    if (id != idAplicacao) throw erroMotor(erro::FormatoNaoReconhecido, caminho);
    const uint32_t pagina = (uint32_t{cabecalho[16]} << 8) | uint32_t{cabecalho[17]};
    const off_t bytesPagina = pagina == 1 ? 65536 : static_cast<off_t>(pagina);
    if (bytesPagina < 512 || tamanho % bytesPagina != 0)
        throw erroMotor(erro::ArquivoDanificado, caminho);
}

// SQLite rolls a hot journal back at the next read, but only on a connection that may write;
// a read-only opening would fail. So a short read-write connection reads first.
void desfazerJornalPendente(const std::string& caminho, const EstadoMotor& estado) {
    struct stat st {};
    if (stat((caminho + "-journal").c_str(), &st) != 0 || st.st_size == 0) return;
    sqlite3* bruta = nullptr;
    int rc = sqlite3_open_v2(caminho.c_str(), &bruta, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                             vfsSomas());
    ConexaoSqlite c(bruta);
    if (rc != SQLITE_OK) return;
    sqlite3_busy_timeout(c.get(), estado.esperaMs);
    sqlite3_exec(c.get(), "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
}

std::shared_ptr<Sessao> abrirArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, bool exclusivo,
                                     bool somenteLeitura, const std::string& conexao) {
    const off_t tamanho = tamanhoDoArquivo(caminho);
    if (auto jet = formatoDoArquivo(caminho))
        return abrirAccess(estado, caminho, *jet, exclusivo, conexao);
    verificarCabecalho(caminho, tamanho);
    recusarJornalEstranho(caminho);
    // In a folder where the lock file cannot be made the file opens read-only, as the desktop
    // engine opens it: the reads work and every write is refused with the folder named.
    bool pastaSomenteLeitura = false;
    std::unique_ptr<ArquivoBloqueio> bloqueio;
    try {
        bloqueio = ArquivoBloqueio::adquirir(caminho, exclusivo, somenteLeitura);
    } catch (const base::Erro& e) {
        if (e.numero() != erro::ArquivoOcupado || !pastaSemEscrita(caminho)) throw;
        pastaSomenteLeitura = somenteLeitura = true;
        bloqueio = ArquivoBloqueio::adquirir(caminho, exclusivo, true);
    }
    if (somenteLeitura) desfazerJornalPendente(caminho, *estado);
    ConexaoSqlite c =
        conectar(caminho, somenteLeitura ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    Segredos segredos;
    try {
        configurar(c.get(), *estado, somenteLeitura);
        if (!catalogo::valido(c.get())) throw erroMotor(erro::ArquivoDanificado, caminho);
        if (auto hash = catalogo::propriedade(c.get(), "senha")) {
            std::string senha = odbc::SenhaDaConexao(conexao);
            if (!senhaConfere(*hash, senha)) throw erroMotor(erro::SenhaInvalida);
            segredos = segredosDoArquivo(c.get(), senha, somenteLeitura);
        }
    } catch (const base::Erro& e) {
        // A page SQLite cannot read is a damaged file, whatever statement met it.
        if (e.numero() == erro::ErroSintaxe) throw erroMotor(erro::ArquivoDanificado, caminho);
        throw;
    }
    auto sessao = std::make_shared<Sessao>(estado, caminho, std::move(c), std::move(bloqueio),
                                           exclusivo, somenteLeitura);
    sessao->definirSegredos(std::move(segredos));
    if (pastaSomenteLeitura) sessao->marcarPastaSomenteLeitura();
    return sessao;
}

Segredos segredosDoArquivo(sqlite3* c, const std::string& senha, bool somenteLeitura) {
    auto sal = catalogo::propriedade(c, "sal_segredos");
    if (!sal) {
        // Nothing was encrypted without a salt; a read-only opening has nothing to encrypt.
        if (somenteLeitura) return Segredos();
        sal = Segredos::novoSal();
        catalogo::gravarPropriedade(c, "sal_segredos", sal);
    }
    return Segredos(senha, *sal);
}

std::shared_ptr<Sessao> criarArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, const std::string& conexao) {
    struct stat st {};
    // lstat: a link in the name's place, even one to nothing, is a name taken, not a way to
    // write the new file elsewhere.
    if (lstat(caminho.c_str(), &st) == 0) throw erroMotor(erro::BaseJaExiste, caminho);
    // A folder that is not there is the disk's error, not the lock file's.
    auto barra = caminho.rfind('/');
    std::string pasta = barra == std::string::npos ? "." : caminho.substr(0, barra + 1);
    if (stat(pasta.c_str(), &st) != 0)
        throw erroMotor(erro::ErroDisco, pasta + ": " + os::textoErroSistema(errno));
    if (!S_ISDIR(st.st_mode))
        throw erroMotor(erro::ErroDisco, pasta + ": " + os::textoErroSistema(ENOTDIR));
    auto bloqueio = ArquivoBloqueio::adquirir(caminho, true, false);
    std::string senha = odbc::SenhaDaConexao(conexao);
    try {
        ConexaoSqlite c =
            conectar(caminho, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW);
        reservarSomas(c.get());
        configurar(c.get(), *estado, false);
        executarSql(c.get(), "BEGIN IMMEDIATE");
        catalogo::criar(c.get());
        if (!senha.empty()) catalogo::gravarPropriedade(c.get(), "senha", hashSenha(senha));
        executarSql(c.get(), "COMMIT");
        c.reset();
    } catch (...) {
        unlink(caminho.c_str());
        throw;
    }
    bloqueio.reset();
    return abrirArquivo(estado, caminho, false, false, conexao);
}

}  // namespace motor::detalhe
