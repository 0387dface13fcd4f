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

void DialogoAbrirArquivoMemoria::mostrarAbrir() {
    exibicoes_.push_back({titulo_, filtro_, nome_});
    if (usuario_) usuario_(*this);
}

void JanelaMemoria::definirPonteiroOcupado(bool sim) {
    ocupado_ = sim;
    historicoPonteiro_.push_back(sim);
}

}  // namespace ui
