// CaixaMensagemQt: modal message boxes on QMessageBox.
#include "platform/ui/qt/CaixaMensagemQt.h"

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

std::vector<BotaoCaixa> botoesDe(Botoes botoes) {
    switch (botoes) {
        case Botoes::SimNao:
            return {{"Sim", QMessageBox::YesRole, Resposta::Sim},
                    {"Não", QMessageBox::NoRole, Resposta::Nao}};
        case Botoes::RepetirCancelar:
            return {{"Repetir", QMessageBox::AcceptRole, Resposta::Repetir},
                    {"Cancelar", QMessageBox::RejectRole, Resposta::Cancelar}};
        case Botoes::OK:
            break;
    }
    return {{"OK", QMessageBox::AcceptRole, Resposta::OK}};
}

}  // namespace

Resposta CaixaMensagemQt::mostrar(const Mensagem& mensagem) {
    QMessageBox caixa(pai_);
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
    caixa.setEscapeButton(criados.back().first);
    caixa.exec();
    for (const auto& [botao, resposta] : criados)
        if (caixa.clickedButton() == botao) return resposta;
    return criados.back().second;
}

}  // namespace ui
