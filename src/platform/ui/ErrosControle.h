// ErrosControle: the runtime's errors for invalid uses of a control, shared by every toolkit.
#pragma once

#include <cstdint>

namespace ui {

namespace erros {
inline constexpr int32_t ValorInvalido = 380;   // "Invalid property value"
inline constexpr int32_t IndiceInvalido = 381;  // "Invalid property array index"
}  // namespace erros

// Raises 381 unless 0 <= linha < quantidade.
void validarLinha(int linha, int quantidade);
// Raises 381 unless -1 <= linha < quantidade (-1: no current row).
void validarLinhaAtual(int linha, int quantidade);
// Raises 380 unless minimo <= valor <= maximo.
void validarValorProgresso(int minimo, int maximo, int valor);
// Raises 380 when maximo < minimo.
void validarFaixaProgresso(int minimo, int maximo);

}  // namespace ui
