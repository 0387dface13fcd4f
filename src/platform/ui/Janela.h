// Janela: what the window logic asks of its window as a whole.
#pragma once

namespace ui {

class Janela {
  public:
    virtual ~Janela() = default;
    // The mouse pointer shows the busy hourglass over the window while `sim` is true.
    virtual void definirPonteiroOcupado(bool sim) = 0;
    virtual bool ponteiroOcupado() const = 0;
    // Repaints the window now, without letting other events run.
    virtual void redesenhar() = 0;
};

}  // namespace ui
