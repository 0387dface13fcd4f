// ControlesMemoria: headless labels, progress bar, menu, dialog and window.
#include "platform/ui/headless/ControlesMemoria.h"

#include "platform/ui/ErrosControle.h"

namespace ui {

void RotuloMemoria::definirTexto(const std::string& texto) {
    texto_ = texto;
    historico_.push_back(texto);
}

void BarraProgressoMemoria::definirMinimo(int minimo) {
    validarFaixaProgresso(minimo, maximo_);
    minimo_ = minimo;
    if (valor_ < minimo_) valor_ = minimo_;
}

void BarraProgressoMemoria::definirMaximo(int maximo) {
    validarFaixaProgresso(minimo_, maximo);
    maximo_ = maximo;
    if (valor_ > maximo_) valor_ = maximo_;
}

void BarraProgressoMemoria::definirValor(int valor) {
    validarValorProgresso(minimo_, maximo_, valor);
    valor_ = valor;
    ++atualizacoes_;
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
