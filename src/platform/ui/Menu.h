// Menu: a pop-up menu shown at the mouse pointer or beside the focus, and its items.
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
    // Opens the menu beside the control that has the keyboard focus (at its current row, for a
    // list), as the Menu key and Shift+F10 ask; returns when it closes.
    virtual void mostrarJuntoAoFoco() = 0;
};

}  // namespace ui
