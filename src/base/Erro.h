// Erro: the failure that travels up the call chain (number, description, source).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace base {

// Thrown by every fallible routine. `numero` is the engine's, the server's or the runtime's own
// number (3022, 3146, 13 ...); `descricao` is the text a person reads; `origem` names where it
// was raised. Handlers catch `const base::Erro&`; nothing else is a failure of the program.
class Erro : public std::runtime_error {
  public:
    Erro(int32_t numero, std::string descricao, std::string origem = {});

    int32_t numero() const { return numero_; }
    const std::string& descricao() const { return descricao_; }
    const std::string& origem() const { return origem_; }

  private:
    int32_t numero_;
    std::string descricao_;
    std::string origem_;
};

// Numbers of the runtime's own failures, used by the conversions of base/.
namespace erros {
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t TiposIncompativeis = 13;
inline constexpr int32_t ArgumentoInvalido = 5;
inline constexpr int32_t UsoInvalidoDeNulo = 94;
}  // namespace erros

// The runtime's own failure `numero` (one of erros::) with the runtime's Portuguese description
// ("Estouro", "Tipos incompatíveis" ...), to be thrown.
Erro ErroDeExecucao(int32_t numero, std::string origem);

}  // namespace base
