// ErrosControle: the runtime's errors for invalid uses of a control.
#include "platform/ui/ErrosControle.h"

#include "base/Erro.h"

namespace ui {

namespace {

[[noreturn]] void indiceInvalido() {
    throw base::Erro(erros::IndiceInvalido, "Índice de matriz de propriedade inválido", "Lista");
}

[[noreturn]] void valorInvalido() {
    throw base::Erro(erros::ValorInvalido, "Valor de propriedade inválido", "BarraProgresso");
}

}  // namespace

void validarLinha(int linha, int quantidade) {
    if (linha < 0 || linha >= quantidade) indiceInvalido();
}

void validarLinhaAtual(int linha, int quantidade) {
    if (linha < -1 || linha >= quantidade) indiceInvalido();
}

void validarValorProgresso(int minimo, int maximo, int valor) {
    if (valor < minimo || valor > maximo) valorInvalido();
}

void validarFaixaProgresso(int minimo, int maximo) {
    if (maximo < minimo) valorInvalido();
}

}  // namespace ui
