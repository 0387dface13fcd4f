// PastaEstado: the program's own per-user folder for what it keeps between runs (the error log,
// the database chosen last), as the desktop's conventions place it.
#pragma once

#include <string>

#include "platform/os/Sistema.h"

namespace os {

// $XDG_STATE_HOME/alterar-cclasstrib, or <profile>/.local/state/alterar-cclasstrib when that
// setting is unset or not an absolute path.
std::string pastaEstado(const Sistema& sistema);

// The folder of pastaEstado, made with its missing parents (readable by the user only) when it
// is not there; a folder that cannot be made raises base::Erro 75 naming it.
std::string criarPastaEstado(const Sistema& sistema);

}  // namespace os
