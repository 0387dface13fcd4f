// ListaMarcavelQt: the check-box list on a QListWidget.
#pragma once

#include <QListWidget>
#include <functional>

#include "platform/ui/ListaMarcavel.h"
#include "platform/ui/qt/ControlesQt.h"
#include "platform/ui/qt/PinturaQt.h"

namespace ui {

// The list widget for ListaMarcavelQt: taking the focus does not make the first row current,
// so that only the user and the program move the current row. Its rows are of one size, as
// wide as the widest row's text: the view lays them out without measuring each row, and a
// long row can still be scrolled into view.
class WidgetListaMarcavel : public QListWidget {
  public:
    explicit WidgetListaMarcavel(QWidget* pai = nullptr);

    // The row's text was set (or the row added): the rows widen to it when it is the widest, at
    // the next layout while the list is enabled, else once it is enabled again (a run changes
    // the texts of a disabled list, which the user cannot scroll).
    void linhaMudou(int linha);
    // The list was cleared: no row is measured.
    void linhasRemovidas();

  protected:
    void focusInEvent(QFocusEvent* evento) override;
    void changeEvent(QEvent* evento) override;
    // A row's text or check mark changed: only that row is repainted (QListView would lay every
    // row out again); its width is linhaMudou's.
    void dataChanged(const QModelIndex& primeira, const QModelIndex& ultima,
                     const QList<int>& papeis) override;

  private:
    class Delegado;
    Delegado* delegado_;  // owned by the widget
};

// The user's changes of a check mark or of the current row raise the click notification, as do
// the program's (marcar, definirLinhaAtual); adding rows, clearing the list and changing a row's
// text do not. A right button pressed over the list reaches the mouse handler and does not move
// the current row.
class ListaMarcavelQt : public ControleQt<ListaMarcavel> {
  public:
    ListaMarcavelQt(WidgetListaMarcavel* lista, PinturaQt& pintura);
    // its signal handlers and the window's paint hold this object
    ListaMarcavelQt(const ListaMarcavelQt&) = delete;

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
    // Scrolls the current row into view when the program made a row current since.
    void rolarAteAAtual();

    WidgetListaMarcavel* lista_;
    PinturaQt& pintura_;
    bool rolar_ = false;
    Notificacao clique_;
    std::function<void(BotaoMouse)> mouse_;
};

}  // namespace ui
