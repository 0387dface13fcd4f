// ListaMarcavelQt: the check-box list on a QListWidget.
#pragma once

#include <QListWidget>
#include <functional>

#include "platform/ui/ListaMarcavel.h"
#include "platform/ui/qt/ControlesQt.h"

namespace ui {

// The list widget for ListaMarcavelQt: taking the focus does not make the first row current,
// so that only the user and the program move the current row.
class WidgetListaMarcavel : public QListWidget {
  public:
    using QListWidget::QListWidget;

  protected:
    void focusInEvent(QFocusEvent* evento) override;
};

// The user's changes of a check mark or of the current row raise the click notification, as do
// the program's (marcar, definirLinhaAtual); adding rows, clearing the list and changing a row's
// text do not. A right button pressed over the list reaches the mouse handler and does not move
// the current row.
class ListaMarcavelQt : public ControleQt<ListaMarcavel> {
  public:
    explicit ListaMarcavelQt(QListWidget* lista);
    ListaMarcavelQt(const ListaMarcavelQt&) = delete;  // its signal handlers hold this object

    int adicionar(const std::string& texto) override;
    void limpar() override;
    int quantidade() const override { return lista_->count(); }
    std::string texto(int linha) const override;
    void definirTexto(int linha, const std::string& texto) override;
    bool marcada(int linha) const override;
    void marcar(int linha, bool marcada) override;
    int linhaAtual() const override { return lista_->currentRow(); }
    void definirLinhaAtual(int linha) override;
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }
    void aoPressionarMouse(std::function<void(BotaoMouse)> n) override { mouse_ = std::move(n); }

  private:
    friend class FiltroMouseLista;
    void notificar();
    void mousePressionado(BotaoMouse botao);

    QListWidget* lista_;
    Notificacao clique_;
    std::function<void(BotaoMouse)> mouse_;
};

}  // namespace ui
