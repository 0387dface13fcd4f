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

    // Returns the answer of the button pressed; closing the box answers as its last button
    // (No, Cancel) or OK.
    Resposta mostrar(const Mensagem& mensagem) override;

  private:
    QWidget* pai_;
    std::string tituloAplicacao_;
};

}  // namespace ui
