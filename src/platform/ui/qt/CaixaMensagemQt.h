// CaixaMensagemQt: modal message boxes on QMessageBox, with Portuguese button captions.
#pragma once

#include <QWidget>
#include <string>

#include "platform/ui/CaixaMensagem.h"

namespace ui {

class CaixaMensagemQt : public CaixaMensagem {
  public:
    // `tituloAplicacao` is the title of boxes that give none. `pai` may be null.
    CaixaMensagemQt(QWidget* pai, std::string tituloAplicacao)
        : pai_(pai), tituloAplicacao_(std::move(tituloAplicacao)) {}

    // Returns the answer of the button pressed. "&Sim", "&Não" and "&Repetir" carry mnemonics.
    // Escape or closing the box answers OK in an OK box and Cancelar in a Repetir/Cancelar box;
    // a Sim/Não box refuses both (it has no close button) and waits for a button.
    Resposta mostrar(const Mensagem& mensagem) override;

  private:
    QWidget* pai_;
    std::string tituloAplicacao_;
};

}  // namespace ui
