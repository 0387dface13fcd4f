// ArquivoBloqueio: the lock file's life across processes, with open-file-description locks.
#include "platform/engine/armazenamento/ArquivoBloqueio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

std::string caminhoBloqueio(const std::string& caminhoBase) {
    auto barra = caminhoBase.rfind('/');
    auto ponto = caminhoBase.rfind('.');
    if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra))
        return caminhoBase + ".ldb";
    return caminhoBase.substr(0, ponto) + ".ldb";
}

namespace {

bool travar(int fd, short tipo) {
    struct flock f {};
    f.l_type = tipo;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 1;
    while (fcntl(fd, F_OFD_SETLK, &f) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// True while `fd` is still the file that the path names (the last holder of another process
// may have removed it between our open and our lock).
bool aindaNoCaminho(int fd, const std::string& caminho) {
    struct stat a {
    }, b{};
    if (fstat(fd, &a) != 0 || stat(caminho.c_str(), &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool bloqueioEmUso(const std::string& caminho) {
    const int fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno != ENOENT;
    // Another open file description's lock, this process's own openings included, is reported;
    // closing this descriptor drops none of theirs.
    struct flock f {};
    f.l_type = F_WRLCK;
    f.l_whence = SEEK_SET;
    f.l_start = 0;
    f.l_len = 1;
    int rc;
    while ((rc = fcntl(fd, F_OFD_GETLK, &f)) != 0 && errno == EINTR) {
    }
    close(fd);
    return rc != 0 || f.l_type != F_UNLCK;
}

std::unique_ptr<ArquivoBloqueio> ArquivoBloqueio::adquirir(const std::string& caminhoBase,
                                                           bool exclusivo, bool somenteLeitura) {
    std::string caminho = caminhoBloqueio(caminhoBase);
    for (;;) {
        int fd = open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && somenteLeitura) fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            if (somenteLeitura) return nullptr;
            throw erroMotor(erro::ArquivoOcupado, caminho);
        }
        if (!travar(fd, exclusivo ? F_WRLCK : F_RDLCK)) {
            close(fd);
            throw erroMotor(erro::AbertoExclusivo, caminhoBase);
        }
        if (aindaNoCaminho(fd, caminho))
            return std::unique_ptr<ArquivoBloqueio>(new ArquivoBloqueio(caminho, fd));
        close(fd);
    }
}

ArquivoBloqueio::ArquivoBloqueio(std::string caminho, int descritor)
    : caminho_(std::move(caminho)), descritor_(descritor) {}

ArquivoBloqueio::~ArquivoBloqueio() {
    // Only the last holder gets the exclusive lock; it removes the file while it still holds
    // it, so a newcomer that opened the old file sees it gone and makes a new one.
    if (travar(descritor_, F_WRLCK) && aindaNoCaminho(descritor_, caminho_))
        unlink(caminho_.c_str());
    close(descritor_);
}

}  // namespace motor::detalhe
