// ListaMarcavelQt: the check-box list on a QListWidget.
#include "platform/ui/qt/ListaMarcavelQt.h"

#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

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

// Every row as high as one row and as wide as the widest. The rows whose text changed are
// measured when the view next lays the rows out, which asks the size of one row only.
class WidgetListaMarcavel::Delegado : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        for (int linha : pendentes) {
            const QModelIndex outra = indice.siblingAtRow(linha);
            if (outra.isValid())
                largura = std::max(largura, QStyledItemDelegate::sizeHint(opcao, outra).width());
        }
        pendentes.clear();
        QSize tamanho = QStyledItemDelegate::sizeHint(opcao, indice);
        tamanho.setWidth(std::max(tamanho.width(), largura));
        return tamanho;
    }
    mutable std::vector<int> pendentes;
    mutable int largura = 0;
};

WidgetListaMarcavel::WidgetListaMarcavel(QWidget* pai)
    : QListWidget(pai), delegado_(new Delegado(this)) {
    setUniformItemSizes(true);
    setItemDelegate(delegado_);
}

void WidgetListaMarcavel::linhaMudou(int linha) {
    delegado_->pendentes.push_back(linha);
    if (isEnabled()) scheduleDelayedItemsLayout();
}

void WidgetListaMarcavel::linhasRemovidas() {
    delegado_->pendentes.clear();
    delegado_->largura = 0;
}

void WidgetListaMarcavel::changeEvent(QEvent* evento) {
    QListWidget::changeEvent(evento);
    if (evento->type() == QEvent::EnabledChange && isEnabled() && !delegado_->pendentes.empty())
        scheduleDelayedItemsLayout();
}

void WidgetListaMarcavel::dataChanged(const QModelIndex& primeira, const QModelIndex& ultima,
                                      const QList<int>& papeis) {
    QAbstractItemView::dataChanged(primeira, ultima,
                                   papeis);  // NOLINT(bugprone-parent-virtual-call)
}

void WidgetListaMarcavel::focusInEvent(QFocusEvent* evento) {
    // QAbstractItemView would make the first row current here.
    QAbstractScrollArea::focusInEvent(evento);
    viewport()->update();
}

ListaMarcavelQt::ListaMarcavelQt(WidgetListaMarcavel* lista, PinturaQt& pintura)
    : ControleQt(lista), lista_(lista), pintura_(pintura) {
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(lista_, &QListWidget::itemChanged, [this](QListWidgetItem*) { notificar(); });
    QObject::connect(lista_, &QListWidget::currentRowChanged, [this](int) { notificar(); });
    lista_->viewport()->installEventFilter(new FiltroMouseLista(lista_, *this));
    pintura_.antesDePintar([this] { rolarAteAAtual(); });
}

void ListaMarcavelQt::rolarAteAAtual() {
    if (!rolar_) return;
    rolar_ = false;
    if (lista_->currentItem()) lista_->scrollToItem(lista_->currentItem());
}

int ListaMarcavelQt::adicionar(const std::string& texto) {
    const QSignalBlocker bloqueio(lista_);
    auto* item = new QListWidgetItem(paraQt(texto));  // the list takes it below
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    lista_->addItem(item);
    lista_->linhaMudou(lista_->count() - 1);
    return lista_->count() - 1;
}

void ListaMarcavelQt::limpar() {
    const QSignalBlocker bloqueio(lista_);
    lista_->clear();
    lista_->linhasRemovidas();
    rolar_ = false;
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
    lista_->linhaMudou(linha);
    pintura_.mudou(lista_->viewport());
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
        // During a run the row is scrolled into view when the window paints: each scroll moves
        // the list's pixels.
        lista_->setAutoScroll(false);
        lista_->setCurrentRow(linha);
        lista_->setAutoScroll(true);
        rolar_ = linha >= 0;
        if (!pintura_.emExecucao()) rolarAteAAtual();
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
