// Errors: the engine's error list.
#include "platform/engine/apoio/Erros.h"

#include "platform/engine/apoio/ErrosMotor.h"

namespace motor {

Error::Error(int32_t numero, std::string descricao, std::string origem)
    : numero_(numero), descricao_(std::move(descricao)), origem_(std::move(origem)) {}

const Error& Errors::operator()(int32_t indice) const {
    // Valid indices run from 0 to Count() - 1. With three entries, 3 raises 3265 quoting "3"; a
    // negative index is refused before the cast to size_t.
    if (indice < 0 || indice >= Count())
        throw detalhe::erroMotor(erro::ItemNaoEncontrado, std::to_string(indice));
    return itens_[static_cast<size_t>(indice)];
}

}  // namespace motor
