// ErroArquivo: the runtime's file errors raised from a failed system call.
#include "platform/os/ErroArquivo.h"

#include <sys/stat.h>
#include <cerrno>

namespace os {

namespace {

std::string textoDoNumero(int32_t numero) {
    switch (numero) {
        case erros::ArquivoNaoEncontrado:
            return "Arquivo não encontrado";
        case erros::ArquivoJaExiste:
            return "Arquivo já existe";
        case erros::DiscoCheio:
            return "Disco cheio";
        case erros::PermissaoNegada:
            return "Permissão negada";
        case erros::CaminhoNaoEncontrado:
            return "Caminho não encontrado";
        default:
            return "Erro de acesso a caminho/arquivo";
    }
}

// The folder part of a path ("." for a bare name, "/" for a name at the root).
std::string pastaDe(const std::string& caminho) {
    const auto barra = caminho.find_last_of('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

bool pastaExiste(const std::string& pasta) {
    struct stat st {};
    return ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

base::Erro erroArquivo(int32_t numero, const std::string& caminho) {
    return base::Erro(numero, textoDoNumero(numero) + ": '" + caminho + "'", "os::Sistema");
}

int32_t numeroErroArquivo(int codigo, const std::string& caminho, int32_t seJaExiste) {
    switch (codigo) {
        case ENOENT:
            return !caminho.empty() && pastaExiste(pastaDe(caminho)) ? erros::ArquivoNaoEncontrado
                                                                     : erros::CaminhoNaoEncontrado;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return erros::CaminhoNaoEncontrado;
        case EEXIST:
        case ENOTEMPTY:
            return seJaExiste;
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EBUSY:
        case EWOULDBLOCK:
            return erros::PermissaoNegada;
        case ENOSPC:
        case EDQUOT:
            return erros::DiscoCheio;
        default:
            return erros::ErroAcessoCaminho;
    }
}

void lancarErroArquivo(int codigo, const std::string& caminho, int32_t seJaExiste) {
    throw erroArquivo(numeroErroArquivo(codigo, caminho, seJaExiste), caminho);
}

}  // namespace os
