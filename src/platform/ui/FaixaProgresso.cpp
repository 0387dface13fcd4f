// FaixaProgresso: the range and value of a progress bar.
#include "platform/ui/FaixaProgresso.h"

#include <algorithm>

#include "platform/ui/ErrosControle.h"

namespace ui {

void FaixaProgresso::definirMinimo(int minimo) {
    validarFaixaProgresso(minimo, maximo_);
    minimo_ = minimo;
    valor_ = std::max(valor_, minimo_);
    mudou(false);
}

void FaixaProgresso::definirMaximo(int maximo) {
    validarFaixaProgresso(minimo_, maximo);
    maximo_ = maximo;
    valor_ = std::min(valor_, maximo_);
    mudou(false);
}

void FaixaProgresso::definirValor(int valor) {
    validarValorProgresso(minimo_, maximo_, valor);
    valor_ = valor;
    mudou(true);
}

}  // namespace ui
