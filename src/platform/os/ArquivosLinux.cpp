// SistemaLinux: attributes, the open-for-read test, folders, deleting, renaming and copying files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"
#include "platform/os/SistemaLinux.h"

namespace os {

namespace {

// A file made for a copy, removed unless the copy put it in place.
class ArquivoTemporario {
  public:
    explicit ArquivoTemporario(std::string caminho) : caminho_(std::move(caminho)) {}
    ArquivoTemporario(const ArquivoTemporario&) = delete;
    ArquivoTemporario& operator=(const ArquivoTemporario&) = delete;
    ~ArquivoTemporario() {
        if (!colocado_) ::unlink(caminho_.c_str());
    }
    const std::string& caminho() const { return caminho_; }
    void colocado() { colocado_ = true; }

  private:
    std::string caminho_;
    bool colocado_ = false;
};

// How much of the target's name the temporary file of a copy repeats, in bytes.
constexpr size_t kPrefixoTemporario = 64;

bool existeNome(const std::string& caminho) {
    struct stat st {};
    return ::lstat(caminho.c_str(), &st) == 0;
}

// Copies everything from `origem` to `destino`; false with errno set on a failure.
bool copiarConteudo(int origem, int destino) {
    std::vector<char> bloco(1 << 18);
    for (;;) {
        const ssize_t lidos = ::read(origem, bloco.data(), bloco.size());
        if (lidos == 0) return true;
        if (lidos < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        for (ssize_t escritos = 0; escritos < lidos;) {
            const ssize_t n = ::write(destino, bloco.data() + escritos, lidos - escritos);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            escritos += n;
        }
    }
}

// Copies `origem` into a new file beside `destino` and returns it, complete and on disk, still
// under its temporary name. Errors name the path they concern.
std::unique_ptr<ArquivoTemporario> copiarAoLadoDe(const std::string& origem,
                                                  const std::string& destino) {
    Descritor fonte(::open(origem.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fonte.valido()) lancarErroArquivo(errno, origem);
    struct stat st {};
    if (::fstat(fonte.fd(), &st) != 0) lancarErroArquivo(errno, origem);
    if (!S_ISREG(st.st_mode)) throw erroArquivo(erros::ErroAcessoCaminho, origem);

    const auto barra = destino.find_last_of('/');
    const std::string pasta = barra == std::string::npos ? "" : destino.substr(0, barra + 1);
    const std::string nome = barra == std::string::npos ? destino : destino.substr(barra + 1);
    // The target's name, cut short, says whose copy it is; cut so that the temporary name fits
    // in a name however long the target's is.
    std::string modelo = pasta + "." + nome.substr(0, kPrefixoTemporario) + ".copia-XXXXXX";
    Descritor alvo(::mkostemp(modelo.data(), O_CLOEXEC));
    if (!alvo.valido()) lancarErroArquivo(errno, destino);
    auto temporario = std::make_unique<ArquivoTemporario>(modelo);

    if (!copiarConteudo(fonte.fd(), alvo.fd())) {
        const int codigo = errno;
        // A read that fails concerns the source; a write that fails, the target.
        lancarErroArquivo(codigo, codigo == ENOSPC || codigo == EDQUOT ? destino : origem);
    }
    if (::fchmod(alvo.fd(), st.st_mode & 07777) != 0 || ::fsync(alvo.fd()) != 0 || !alvo.fechar()) {
        lancarErroArquivo(errno, destino);
    }
    return temporario;
}

}  // namespace

std::optional<Atributos> SistemaLinux::atributos(const std::string& caminho) const {
    struct stat st {};
    if (caminho.empty() || ::stat(caminho.c_str(), &st) != 0) return std::nullopt;
    Atributos a;
    a.diretorio = S_ISDIR(st.st_mode);
    a.somenteLeitura = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return a;
}

bool SistemaLinux::podeAbrirParaLeitura(const std::string& caminho) const {
    if (caminho.empty()) return false;
    // Not blocking: a file under another process's lease counts as not openable now.
    Descritor arquivo(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!arquivo.valido()) return false;
    struct stat st {};
    return ::fstat(arquivo.fd(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SistemaLinux::mesmoArquivo(const std::string& caminho1, const std::string& caminho2) const {
    struct stat a {
    }, b{};
    if (caminho1.empty() || caminho2.empty()) return false;
    if (::stat(caminho1.c_str(), &a) != 0 || ::stat(caminho2.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void SistemaLinux::criarPasta(const std::string& pasta) {
    if (::mkdir(pasta.c_str(), 0777) != 0) {
        if (errno == ENOENT) throw erroArquivo(erros::CaminhoNaoEncontrado, pasta);
        lancarErroArquivo(errno, pasta, erros::ErroAcessoCaminho);
    }
}

void SistemaLinux::tornarPrivado(const std::string& caminho) {
    // Opened without following a link, then changed through the descriptor: a name swapped for
    // a link between a test and the change cannot send it elsewhere.
    Descritor alvo(::open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!alvo.valido()) {
        if (errno == ELOOP) return;  // a link: left as it is
        lancarErroArquivo(errno, caminho);
    }
    struct stat st {};
    if (::fstat(alvo.fd(), &st) != 0) lancarErroArquivo(errno, caminho);
    const mode_t modo = S_ISDIR(st.st_mode) ? 0700 : 0600;
    if ((st.st_mode & 07777) != modo && ::fchmod(alvo.fd(), modo) != 0)
        lancarErroArquivo(errno, caminho);
}

void SistemaLinux::apagarArquivo(const std::string& caminho) {
    if (::unlink(caminho.c_str()) != 0) {
        // A folder is not a file the runtime's Kill would find.
        if (errno == EISDIR) throw erroArquivo(erros::ArquivoNaoEncontrado, caminho);
        lancarErroArquivo(errno, caminho);
    }
}

void SistemaLinux::renomear(const std::string& origem, const std::string& destino) {
    if (::renameat2(AT_FDCWD, origem.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) == 0) {
        return;
    }
    int codigo = errno;
    if (codigo == EINVAL && existeNome(origem)) {
        // The file system cannot refuse to replace by itself: test first.
        if (existeNome(destino)) throw erroArquivo(erros::ArquivoJaExiste, destino);
        if (::rename(origem.c_str(), destino.c_str()) == 0) return;
        codigo = errno;
    }
    if (codigo == EXDEV) {
        // Another file system: a copy beside the target, put in place without replacing
        // anything, then the source removed.
        struct stat st {};
        if (::lstat(origem.c_str(), &st) != 0) lancarErroArquivo(errno, origem);
        if (!S_ISREG(st.st_mode)) throw erroArquivo(erros::ErroAcessoCaminho, origem);
        if (existeNome(destino)) throw erroArquivo(erros::ArquivoJaExiste, destino);
        auto copia = copiarAoLadoDe(origem, destino);
        if (::link(copia->caminho().c_str(), destino.c_str()) != 0) {
            lancarErroArquivo(errno, destino);
        }
        if (::unlink(origem.c_str()) != 0) {
            const int falha = errno;
            ::unlink(destino.c_str());
            lancarErroArquivo(falha, origem);
        }
        return;
    }
    const bool culpaDoDestino = codigo == EEXIST || codigo == ENOTEMPTY || codigo == EISDIR ||
                                ((codigo == ENOENT || codigo == ENOTDIR) && existeNome(origem));
    lancarErroArquivo(codigo, culpaDoDestino ? destino : origem);
}

void SistemaLinux::copiarArquivo(const std::string& origem, const std::string& destino) {
    auto copia = copiarAoLadoDe(origem, destino);
    if (::rename(copia->caminho().c_str(), destino.c_str()) != 0) lancarErroArquivo(errno, destino);
    copia->colocado();
}

void SistemaLinux::copiarArquivoSeDestinoLivre(const std::string& origem,
                                               const std::string& destino) {
    Descritor alvo(::open(destino.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!alvo.valido() && errno == EWOULDBLOCK) {
        throw erroArquivo(erros::PermissaoNegada, destino);  // another process holds a lease
    }
    struct stat st {};
    if (alvo.valido() && ::fstat(alvo.fd(), &st) == 0 && S_ISREG(st.st_mode)) {
        // Linux has no share modes. A write lease is granted only while no other descriptor,
        // in this process or any other, has the file open: taking one is the test of "open
        // elsewhere". It is let go at once, before the copy; the copy goes through a new file
        // renamed over the target, so a process that opens the target in between keeps the
        // old file whole. Should an opening break the lease meanwhile, the kernel signals
        // this process: SIGURG, ignored by default, instead of SIGIO, which would end it.
        ::fcntl(alvo.fd(), F_SETSIG, SIGURG);
        if (::fcntl(alvo.fd(), F_SETLEASE, F_WRLCK) == 0) {
            ::fcntl(alvo.fd(), F_SETLEASE, F_UNLCK);
        } else if (errno == EAGAIN) {
            throw erroArquivo(erros::PermissaoNegada, destino);
        }
        // Any other refusal (a file system without leases, a file of another owner): the
        // test cannot be made, and the copy goes ahead.
    }
    alvo.fechar();
    copiarArquivo(origem, destino);
}

void SistemaLinux::acrescentarAoArquivo(const std::string& caminho, const std::string& texto) {
    // A link planted in the file's place is not followed; a file left readable by others is
    // made the owner's only before anything is added to it.
    Descritor arquivo(
        ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!arquivo.valido()) lancarErroArquivo(errno, caminho);
    struct stat st {};
    if (::fstat(arquivo.fd(), &st) != 0) lancarErroArquivo(errno, caminho);
    if (!S_ISREG(st.st_mode)) throw erroArquivo(erros::ErroAcessoCaminho, caminho);
    if ((st.st_mode & 077) != 0 && ::fchmod(arquivo.fd(), 0600) != 0)
        lancarErroArquivo(errno, caminho);
    size_t feito = 0;
    while (feito < texto.size()) {
        const ssize_t n = ::write(arquivo.fd(), texto.data() + feito, texto.size() - feito);
        if (n < 0) {
            if (errno == EINTR) continue;
            lancarErroArquivo(errno, caminho);
        }
        feito += static_cast<size_t>(n);
    }
    if (!arquivo.fechar()) lancarErroArquivo(errno, caminho);
}

}  // namespace os
