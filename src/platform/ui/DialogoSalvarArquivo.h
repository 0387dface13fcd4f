// DialogoSalvarArquivo: the save-file dialog (title, filter, initial file name -> chosen path).
#pragma once

#include <optional>
#include <string>

namespace ui {

class DialogoSalvarArquivo {
  public:
    virtual ~DialogoSalvarArquivo() = default;
    // Shows the dialog with `nomeInicial` (a full path) proposed and waits for the user. The
    // filter is the runtime's "Descrição|*.ext". Returns the chosen path, or nothing when the
    // user cancelled.
    virtual std::optional<std::string> mostrarSalvar(const std::string& titulo,
                                                     const std::string& filtro,
                                                     const std::string& nomeInicial) = 0;
};

}  // namespace ui
