// Erro: the failure that travels up the call chain.
#include "base/Erro.h"

#include <utility>

namespace base {

Erro::Erro(int32_t numero, std::string descricao, std::string origem)
    : std::runtime_error(descricao),
      numero_(numero),
      descricao_(std::move(descricao)),
      origem_(std::move(origem)) {}

Erro ErroDeExecucao(int32_t numero, std::string origem) {
    const char* descricao = "Erro definido pelo aplicativo ou pelo objeto";
    switch (numero) {
        case erros::ArgumentoInvalido:
            descricao = "Chamada de procedimento ou argumento inválido";
            break;
        case erros::Overflow:
            descricao = "Estouro";
            break;
        case erros::TiposIncompativeis:
            descricao = "Tipos incompatíveis";
            break;
        case erros::UsoInvalidoDeNulo:
            descricao = "Uso inválido de Null";
            break;
    }
    return Erro(numero, descricao, std::move(origem));
}

}  // namespace base
