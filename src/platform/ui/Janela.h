// Janela: what the window logic asks of its window as a whole.
#pragma once

namespace ui {

// A run is the program's work between iniciarExecucao and terminarExecucao, done without letting
// the window's events run. Meanwhile the window stays painted: what the program changes in its
// controls, and what the window system asks to repaint (where a box was just closed), is painted
// at most every 50 ms, when the program calls manterPintura or changes a control, and once when
// the run ends. The user's input waits until the run ends; a request to close the window is
// held and answered by terminarExecucao.
class Janela {
  public:
    virtual ~Janela() = default;
    // The mouse pointer shows the busy hourglass over the window while `sim` is true.
    virtual void definirPonteiroOcupado(bool sim) = 0;
    virtual bool ponteiroOcupado() const = 0;
    // Repaints the window now, without letting the user's input run.
    virtual void redesenhar() = 0;

    virtual void iniciarExecucao() = 0;
    // Called often during a run (each product, each row): paints when it is due.
    virtual void manterPintura() = 0;
    // Paints what is still waiting; then a close request held during the run closes the window.
    // Does nothing outside a run.
    virtual void terminarExecucao() = 0;
};

}  // namespace ui
