// Controles: the window's simple controls (labels, buttons, pictures, text boxes) as the window
// logic sees them, whatever toolkit draws them.
#pragma once

#include <functional>
#include <string>

namespace ui {

// A handler the control calls when its event happens.
using Notificacao = std::function<void()>;

// What every focusable control offers.
class Controle {
  public:
    virtual ~Controle() = default;
    virtual bool habilitado() const = 0;
    virtual void habilitar(bool sim) = 0;
    virtual bool visivel() const = 0;
    virtual void definirVisivel(bool sim) = 0;
    // Gives the control the keyboard focus.
    virtual void focar() = 0;
};

// A control that raises a click notification when the user clicks it while it is enabled.
class Clicavel : public Controle {
  public:
    // Replaces the click handler.
    virtual void aoClicar(Notificacao n) = 0;
};

// A command button; its caption may carry "&" before the mnemonic letter.
class Botao : public Clicavel {
  public:
    virtual std::string texto() const = 0;
    virtual void definirTexto(const std::string& texto) = 0;
};

// A text box; the program reads and sets its text.
class CaixaTexto : public Controle {
  public:
    virtual std::string texto() const = 0;
    virtual void definirTexto(const std::string& texto) = 0;
};

// A label: a caption the program sets. The caption is shown at once, even while the window is
// busy and does not let events run; during a run (Janela) at the window's next paint.
class Rotulo {
  public:
    virtual ~Rotulo() = default;
    virtual std::string texto() const = 0;
    virtual void definirTexto(const std::string& texto) = 0;
};

}  // namespace ui
