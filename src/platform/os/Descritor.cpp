// Descritor: descriptors put aside while the engine holds their file locked, and the engine's
// files.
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
    int travadas = 0;          // openings that hold a lock on the file
    std::vector<int> adiados;  // descriptors of ours waiting for the locks to go
};

// Descriptors are closed with the mutex held, and an opening of the engine counts itself as
// locking before it takes its lock: no close of ours can fall while the engine holds a lock.
struct Registro {
    std::mutex mutex;
    std::map<IdentidadeArquivo, Retido> arquivos;
};

Registro& registro() {
    static Registro r;
    return r;
}

// Calls `mudar` with the file's entry, which goes once nothing is left in it.
template <class F>
void mudarRetido(const IdentidadeArquivo& arquivo, F&& mudar) {
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    const auto retido = r.arquivos.try_emplace(arquivo).first;
    mudar(retido->second);
    if (retido->second.travadas == 0) {
        for (const int fd : retido->second.adiados) ::close(fd);
        retido->second.adiados.clear();
        if (retido->second.aberturas == 0) r.arquivos.erase(retido);
    }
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
        if (retido != r.arquivos.end() && retido->second.travadas > 0) {
            retido->second.adiados.push_back(fd);
            return true;
        }
    }
    return ::close(fd) == 0;
}

void arquivoDoMotorAberto(const IdentidadeArquivo& arquivo) {
    mudarRetido(arquivo, [](Retido& r) { ++r.aberturas; });
}

void arquivoDoMotorTravado(const IdentidadeArquivo& arquivo) {
    mudarRetido(arquivo, [](Retido& r) { ++r.travadas; });
}

void arquivoDoMotorDestravado(const IdentidadeArquivo& arquivo) {
    mudarRetido(arquivo, [](Retido& r) { --r.travadas; });
}

void arquivoDoMotorFechado(const IdentidadeArquivo& arquivo) {
    mudarRetido(arquivo, [](Retido& r) { --r.aberturas; });
}

bool arquivoDoMotor(const std::string& caminho) {
    struct stat st {};
    if (::stat(caminho.c_str(), &st) != 0) return false;
    Registro& r = registro();
    std::lock_guard trava(r.mutex);
    return r.arquivos.contains({st.st_dev, st.st_ino});
}

}  // namespace os
