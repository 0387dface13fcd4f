// Descritor: descriptors put aside while the engine holds their file, and the engine's files.
#include "platform/os/Descritor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace os {

namespace {

struct Retido {
    int aberturas = 0;
    std::vector<int> adiados;  // descriptors of ours waiting for the engine to let go
};

// Descriptors are closed with the mutex held: an opening of the engine registered after the
// check takes its locks only after it is registered, so no close can fall between the two.
struct Registro {
    std::mutex mutex;
    std::map<IdentidadeArquivo, Retido> arquivos;
};

Registro& registro() {
    static Registro r;
    return r;
}

}  // namespace

bool Descritor::fechar() {
    const int fd = std::exchange(fd_, -1);
    if (fd < 0) return true;
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    struct stat st {};
    if (!r.arquivos.empty() && ::fstat(fd, &st) == 0) {
        const auto retido = r.arquivos.find({st.st_dev, st.st_ino});
        if (retido != r.arquivos.end()) {
            retido->second.adiados.push_back(fd);
            return true;
        }
    }
    return ::close(fd) == 0;
}

void arquivoDoMotorAberto(const IdentidadeArquivo& arquivo) {
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    ++r.arquivos[arquivo].aberturas;
}

void arquivoDoMotorFechado(const IdentidadeArquivo& arquivo) {
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    const auto retido = r.arquivos.find(arquivo);
    if (retido == r.arquivos.end() || --retido->second.aberturas > 0) return;
    for (const int fd : retido->second.adiados) ::close(fd);
    r.arquivos.erase(retido);
}

bool arquivoDoMotor(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) return false;
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    return r.arquivos.contains({st.st_dev, st.st_ino});
}

}  // namespace os
