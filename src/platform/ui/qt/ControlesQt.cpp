// ControlesQt: the simple controls, progress bar, menu, dialog and window on Qt 6 Widgets.
#include "platform/ui/qt/ControlesQt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

#include "base/Texto.h"
#include "platform/ui/ErrosControle.h"

namespace ui {

QString paraQt(const std::string& texto) {
    return QString::fromStdString(texto);
}
std::string deQt(const QString& texto) {
    return texto.toStdString();
}

void RotuloQt::definirTexto(const std::string& texto) {
    rotulo_->setText(paraQt(texto));
    if (autoAjuste_) rotulo_->adjustSize();
    pintura_.mudou(rotulo_);
}

BotaoQt::BotaoQt(QPushButton* botao) : ControleQt(botao) {
    QObject::connect(botao, &QPushButton::clicked, [this] {
        if (clique_) clique_();
    });
}

std::string BotaoQt::texto() const {
    return deQt(static_cast<QPushButton*>(w_)->text());
}

void BotaoQt::definirTexto(const std::string& texto) {
    static_cast<QPushButton*>(w_)->setText(paraQt(texto));
}

namespace {

// Turns a left click on a widget into a notification.
class FiltroClique : public QObject {
  public:
    FiltroClique(QObject* pai, std::function<void()> acao) : QObject(pai), acao_(std::move(acao)) {}
    bool eventFilter(QObject*, QEvent* evento) override {
        if (evento->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
            acao_();
            return true;
        }
        return false;
    }

