// SessaoJanela: one start of the program in a folder, driven headless as a person would (the
// window's logic with its headless controls), for the tests of the whole job.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

namespace teste {

// Runs a step each time the run advances the bar.
class BarraQueAvisa : public ui::BarraProgressoMemoria {
  public:
    std::function<void(int)> aoAvancar;
    void definirValor(int valor) override {
        BarraProgressoMemoria::definirValor(valor);
        if (aoAvancar) aoAvancar(valor);
    }
};

// One start of the program in `pastaAtual` (its profile `perfil`, TALVO_SENHA `senha`), as the
// view wires it.
struct Sessao {
    Sessao(const std::string& pastaAtual, const std::string& perfil, const std::string& senha) {
        sistema.definirPastaAtual(pastaAtual);
        sistema.definirPastaPerfil(perfil);
        sistema.definirVariavelAmbiente("TALVO_SENHA", senha);
        janela =
            std::make_unique<atualizador::Converte>(h.controles({.barra = &barra}), sistema, motor);
        janela->Form_Load();
    }
    ~Sessao() { dados::LiberarCamadaDados(); }
    std::vector<std::string> textos() const {
        std::vector<std::string> r;
        for (int i = 0; i < h.lstTabelas.quantidade(); ++i) r.push_back(h.lstTabelas.texto(i));
        return r;
    }
    std::vector<int> marcadas() const {
        std::vector<int> r;
        for (int i = 0; i < h.lstTabelas.quantidade(); ++i)
            if (h.lstTabelas.marcada(i)) r.push_back(i + 1);
        return r;
    }
    // An update run, the disclaimer accepted.
    void atualizar() {
        h.caixa.responder(ui::Resposta::Sim);
        h.cmdAtualizar.clicar();
    }
    const ui::Mensagem& ultima() const { return h.caixa.mostradas().back(); }

    os::SistemaControlado sistema;
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    BarraQueAvisa barra;
    std::unique_ptr<atualizador::Converte> janela;
};

}  // namespace teste
