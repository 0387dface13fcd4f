// ListaMarcavelMemoria: the headless check-box list.
#include "platform/ui/headless/ListaMarcavelMemoria.h"

#include <algorithm>

#include "platform/ui/ErrosControle.h"

namespace ui {

int ListaMarcavelMemoria::adicionar(const std::string& texto) {
    linhas_.push_back({texto, false});
    return quantidade() - 1;
}

void ListaMarcavelMemoria::limpar() {
    linhas_.clear();
    atual_ = -1;
}

std::string ListaMarcavelMemoria::texto(int linha) const {
    validarLinha(linha, quantidade());
    return linhas_[linha].texto;
}

void ListaMarcavelMemoria::definirTexto(int linha, const std::string& texto) {
    validarLinha(linha, quantidade());
    linhas_[linha].texto = texto;
}

bool ListaMarcavelMemoria::marcada(int linha) const {
    validarLinha(linha, quantidade());
    return linhas_[linha].marcada;
}

void ListaMarcavelMemoria::marcar(int linha, bool marcada) {
    validarLinha(linha, quantidade());
    linhas_[linha].marcada = marcada;
    notificar();
}

void ListaMarcavelMemoria::definirLinhaAtual(int linha) {
    validarLinhaAtual(linha, quantidade());
    atual_ = linha;
    notificar();
}

void ListaMarcavelMemoria::clicarMarca(int linha) {
    if (!habilitado()) return;
    validarLinha(linha, quantidade());
    atual_ = linha;
    linhas_[linha].marcada = !linhas_[linha].marcada;
    notificar();
}

void ListaMarcavelMemoria::pressionarMouse(BotaoMouse botao) {
    if (habilitado() && mouse_) mouse_(botao);
}

int ListaMarcavelMemoria::marcadas() const {
    return static_cast<int>(
        std::count_if(linhas_.begin(), linhas_.end(), [](const Linha& l) { return l.marcada; }));
}

void ListaMarcavelMemoria::notificar() {
    ++notificacoes_;
    if (clique_) clique_();
}

}  // namespace ui
