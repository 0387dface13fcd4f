// ListaMarcavelQt: the check-box list on a QListWidget.
#include "platform/ui/qt/ListaMarcavelQt.h"

#include <QMouseEvent>
#include <QSignalBlocker>

#include "platform/ui/ErrosControle.h"

namespace ui {

// Hands the mouse buttons pressed over the list's rows to the list's mouse handler; the right
// button goes no further, so that it opens the menu without moving the current row.
class FiltroMouseLista : public QObject {
  public:
    FiltroMouseLista(QObject* pai, ListaMarcavelQt& lista) : QObject(pai), lista_(lista) {}
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() != QEvent::MouseButtonPress) return false;
        const auto botao = static_cast<QMouseEvent*>(evento)->button();
        if (botao == Qt::RightButton) {
            lista_.mousePressionado(BotaoMouse::Direito);
            return true;
        }
        lista_.mousePressionado(botao == Qt::MiddleButton ? BotaoMouse::Meio
                                                          : BotaoMouse::Esquerdo);
        return false;
    }

  private:
    ListaMarcavelQt& lista_;
};

void WidgetListaMarcavel::focusInEvent(QFocusEvent* evento) {
    // QAbstractItemView would make the first row current here.
    QAbstractScrollArea::focusInEvent(evento);
    viewport()->update();
}

ListaMarcavelQt::ListaMarcavelQt(QListWidget* lista) : ControleQt(lista), lista_(lista) {
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(lista_, &QListWidget::itemChanged, [this](QListWidgetItem*) { notificar(); });
    QObject::connect(lista_, &QListWidget::currentRowChanged, [this](int) { notificar(); });
    lista_->viewport()->installEventFilter(new FiltroMouseLista(lista_, *this));
}

int ListaMarcavelQt::adicionar(const std::string& texto) {
    const QSignalBlocker bloqueio(lista_);
    auto* item = new QListWidgetItem(paraQt(texto));  // the list takes it below
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    lista_->addItem(item);
    return lista_->count() - 1;
}

void ListaMarcavelQt::limpar() {
    const QSignalBlocker bloqueio(lista_);
    lista_->clear();
    lista_->setCurrentRow(-1);
}

std::string ListaMarcavelQt::texto(int linha) const {
    validarLinha(linha, quantidade());
    return deQt(lista_->item(linha)->text());
}

void ListaMarcavelQt::definirTexto(int linha, const std::string& texto) {
    validarLinha(linha, quantidade());
    const QSignalBlocker bloqueio(lista_);
    lista_->item(linha)->setText(paraQt(texto));
    lista_->viewport()->repaint();
}

bool ListaMarcavelQt::marcada(int linha) const {
    validarLinha(linha, quantidade());
    return lista_->item(linha)->checkState() == Qt::Checked;
}

void ListaMarcavelQt::marcar(int linha, bool marcada) {
    validarLinha(linha, quantidade());
    {
        const QSignalBlocker bloqueio(lista_);
        lista_->item(linha)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
    }
    notificar();
}

void ListaMarcavelQt::definirLinhaAtual(int linha) {
    validarLinhaAtual(linha, quantidade());
    {
        const QSignalBlocker bloqueio(lista_);
        lista_->setCurrentRow(linha);
        if (linha >= 0) lista_->scrollToItem(lista_->item(linha));
    }
    notificar();
}

void ListaMarcavelQt::notificar() {
    if (clique_) clique_();
}

void ListaMarcavelQt::mousePressionado(BotaoMouse botao) {
    if (mouse_) mouse_(botao);
}

}  // namespace ui
