// FaixaProgresso: the range and value of a progress bar, kept and checked alike for every
// toolkit.
#pragma once

#include "platform/ui/BarraProgresso.h"

namespace ui {

// Holds minimum (0), maximum (100) and value (0) with the checks of BarraProgresso; narrowing
// the range moves the value into it. Each accepted change is handed to `mudou`.
class FaixaProgresso : public BarraProgresso {
  public:
    int minimo() const override { return minimo_; }
    int maximo() const override { return maximo_; }
    int valor() const override { return valor_; }
    void definirMinimo(int minimo) override;
    void definirMaximo(int maximo) override;
    void definirValor(int valor) override;

  protected:
    // After an accepted change; `valorDefinido` is true when the program set the value itself.
    virtual void mudou(bool valorDefinido) = 0;

  private:
    int minimo_ = 0;
    int maximo_ = 100;
    int valor_ = 0;
};

}  // namespace ui
