// CaixaMensagemRoteirizada: message boxes answered from a script.
#include "platform/ui/headless/CaixaMensagemRoteirizada.h"

namespace ui {

namespace {

Resposta respostaPadrao(const Mensagem& m) {
    switch (m.botoes) {
        case Botoes::SimNao:
            return m.botaoPadrao == 2 ? Resposta::Nao : Resposta::Sim;
        case Botoes::RepetirCancelar:
            return m.botaoPadrao == 2 ? Resposta::Cancelar : Resposta::Repetir;
        case Botoes::OK:
            break;
    }
    return Resposta::OK;
}

}  // namespace

Resposta CaixaMensagemRoteirizada::mostrar(const Mensagem& mensagem) {
    mostradas_.push_back(mensagem);
    if (respostas_.empty()) return respostaPadrao(mensagem);
    Resposta r = respostas_.front();
    respostas_.pop_front();
    return r;
}

}  // namespace ui
