// ErroArquivo: the runtime's file errors raised from a failed system call.
#include "platform/os/ErroArquivo.h"

#include <sys/stat.h>
#include <cerrno>

namespace os {

namespace {

// Turns the errno of a failed call into a numbered error whose text names the path.
// lancarErroArquivo gets the number from numeroErroArquivo, and erroArquivo joins that number's
// text to the path. For ENOENT the disk is looked at again, through pastaDe and pastaExiste, to
// tell a missing file from a missing folder. textoErroSistema stands apart: it words the errno
// itself and does not feed the errors built here.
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
        // Takes 75 and also a number without a case of its own, so a new constant in erros needs a
        // case here.
        default:
            return "Erro de acesso a caminho/arquivo";
    }
}

// The folder part of a path ("." for a bare name, "/" for a name at the root).
std::string pastaDe(const std::string& caminho) {
    const auto barra = caminho.find_last_of('/');
    if (barra == std::string::npos) return ".";
    // Without this test "/x" would give an empty folder, whose stat fails, and a file missing at
    // the root would be 76 instead of 53.
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

// Follows links, so a link to a folder counts. A stat that fails for whatever reason counts as no
// folder.
bool pastaExiste(const std::string& pasta) {
    struct stat st {};
    return ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string textoErroSistema(int codigo) {
    switch (codigo) {
        case ENOENT:
            return "arquivo ou pasta não encontrado";
        case ENOTDIR:
            return "uma parte do caminho não é uma pasta";
        case EISDIR:
            return "é uma pasta";
        case EEXIST:
            return "o arquivo já existe";
        case ENOTEMPTY:
            return "a pasta não está vazia";
        case EACCES:
        case EPERM:
            return "permissão negada";
        case EROFS:
            return "o sistema de arquivos é somente leitura";
        case ENOSPC:
            return "não há espaço livre no disco";
        case EDQUOT:
            return "a cota de disco do usuário acabou";
        case EFBIG:
            return "o arquivo passou do tamanho máximo permitido";
        case EIO:
            return "erro de entrada e saída no disco";
        case ENAMETOOLONG:
            return "o nome é longo demais";
        case ELOOP:
            return "o caminho passa por um atalho (link simbólico) recusado";
        case EBUSY:
        case ETXTBSY:
            return "o arquivo está em uso";
        case EWOULDBLOCK:
            return "o arquivo está bloqueado por outro processo";
        case EMFILE:
        case ENFILE:
            return "arquivos abertos demais";
        case ENOMEM:
            return "memória insuficiente";
        case EINVAL:
            return "operação inválida para este arquivo";
        case ENXIO:
        case ENODEV:
            return "o dispositivo não está disponível";
        case ESTALE:
            return "o arquivo na rede não está mais disponível";
        case ETIMEDOUT:
        case EHOSTUNREACH:
        case ENETUNREACH:
            return "a rede não respondeu";
        case EXDEV:
            return "origem e destino estão em discos diferentes";
        default:
            return "erro do sistema " + std::to_string(codigo);
    }
}

// Builds the error without throwing it, for callers that have already chosen the number
// themselves.
base::Erro erroArquivo(int32_t numero, const std::string& caminho) {
    return base::Erro(numero, textoDoNumero(numero) + ": '" + caminho + "'", "os::Sistema");
}

int32_t numeroErroArquivo(int codigo, const std::string& caminho, int32_t seJaExiste) {
    switch (codigo) {
        case ENOENT:
            // For "/dados/Talvo.mdb" the folder tested is "/dados": 53 if it is there, 76 if not.
            return !caminho.empty() && pastaExiste(pastaDe(caminho)) ? erros::ArquivoNaoEncontrado
                                                                     : erros::CaminhoNaoEncontrado;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return erros::CaminhoNaoEncontrado;
        case EEXIST:
        // Renaming onto a folder with something in it may report either of these two codes, so
        // they share one answer.
        case ENOTEMPTY:
            return seJaExiste;
        case EACCES:
        case EPERM:
        case ETXTBSY:
        case EBUSY:
        // What a non-blocking open reports for a file under a conflicting lease.
        case EWOULDBLOCK:
            return erros::PermissaoNegada;
        case ENOSPC:
        case EDQUOT:
            return erros::DiscoCheio;
        // EISDIR, EROFS and EIO end here, among others.
        default:
            return erros::ErroAcessoCaminho;
    }
}

// The code arrives by value, so a caller can pass errno directly: the stat made while choosing the
// number may change errno, but not this copy.
void lancarErroArquivo(int codigo, const std::string& caminho, int32_t seJaExiste) {
    throw erroArquivo(numeroErroArquivo(codigo, caminho, seJaExiste), caminho);
}

}  // namespace os
