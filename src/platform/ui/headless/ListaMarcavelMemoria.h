// ListaMarcavelMemoria: the headless check-box list; rows in memory, notifications raised as the
// toolkit raises them, and the user's clicks simulated.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ListaMarcavel.h"
#include "platform/ui/headless/ControlesMemoria.h"

namespace ui {

class ListaMarcavelMemoria : public ControleMemoria<ListaMarcavel> {
  public:
    int adicionar(const std::string& texto) override;
    void limpar() override;
    int quantidade() const override { return static_cast<int>(linhas_.size()); }
    std::string texto(int linha) const override;
    void definirTexto(int linha, const std::string& texto) override;
    bool marcada(int linha) const override;
    void marcar(int linha, bool marcada) override;
    int linhaAtual() const override { return atual_; }
    void definirLinhaAtual(int linha) override;
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }
    void aoPressionarMouse(std::function<void(BotaoMouse)> n) override { mouse_ = std::move(n); }

    // The user clicks the check box of a row: it becomes the current row and its mark flips,
    // raising one notification. Nothing happens while the list is disabled.
    void clicarMarca(int linha);
    // The user presses a mouse button over the list.
    void pressionarMouse(BotaoMouse botao);

    // How many click notifications were raised.
    int notificacoes() const { return notificacoes_; }
    int marcadas() const;

  private:
    struct Linha {
        std::string texto;
        bool marcada = false;
    };
    void notificar();

    std::vector<Linha> linhas_;
    int atual_ = -1;
    int notificacoes_ = 0;
    Notificacao clique_;
    std::function<void(BotaoMouse)> mouse_;
};

}  // namespace ui
