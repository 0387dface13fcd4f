// RotinasJanela: the shared routines that act on window controls (focus, progress step).
#pragma once

#include "platform/os/Sistema.h"
#include "platform/ui/BarraProgresso.h"
#include "platform/ui/Controles.h"

namespace comum {

// Gives the control the keyboard focus when it is both enabled and visible; otherwise does
// nothing. Errors of the control reach the caller.
void DefinirFoco(ui::Controle& vControle);

// Lets pending window events run, then adds 1 to the value of the main window's progress bar.
// Errors (a value above the bar's maximum) are ignored.
void AvancarProgresso(os::Sistema& sistema, ui::BarraProgresso& pgbProcesso);

}  // namespace comum
