// CaixaMensagemRoteirizada: message boxes answered from a script, recording what was shown.
#pragma once

#include <deque>
#include <vector>

#include "platform/ui/CaixaMensagem.h"

namespace ui {

class CaixaMensagemRoteirizada : public CaixaMensagem {
  public:
    // Queues the answer to the next box; boxes without a queued answer get their default
    // button's answer.
    void responder(Resposta resposta) { respostas_.push_back(resposta); }

    Resposta mostrar(const Mensagem& mensagem) override;

    const std::vector<Mensagem>& mostradas() const { return mostradas_; }
    void limpar() { mostradas_.clear(); }

  private:
    std::deque<Resposta> respostas_;
    std::vector<Mensagem> mostradas_;
};

}  // namespace ui
