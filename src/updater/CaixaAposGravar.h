// CaixaAposGravar: the window's message boxes, shown only once the engine has committed what
// its databases hold pending, so that a box never reports changes that are not yet on disk. A
// commit that fails raises its error instead of showing the box, so the caller reports it.
#pragma once

#include "platform/engine/DBEngine.h"
#include "platform/ui/CaixaMensagem.h"

namespace atualizador {

class CaixaAposGravar : public ui::CaixaMensagem {
  public:
    CaixaAposGravar(ui::CaixaMensagem& caixa, motor::DBEngine& motor)
        : caixa_(caixa), motor_(motor) {}

    ui::Resposta mostrar(const ui::Mensagem& mensagem) override {
        motor_.GravarPendentes();
        return caixa_.mostrar(mensagem);
    }

  private:
    ui::CaixaMensagem& caixa_;
    motor::DBEngine& motor_;
};

}  // namespace atualizador
