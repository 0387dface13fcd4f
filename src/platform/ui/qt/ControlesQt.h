// ControlesQt: the simple controls, the progress bar, the menu, the open-file dialog and the
// window on Qt 6 Widgets. Each wraps a widget that its parent widget owns.
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>
#include <string>

#include "platform/ui/Controles.h"
#include "platform/ui/DialogoAbrirArquivo.h"
#include "platform/ui/DialogoSalvarArquivo.h"
#include "platform/ui/DialogoSenha.h"
#include "platform/ui/FaixaProgresso.h"
#include "platform/ui/Janela.h"
#include "platform/ui/Menu.h"
#include "platform/ui/VisorDocumento.h"
#include "platform/ui/qt/PinturaQt.h"

namespace ui {

QString paraQt(const std::string& texto);
std::string deQt(const QString& texto);

// Enabled, visible and focus of any widget.
template <typename Base>
class ControleQt : public Base {
  public:
    explicit ControleQt(QWidget* w) : w_(w) {}
    bool habilitado() const override { return w_->isEnabled(); }
    void habilitar(bool sim) override { w_->setEnabled(sim); }
    // Whether the control is meant to be shown (its window may still be hidden).
    bool visivel() const override { return !w_->isHidden(); }
    void definirVisivel(bool sim) override { w_->setVisible(sim); }
    void focar() override { w_->setFocus(Qt::OtherFocusReason); }

  protected:
    QWidget* w_;
};

// A label; `autoAjuste` resizes it to its caption, keeping its position.
class RotuloQt : public Rotulo {
  public:
    RotuloQt(QLabel* rotulo, bool autoAjuste, PinturaQt& pintura)
        : rotulo_(rotulo), autoAjuste_(autoAjuste), pintura_(pintura) {}
    std::string texto() const override { return deQt(rotulo_->text()); }
    void definirTexto(const std::string& texto) override;

  private:
    QLabel* rotulo_;
    bool autoAjuste_;
    PinturaQt& pintura_;
};

class BotaoQt : public ControleQt<Botao> {
  public:
    explicit BotaoQt(QPushButton* botao);
    BotaoQt(const BotaoQt&) = delete;  // its signal handler holds this object
    std::string texto() const override;
    void definirTexto(const std::string& texto) override;
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }

  private:
    Notificacao clique_;
};

// A picture that raises a click notification on a left click.
class ImagemQt : public ControleQt<Clicavel> {
  public:
    explicit ImagemQt(QLabel* imagem);
    ImagemQt(const ImagemQt&) = delete;
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }

  private:
    Notificacao clique_;
};

class CaixaTextoQt : public ControleQt<CaixaTexto> {
  public:
    explicit CaixaTextoQt(QLineEdit* caixa) : ControleQt(caixa), caixa_(caixa) {}
    std::string texto() const override { return deQt(caixa_->text()); }
    void definirTexto(const std::string& texto) override { caixa_->setText(paraQt(texto)); }

  private:
    QLineEdit* caixa_;
};

// The bar keeps the range the program set; an empty range (minimum = maximum) is drawn as an
// empty bar rather than Qt's busy animation. During a run the widget takes the range and value
// only when the window paints (QProgressBar repaints itself at once on every value).
class BarraProgressoQt : public FaixaProgresso {
  public:
    BarraProgressoQt(QProgressBar* barra, PinturaQt& pintura);
    BarraProgressoQt(const BarraProgressoQt&) = delete;  // the window's paint holds this object

  protected:
    void mudou(bool) override;

  private:
    void mostrar();
    QProgressBar* barra_;
    PinturaQt& pintura_;
    bool pendente_ = false;
};

class ItemMenuQt : public ItemMenu {
  public:
    explicit ItemMenuQt(QAction* acao);
    ItemMenuQt(const ItemMenuQt&) = delete;
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }

  private:
    Notificacao clique_;
};

class MenuSuspensoQt : public MenuSuspenso {
  public:
    explicit MenuSuspensoQt(QMenu* menu) : menu_(menu) {}
    void mostrarNoPonteiro() override;
    void mostrarJuntoAoFoco() override;

  private:
    QMenu* menu_;
};

// A modal open-file dialog over the window. The runtime's filter "Descrição|*.ext|..." is shown
// as Qt's "Descrição (*.ext)".
class DialogoAbrirArquivoQt : public DialogoAbrirArquivo {
  public:
    explicit DialogoAbrirArquivoQt(QWidget* pai) : pai_(pai) {}
    void definirTitulo(const std::string& titulo) override { titulo_ = titulo; }
    void definirFiltro(const std::string& filtro) override { filtro_ = filtro; }
    void definirNomeArquivo(const std::string& nome) override { nome_ = nome; }
    std::string nomeArquivo() const override { return nome_; }
    void mostrarAbrir() override;

  private:
    QWidget* pai_;
    std::string titulo_;
    std::string filtro_;
    std::string nome_;
};

// A modal save-file dialog over the window; asks before replacing a file.
class DialogoSalvarArquivoQt : public DialogoSalvarArquivo {
  public:
    explicit DialogoSalvarArquivoQt(QWidget* pai) : pai_(pai) {}
    std::optional<std::string> mostrarSalvar(const std::string& titulo, const std::string& filtro,
                                             const std::string& nomeInicial) override;

  private:
    QWidget* pai_;
};

// A modal dialog over the window with the question, a masked field ("txtSenha") and OK and
// Cancelar; the field is emptied before the dialog goes.
class DialogoSenhaQt : public DialogoSenha {
  public:
    explicit DialogoSenhaQt(QWidget* pai) : pai_(pai) {}
    std::optional<std::string> pedirSenha(const std::string& titulo,
                                          const std::string& texto) override;

  private:
    QWidget* pai_;
};

// A modal dialog over the window ("visorDocumento") with the document in a read-only text
// browser and a Fechar button.
class VisorDocumentoQt : public VisorDocumento {
  public:
    explicit VisorDocumentoQt(QWidget* pai) : pai_(pai) {}
    void mostrar(const std::string& titulo, const std::string& markdown) override;

  private:
    QWidget* pai_;
};

// Qt's name filters for the runtime's filter text.
QStringList filtrosQt(const std::string& filtro);

// Holds a request to close the window while a run lasts.
class FechamentoAdiado : public QObject {
  public:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    bool pedido = false;
};

// The window as a whole; its PinturaQt paints the controls made with pintura().
class JanelaQt : public Janela {
  public:
    explicit JanelaQt(QWidget* janela) : janela_(janela) {}
    void definirPonteiroOcupado(bool sim) override;
    bool ponteiroOcupado() const override { return ocupado_; }
    void redesenhar() override;
    void iniciarExecucao() override;
    void manterPintura() override { pintura_.pintarSeDevido(); }
    void terminarExecucao() override;
    PinturaQt& pintura() { return pintura_; }

  private:
    QWidget* janela_;
    PinturaQt pintura_;
    FechamentoAdiado fechamento_;
    bool ocupado_ = false;
};

}  // namespace ui
