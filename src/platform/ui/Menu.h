// Menu: a pop-up menu shown at the mouse pointer, and its items.
#pragma once

#include "platform/ui/Controles.h"

namespace ui {

class ItemMenu {
  public:
    virtual ~ItemMenu() = default;
    // Replaces the handler called when the user chooses the item.
    virtual void aoClicar(Notificacao n) = 0;
};

class MenuSuspenso {
  public:
    virtual ~MenuSuspenso() = default;
    // Opens the menu where the mouse pointer is; returns when it closes (after the chosen
    // item's handler has run, if any).
    virtual void mostrarNoPonteiro() = 0;
};

}  // namespace ui
