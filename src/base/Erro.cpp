// Erro: the failure that travels up the call chain.
#include "base/Erro.h"

#include <utility>

namespace base {

Erro::Erro(int32_t numero, std::string descricao, std::string origem)
    : std::runtime_error(descricao),
      numero_(numero),
      descricao_(std::move(descricao)),
      origem_(std::move(origem)) {}

}  // namespace base
