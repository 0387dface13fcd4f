// ListaMarcavel: a list with a check box on each row, a current row and a click notification.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Controles.h"

namespace ui {

enum class BotaoMouse { Esquerdo, Direito, Meio };

// Rows count from 0; the current row is -1 when there is none. An index outside the rows raises
// base::Erro 381 (erros::IndiceInvalido).
//
// The click notification is raised whenever a row's check mark or the current row is set, by the
// user or by the program (marcar, definirLinhaAtual); adding rows and clearing the list do not
// raise it.
class ListaMarcavel : public Controle {
  public:
    // Appends a row, not checked; returns its index.
    virtual int adicionar(const std::string& texto) = 0;
    // Removes every row; afterwards there is no current row.
    virtual void limpar() = 0;
    virtual int quantidade() const = 0;

    virtual std::string texto(int linha) const = 0;
    virtual void definirTexto(int linha, const std::string& texto) = 0;

    virtual bool marcada(int linha) const = 0;
    virtual void marcar(int linha, bool marcada) = 0;

    virtual int linhaAtual() const = 0;
    // -1 leaves no current row.
    virtual void definirLinhaAtual(int linha) = 0;

    // Replaces the click handler.
    virtual void aoClicar(Notificacao n) = 0;
    // Replaces the handler of a mouse button pressed over the list.
    virtual void aoPressionarMouse(std::function<void(BotaoMouse)> n) = 0;
};

}  // namespace ui
