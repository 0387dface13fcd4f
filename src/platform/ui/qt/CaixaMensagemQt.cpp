// CaixaMensagemQt: modal message boxes on QMessageBox.
#include "platform/ui/qt/CaixaMensagemQt.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <utility>
#include <vector>

#include "platform/ui/qt/ControlesQt.h"

namespace ui {

namespace {

QMessageBox::Icon iconeQt(Icone icone) {
    switch (icone) {
        case Icone::Erro:
            return QMessageBox::Critical;
        case Icone::Aviso:
            return QMessageBox::Warning;
        case Icone::Pergunta:
            return QMessageBox::Question;
        case Icone::Informacao:
            return QMessageBox::Information;
        case Icone::Nenhum:
            break;
    }
    return QMessageBox::NoIcon;
}

struct BotaoCaixa {
    const char* legenda;
    QMessageBox::ButtonRole papel;
    Resposta resposta;
};

// "&" marks the mnemonic: Alt+letter anywhere in the box, the bare letter while it has focus
// (QMessageBox's own handling of its buttons' shortcuts).
std::vector<BotaoCaixa> botoesDe(Botoes botoes) {
    switch (botoes) {
        case Botoes::SimNao:
            return {{"&Sim", QMessageBox::YesRole, Resposta::Sim},
                    {"&Não", QMessageBox::NoRole, Resposta::Nao}};
        case Botoes::RepetirCancelar:
            return {{"&Repetir", QMessageBox::AcceptRole, Resposta::Repetir},
                    {"Cancelar", QMessageBox::RejectRole, Resposta::Cancelar}};
        case Botoes::OK:
            break;
    }
    return {{"OK", QMessageBox::AcceptRole, Resposta::OK}};
}

// A box whose buttons hold no cancel answer (Sim/Não): Escape and a close request are refused,
// so only a button answers it.
class CaixaQt : public QMessageBox {
  public:
    CaixaQt(QWidget* pai, bool semCancelar) : QMessageBox(pai), semCancelar_(semCancelar) {
        Qt::WindowFlags flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
        if (!semCancelar) flags |= Qt::WindowCloseButtonHint;
        setWindowFlags(flags);
    }

  protected:
    void keyPressEvent(QKeyEvent* evento) override {
        if (semCancelar_ && evento->matches(QKeySequence::Cancel)) {
            evento->accept();
            return;
        }
        QMessageBox::keyPressEvent(evento);
    }
    void closeEvent(QCloseEvent* evento) override {
        if (semCancelar_) {
            evento->ignore();
            return;
        }
        QMessageBox::closeEvent(evento);
    }

  private:
    bool semCancelar_;
};

}  // namespace

Resposta CaixaMensagemQt::mostrar(const Mensagem& mensagem) {
    const bool semCancelar = mensagem.botoes == Botoes::SimNao;
    CaixaQt caixa(pai_, semCancelar);
    caixa.setObjectName("caixaMensagem");
    caixa.setIcon(iconeQt(mensagem.icone));
    caixa.setWindowTitle(paraQt(mensagem.titulo.empty() ? tituloAplicacao_ : mensagem.titulo));
    caixa.setText(paraQt(mensagem.texto));
    const auto botoes = botoesDe(mensagem.botoes);
    std::vector<std::pair<QPushButton*, Resposta>> criados;
    for (const auto& b : botoes)
        criados.emplace_back(caixa.addButton(QString::fromUtf8(b.legenda), b.papel), b.resposta);
    const size_t padrao = std::min<size_t>(std::max(mensagem.botaoPadrao, 1), criados.size()) - 1;
    caixa.setDefaultButton(criados[padrao].first);
    if (!semCancelar) caixa.setEscapeButton(criados.back().first);
    caixa.exec();
    for (const auto& [botao, resposta] : criados)
        if (caixa.clickedButton() == botao) return resposta;
    return criados.back().second;
}

}  // namespace ui