  private:
    std::function<void()> acao_;
};

}  // namespace

ImagemQt::ImagemQt(QLabel* imagem) : ControleQt(imagem) {
    imagem->installEventFilter(new FiltroClique(imagem, [this] {
        if (clique_ && w_->isEnabled()) clique_();
    }));
}

BarraProgressoQt::BarraProgressoQt(QProgressBar* barra, PinturaQt& pintura)
    : barra_(barra), pintura_(pintura) {
    barra_->setTextVisible(false);
    pintura_.antesDePintar([this] {
        if (pendente_) mostrar();
    });
    mostrar();
}

void BarraProgressoQt::mudou(bool) {
    if (pintura_.emExecucao()) {
        pendente_ = true;
        pintura_.pintarSeDevido();
    } else {
        mostrar();
    }
}

void BarraProgressoQt::mostrar() {
    pendente_ = false;
    // QProgressBar repaints itself on a new value; the paint is left to the window's.
    barra_->setUpdatesEnabled(false);
    barra_->setRange(minimo(), std::max(maximo(), minimo() + 1));
    barra_->setValue(valor());
    barra_->setUpdatesEnabled(true);
    pintura_.mudou(barra_);
}

ItemMenuQt::ItemMenuQt(QAction* acao) {
    QObject::connect(acao, &QAction::triggered, [this] {
        if (clique_) clique_();
    });
}

void MenuSuspensoQt::mostrarNoPonteiro() {
    menu_->exec(QCursor::pos());
}

void MenuSuspensoQt::mostrarJuntoAoFoco() {
    QWidget* foco = QApplication::focusWidget();
    if (!foco) foco = menu_->parentWidget();
    QPoint ponto = foco->mapToGlobal(QPoint(0, foco->height()));
    if (auto* vista = qobject_cast<QAbstractItemView*>(foco);
        vista && vista->currentIndex().isValid()) {
        const QRect linha = vista->visualRect(vista->currentIndex()) & vista->viewport()->rect();
        if (!linha.isEmpty()) ponto = vista->viewport()->mapToGlobal(linha.bottomLeft());
    }
    menu_->exec(ponto);
}

QStringList filtrosQt(const std::string& filtro) {
    QStringList filtros;
    const auto partes = base::Split(filtro, "|");
    for (size_t i = 0; i + 1 < partes.size(); i += 2)
        filtros << paraQt(base::Trim(partes[i]) + " (" + base::Trim(partes[i + 1]) + ")");
    return filtros;
}

void DialogoAbrirArquivoQt::mostrarAbrir() {
    QFileDialog dialogo(pai_, paraQt(titulo_));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setNameFilters(filtrosQt(filtro_));
    const QFileInfo inicial(paraQt(nome_));
    dialogo.setDirectory(inicial.absolutePath());
    dialogo.selectFile(inicial.fileName());
    if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        nome_ = deQt(dialogo.selectedFiles().front());
}

std::optional<std::string> DialogoSalvarArquivoQt::mostrarSalvar(const std::string& titulo,
                                                                 const std::string& filtro,
                                                                 const std::string& nomeInicial) {
    QFileDialog dialogo(pai_, paraQt(titulo));
    dialogo.setObjectName("dialogoSalvar");
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setNameFilters(filtrosQt(filtro));
    const QFileInfo inicial(paraQt(nomeInicial));
    dialogo.setDirectory(inicial.absolutePath());
    dialogo.selectFile(inicial.fileName());
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return deQt(dialogo.selectedFiles().front());
}

std::optional<std::string> DialogoSenhaQt::pedirSenha(const std::string& titulo,
                                                      const std::string& texto) {
    QDialog dialogo(pai_);
    dialogo.setObjectName("dialogoSenha");
    dialogo.setWindowTitle(paraQt(titulo));
    auto* pergunta = new QLabel(paraQt(texto), &dialogo);  // owned by the dialog
    pergunta->setWordWrap(true);
    auto* campo = new QLineEdit(&dialogo);
    campo->setObjectName("txtSenha");
    campo->setEchoMode(QLineEdit::Password);
    campo->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    campo->setAccessibleName(QString::fromUtf8("Senha"));
    pergunta->setBuddy(campo);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(pergunta);
    layout->addWidget(campo);
    layout->addWidget(botoes);
    dialogo.setMinimumWidth(360);
    const bool aceito = dialogo.exec() == QDialog::Accepted;
    std::optional<std::string> senha;
    if (aceito) senha = deQt(campo->text());
    campo->clear();
    return senha;
}

void VisorDocumentoQt::mostrar(const std::string& titulo, const std::string& markdown) {
    QDialog dialogo(pai_);
    dialogo.setObjectName("visorDocumento");
    dialogo.setWindowTitle(paraQt(titulo));
    auto* texto = new QTextBrowser(&dialogo);  // owned by the dialog
    texto->setObjectName("textoDocumento");
    texto->setOpenExternalLinks(true);
    texto->setMarkdown(paraQt(markdown));
    texto->setAccessibleName(paraQt(titulo));
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, &dialogo);
    botoes->button(QDialogButtonBox::Close)->setText("&Fechar");
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialogo);
    layout->addWidget(texto);
    layout->addWidget(botoes);
    dialogo.resize(680, 560);
    texto->setFocus(Qt::OtherFocusReason);
    dialogo.exec();
}

bool FechamentoAdiado::eventFilter(QObject*, QEvent* evento) {
    if (evento->type() != QEvent::Close) return false;
    pedido = true;
    evento->ignore();
    return true;
}

void JanelaQt::redesenhar() {
    if (pintura_.emExecucao())
        pintura_.pintar();
    else
        janela_->repaint();
}

void JanelaQt::iniciarExecucao() {
    if (pintura_.emExecucao()) return;
    fechamento_.pedido = false;
    janela_->installEventFilter(&fechamento_);
    pintura_.iniciarExecucao();
}

void JanelaQt::terminarExecucao() {
    if (!pintura_.emExecucao()) return;
    pintura_.terminarExecucao();
    janela_->removeEventFilter(&fechamento_);
    if (fechamento_.pedido) janela_->close();
}

void JanelaQt::definirPonteiroOcupado(bool sim) {
    if (sim == ocupado_) return;
    ocupado_ = sim;
    if (sim)
        janela_->setCursor(Qt::WaitCursor);
    else
        janela_->unsetCursor();
}

}  // namespace ui
