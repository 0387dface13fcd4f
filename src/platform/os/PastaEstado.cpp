// The program's per-user state folder.
#include "platform/os/PastaEstado.h"

#include <filesystem>
#include <system_error>

#include "platform/os/ErroArquivo.h"

namespace os {

// Works out where the state folder is without touching the disk, and creates it on request at that
// same path.
std::string pastaEstado(const Sistema& sistema) {
    std::string base = sistema.variavelAmbiente("XDG_STATE_HOME").value_or("");
    if (base.empty() || base.front() != '/') base = sistema.pastaPerfil() + "/.local/state";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/alterar-cclasstrib";
}

std::string criarPastaEstado(const Sistema& sistema) {
    namespace fs = std::filesystem;
    const std::string pasta = pastaEstado(sistema);
    std::error_code erro;
    if (!fs::is_directory(pasta, erro)) {
        // create_directories also returns false when the folder already exists, as when another
        // process has just made it, so only a folder still absent is an error.
        if (!fs::create_directories(pasta, erro) && !fs::is_directory(pasta))
            throw erroArquivo(erros::ErroAcessoCaminho, pasta);
        fs::permissions(pasta, fs::perms::owner_all, erro);
    }
    return pasta;
}

}  // namespace os
