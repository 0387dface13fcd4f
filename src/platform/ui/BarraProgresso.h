// BarraProgresso: a progress bar with a minimum, a maximum and a value.
#pragma once

namespace ui {

// A value outside [minimo, maximo], or a maximum below the minimum, raises base::Erro 380
// (erros::ValorInvalido) and leaves the bar unchanged. The value is shown at once, even while
// the window is busy and does not let events run; during a run (Janela) at the window's next
// paint.
class BarraProgresso {
  public:
    virtual ~BarraProgresso() = default;
    virtual int minimo() const = 0;
    virtual int maximo() const = 0;
    virtual int valor() const = 0;
    virtual void definirMinimo(int minimo) = 0;
    virtual void definirMaximo(int maximo) = 0;
    virtual void definirValor(int valor) = 0;
};

}  // namespace ui
