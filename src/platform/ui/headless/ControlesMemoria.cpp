// ControlesMemoria: headless labels, progress bar, menu, dialog and window.
#include "platform/ui/headless/ControlesMemoria.h"

#include "platform/ui/ErrosControle.h"

namespace ui {

void RotuloMemoria::definirTexto(const std::string& texto) {
    texto_ = texto;
    historico_.push_back(texto);
}

void MenuSuspensoMemoria::mostrarNoPonteiro() {
    ++vezes_;
    if (escolha_) escolha_();
}

void MenuSuspensoMemoria::mostrarJuntoAoFoco() {
    ++vezesFoco_;
    mostrarNoPonteiro();
}

std::optional<std::string> DialogoSalvarArquivoMemoria::mostrarSalvar(
    const std::string& titulo, const std::string& filtro, const std::string& nomeInicial) {
    exibicoes_.push_back({titulo, filtro, nomeInicial});
    if (!usuario_) return std::nullopt;
    return usuario_(nomeInicial);
}

void DialogoAbrirArquivoMemoria::mostrarAbrir() {
    exibicoes_.push_back({titulo_, filtro_, nome_});
    if (usuario_) usuario_(*this);
}

std::optional<std::string> DialogoSenhaMemoria::pedirSenha(const std::string& titulo,
                                                           const std::string& texto) {
    perguntas_.emplace_back(titulo, texto);
    if (!usuario_) return std::nullopt;
    return usuario_(texto);
}

void JanelaMemoria::definirPonteiroOcupado(bool sim) {
    ocupado_ = sim;
    historicoPonteiro_.push_back(sim);
}

void JanelaMemoria::iniciarExecucao() {
    emExecucao_ = true;
}

void JanelaMemoria::terminarExecucao() {
    if (!emExecucao_) return;
    emExecucao_ = false;
    ++execucoes_;
}

}  // namespace ui
