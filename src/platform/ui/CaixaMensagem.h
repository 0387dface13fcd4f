// CaixaMensagem: modal message boxes (text, icon, buttons, default button, title -> answer).
#pragma once

#include <cstdint>
#include <string>

namespace ui {

enum class Icone { Nenhum, Erro, Aviso, Pergunta, Informacao };

enum class Botoes { OK, SimNao, RepetirCancelar };

// The standard answer codes of message boxes.
enum class Resposta : int16_t { OK = 1, Cancelar = 2, Repetir = 4, Sim = 6, Nao = 7 };

struct Mensagem {
    std::string texto;
    Icone icone = Icone::Nenhum;
    Botoes botoes = Botoes::OK;
    int botaoPadrao = 1;  // 1 = first button, 2 = second
    std::string titulo;   // empty: the application's title
    bool operator==(const Mensagem&) const = default;
};

class CaixaMensagem {
  public:
    virtual ~CaixaMensagem() = default;
    // Shows the box and waits for the user's answer.
    virtual Resposta mostrar(const Mensagem& mensagem) = 0;
};

}  // namespace ui
