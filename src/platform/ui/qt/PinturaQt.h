// PinturaQt: when the controls of one window paint what the program changed in them.
#pragma once

#include <QElapsedTimer>
#include <QWidget>
#include <functional>
#include <vector>

namespace ui {

// Outside a run a change is painted at once (the program may be busy and not letting events
// run). During a run changes are only marked, and painted together at most every 50 ms with
// the window system's own requests, while the user's input and the timers wait; the run's end
// paints what is left. It must outlive the controls that use it.
class PinturaQt {
  public:
    // `w` changed.
    void mudou(QWidget* w);
    // `mostrar` puts a control's deferred state on its widget; it runs before each paint of a
    // run and at its end.
    void antesDePintar(std::function<void()> mostrar) { antes_.push_back(std::move(mostrar)); }

    void iniciarExecucao();
    bool emExecucao() const { return emExecucao_; }
    // During a run: paints when 50 ms have passed since the last paint.
    void pintarSeDevido();
    // During a run: paints now.
    void pintar();
    // Paints what is left and ends the run.
    void terminarExecucao();

    static constexpr int IntervaloMs = 50;

  private:
    bool emExecucao_ = false;
    QElapsedTimer desde_;
    std::vector<std::function<void()>> antes_;
};

}  // namespace ui
