// ErroArquivo: the runtime's file errors (53, 58, 70, 75, 76) raised from a failed system call.
#pragma once

#include <cstdint>
#include <string>

#include "base/Erro.h"

namespace os {

namespace erros {
inline constexpr int32_t ArquivoNaoEncontrado = 53;
inline constexpr int32_t ArquivoJaExiste = 58;
inline constexpr int32_t DiscoCheio = 61;
inline constexpr int32_t PermissaoNegada = 70;
inline constexpr int32_t ErroAcessoCaminho = 75;
inline constexpr int32_t CaminhoNaoEncontrado = 76;
}  // namespace erros

// The operating system's reason for a failed call, in Portuguese (the system's own texts are
// in English): "Não há espaço livre no disco" for ENOSPC, and so on; an errno this table does
// not know is "erro do sistema N".
std::string textoErroSistema(int codigo);

// The error with this number and the runtime's Portuguese text followed by the path, as in
// "Arquivo não encontrado: '/dados/Talvo.mdb'".
base::Erro erroArquivo(int32_t numero, const std::string& caminho);

// The runtime's number for the errno of a failed call on `caminho`, and the error itself: a missing
// name is 53 when its folder exists and 76 when it does not (or the path is empty); an existing
// name where a new one was wanted is `seJaExiste` (58 for files; MkDir answers 75); no permission
// or a file in use is 70; a full disk 61; anything else 75.
int32_t numeroErroArquivo(int codigo, const std::string& caminho,
                          int32_t seJaExiste = erros::ArquivoJaExiste);
[[noreturn]] void lancarErroArquivo(int codigo, const std::string& caminho,
                                    int32_t seJaExiste = erros::ArquivoJaExiste);

}  // namespace os
