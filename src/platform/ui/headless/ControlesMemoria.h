// ControlesMemoria: headless controls that keep their state in memory and record what the program
// did to them, so that tests can drive the window logic and read the outcome.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Controles.h"
#include "platform/ui/DialogoAbrirArquivo.h"
#include "platform/ui/DialogoSalvarArquivo.h"
#include "platform/ui/DialogoSenha.h"
#include "platform/ui/FaixaProgresso.h"
#include "platform/ui/Janela.h"
#include "platform/ui/Menu.h"
#include "platform/ui/VisorDocumento.h"

namespace ui {

// State every headless control shares: enabled, visible, and how often it was given the focus.
template <typename Base>
class ControleMemoria : public Base {
  public:
    bool habilitado() const override { return habilitado_; }
    void habilitar(bool sim) override { habilitado_ = sim; }
    bool visivel() const override { return visivel_; }
    void definirVisivel(bool sim) override { visivel_ = sim; }
    void focar() override { ++focos_; }
    int focos() const { return focos_; }

  private:
    bool habilitado_ = true;
    bool visivel_ = true;
    int focos_ = 0;
};

class RotuloMemoria : public Rotulo {
  public:
    std::string texto() const override { return texto_; }
    void definirTexto(const std::string& texto) override;
    // Every caption set, in order.
    const std::vector<std::string>& historico() const { return historico_; }

  private:
    std::string texto_;
    std::vector<std::string> historico_;
};

// A clickable control; `clicar` is the user's click, which does nothing on a disabled or hidden
// control.
template <typename Base>
class ClicavelMemoria : public ControleMemoria<Base> {
  public:
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }
    void clicar() {
        if (this->habilitado() && this->visivel() && clique_) clique_();
    }

  private:
    Notificacao clique_;
};

class BotaoMemoria : public ClicavelMemoria<Botao> {
  public:
    std::string texto() const override { return texto_; }
    void definirTexto(const std::string& texto) override { texto_ = texto; }

  private:
    std::string texto_;
};

using ImagemMemoria = ClicavelMemoria<Clicavel>;

class CaixaTextoMemoria : public ControleMemoria<CaixaTexto> {
  public:
    std::string texto() const override { return texto_; }
    void definirTexto(const std::string& texto) override { texto_ = texto; }

  private:
    std::string texto_;
};

class BarraProgressoMemoria : public FaixaProgresso {
  public:
    // How many values were set (each is a repaint of the bar).
    int atualizacoes() const { return atualizacoes_; }

  protected:
    void mudou(bool valorDefinido) override { atualizacoes_ += valorDefinido; }

  private:
    int atualizacoes_ = 0;
};

class ItemMenuMemoria : public ItemMenu {
  public:
    void aoClicar(Notificacao n) override { clique_ = std::move(n); }
    // The user chooses the item.
    void escolher() {
        if (clique_) clique_();
    }

  private:
    Notificacao clique_;
};

class MenuSuspensoMemoria : public MenuSuspenso {
  public:
    void mostrarNoPonteiro() override;
    void mostrarJuntoAoFoco() override;
    // How often it opened, in all and beside the focus.
    int vezesMostrado() const { return vezes_; }
    int vezesJuntoAoFoco() const { return vezesFoco_; }
    // What the user does while the menu is open (choose an item, or nothing).
    void aoMostrar(Notificacao n) { escolha_ = std::move(n); }

  private:
    int vezes_ = 0;
    int vezesFoco_ = 0;
    Notificacao escolha_;
};

// The open-file dialog; what the user does is scripted with `aoMostrar`, which may set the
// chosen name (as the user would) or leave it (a cancelled dialog).
class DialogoAbrirArquivoMemoria : public DialogoAbrirArquivo {
  public:
    struct Exibicao {
        std::string titulo;
        std::string filtro;
        std::string nomeInicial;
    };

    void definirTitulo(const std::string& titulo) override { titulo_ = titulo; }
    void definirFiltro(const std::string& filtro) override { filtro_ = filtro; }
    void definirNomeArquivo(const std::string& nome) override { nome_ = nome; }
    std::string nomeArquivo() const override { return nome_; }
    void mostrarAbrir() override;

    void aoMostrar(std::function<void(DialogoAbrirArquivoMemoria&)> n) { usuario_ = std::move(n); }
    const std::vector<Exibicao>& exibicoes() const { return exibicoes_; }

  private:
    std::string titulo_;
    std::string filtro_;
    std::string nome_;
    std::function<void(DialogoAbrirArquivoMemoria&)> usuario_;
    std::vector<Exibicao> exibicoes_;
};

// The save-file dialog; `aoMostrar` plays the user, given the initial name and returning the
// chosen path or nothing (cancelled). Without it the dialog is cancelled.
class DialogoSalvarArquivoMemoria : public DialogoSalvarArquivo {
  public:
    struct Exibicao {
        std::string titulo;
        std::string filtro;
        std::string nomeInicial;
    };
    using Usuario = std::function<std::optional<std::string>(const std::string& nomeInicial)>;

    std::optional<std::string> mostrarSalvar(const std::string& titulo, const std::string& filtro,
                                             const std::string& nomeInicial) override;
    void aoMostrar(Usuario u) { usuario_ = std::move(u); }
    const std::vector<Exibicao>& exibicoes() const { return exibicoes_; }

  private:
    Usuario usuario_;
    std::vector<Exibicao> exibicoes_;
};

// The password dialog; `aoPedir` plays the user, given the question's text and returning what
// was typed or nothing (cancelled). Without it the dialog is cancelled.
class DialogoSenhaMemoria : public DialogoSenha {
  public:
    using Usuario = std::function<std::optional<std::string>(const std::string& texto)>;

    std::optional<std::string> pedirSenha(const std::string& titulo,
                                          const std::string& texto) override;
    void aoPedir(Usuario u) { usuario_ = std::move(u); }
    // The title and text of every question, in order.
    const std::vector<std::pair<std::string, std::string>>& perguntas() const { return perguntas_; }

  private:
    Usuario usuario_;
    std::vector<std::pair<std::string, std::string>> perguntas_;
};

class VisorDocumentoMemoria : public VisorDocumento {
  public:
    struct Exibicao {
        std::string titulo;
        std::string markdown;
    };
    void mostrar(const std::string& titulo, const std::string& markdown) override {
        exibicoes_.push_back({titulo, markdown});
    }
    const std::vector<Exibicao>& exibicoes() const { return exibicoes_; }

  private:
    std::vector<Exibicao> exibicoes_;
};

// Records the pointer, the repaints and the runs; a run's paints are counted.
class JanelaMemoria : public Janela {
  public:
    void definirPonteiroOcupado(bool sim) override;
    bool ponteiroOcupado() const override { return ocupado_; }
    void redesenhar() override { ++redesenhos_; }
    int redesenhos() const { return redesenhos_; }
    // Every pointer state set, in order.
    const std::vector<bool>& historicoPonteiro() const { return historicoPonteiro_; }

    void iniciarExecucao() override;
    void manterPintura() override { pinturas_ += emExecucao_; }
    void terminarExecucao() override;
    bool emExecucao() const { return emExecucao_; }
    // Runs ended, and manterPintura calls during runs.
    int execucoes() const { return execucoes_; }
    int pinturas() const { return pinturas_; }

  private:
    bool ocupado_ = false;
    int redesenhos_ = 0;
    std::vector<bool> historicoPonteiro_;
    bool emExecucao_ = false;
    int execucoes_ = 0;
    int pinturas_ = 0;
};

}  // namespace ui
