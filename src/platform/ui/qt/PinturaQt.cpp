// PinturaQt: changes painted at once, or during a run together at most every 50 ms.
#include "platform/ui/qt/PinturaQt.h"

#include <QCoreApplication>

namespace ui {

void PinturaQt::mudou(QWidget* w) {
    if (!emExecucao_) {
        w->repaint();
        return;
    }
    w->update();
    pintarSeDevido();
}

void PinturaQt::iniciarExecucao() {
    emExecucao_ = true;
    desde_.start();
}

void PinturaQt::pintarSeDevido() {
    if (emExecucao_ && desde_.elapsed() >= IntervaloMs) pintar();
}

void PinturaQt::pintar() {
    if (!emExecucao_) return;
    desde_.start();
    for (const auto& mostrar : antes_) mostrar();
    // The marked widgets' paint requests and the window system's (exposed areas, a close
    // request); the user's input, timers and sockets wait for the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::ExcludeSocketNotifiers |
                                    QEventLoop::X11ExcludeTimers);
}

void PinturaQt::terminarExecucao() {
    if (!emExecucao_) return;
    pintar();
    emExecucao_ = false;
}

}  // namespace ui
