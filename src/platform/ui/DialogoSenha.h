// DialogoSenha: asks the user for a password in a masked field.
#pragma once

#include <optional>
#include <string>

namespace ui {

class DialogoSenha {
  public:
    virtual ~DialogoSenha() = default;
    // Shows the question over the window and waits for the user: the password typed, or nothing
    // when the user cancels. The dialog keeps no copy of what was typed.
    virtual std::optional<std::string> pedirSenha(const std::string& titulo,
                                                  const std::string& texto) = 0;
};

}  // namespace ui
