// ConverteView: the program's window on Qt 6 Widgets, every control placed as the window
// defines it (15 twips to a pixel), driving the window logic Converte.
#pragma once

#include <QWidget>
#include <memory>

#include "platform/engine/DBEngine.h"
#include "platform/os/Sistema.h"

namespace atualizador {

class Converte;

class ConverteView : public QWidget {
  public:
    // Builds the controls and raises the window's load event. The activate event follows the
    // window's first paint; closing the window raises the unload event, which ends the program.
    ConverteView(os::Sistema& sistema, motor::DBEngine& motor);
    ~ConverteView() override;

    Converte& logica();

    // Pixels for a length in twips.
    static int px(int twips);

  protected:
    void paintEvent(QPaintEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void contextMenuEvent(QContextMenuEvent* evento) override;

  private:
    struct Partes;
    std::unique_ptr<Partes> partes_;
    bool ativada_ = false;
    bool centrada_ = false;
};

}  // namespace atualizador
