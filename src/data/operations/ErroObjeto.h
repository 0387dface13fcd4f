// The runtime's failures that the operations raise themselves when something they rely on is
// missing.
#pragma once

#include <string>

#include "base/Erro.h"

namespace dados {

// 91: an object the operation needs (a recordset) is not there.
inline base::Erro ErroObjetoNaoDefinido(const std::string& origem) {
    return base::Erro(91, "Variável de objeto ou variável do bloco With não definida.", origem);
}

// 9: a list holds fewer elements than the operation reads.
inline base::Erro ErroSubscritoForaDoIntervalo(const std::string& origem) {
    return base::Erro(9, "Subscrito fora do intervalo", origem);
}

}  // namespace dados
