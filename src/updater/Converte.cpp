// Converte: the window's events, settings, button rule, list and menu handlers.
#include "updater/Converte.h"

#include <cstdio>

#include "data/CamadaDados.h"
#include "data/connection/RegistroErros.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "updater/RegrasEmbutidas.h"

namespace atualizador {

std::string textoVersao(const os::Versao& versao) {
    char texto[64];
    std::snprintf(texto, sizeof texto, " Versão %d.%02d.%03d", versao.major, versao.minor,
                  versao.revisao);
    return texto;
}

Converte::Converte(const ControlesConverte& controles, os::Sistema& sistema, motor::DBEngine& motor)
    : caixa_(controles.caixa, motor),
      c_{controles.janela,
         caixa_,
         controles.Label2,
         controles.lbVersao,
         controles.lstTabelas,
         controles.pgbProcesso,
         controles.cmdConsultar,
         controles.cmdAtualizar,
         controles.imgAbrir,
         controles.txtBanco,
         controles.CD,
         controles.mnuMenu,
         controles.mnu_Desmarcar_Todos,
         controles.mnu_Marcar_Todos,
         controles.mnu_Desfazer_Atualizacao,
         controles.mnu_Exportar_Consulta,
         controles.dlgExportar,
         controles.dlgSenha,
         controles.mnu_Manual,
         controles.mnu_Sobre,
         controles.visorManual},
      sistema_(sistema),
      motor_(motor) {
    c_.cmdAtualizar.habilitar(false);
    c_.lstTabelas.aoClicar([this] { lstTabelas_Click(); });
    c_.lstTabelas.aoPressionarMouse([this](ui::BotaoMouse b) { lstTabelas_MouseDown(b); });
    c_.cmdConsultar.aoClicar([this] { cmdConsultar_Click(); });
    c_.cmdAtualizar.aoClicar([this] { cmdAtualizar_Click(); });
    c_.mnu_Marcar_Todos.aoClicar([this] { mnu_Marcar_Todos_Click(); });
    c_.mnu_Desmarcar_Todos.aoClicar([this] { mnu_Desmarcar_Todos_Click(); });
    c_.imgAbrir.aoClicar([this] { imgAbrir_Click(); });
    c_.mnu_Desfazer_Atualizacao.aoClicar([this] { mnu_Desfazer_Atualizacao_Click(); });
    c_.mnu_Exportar_Consulta.aoClicar([this] { mnu_Exportar_Consulta_Click(); });
    c_.mnu_Manual.aoClicar([this] { mnu_Manual_Click(); });
    c_.mnu_Sobre.aoClicar([this] { mnu_Sobre_Click(); });
}

void Converte::Form_Load() {
    sPastaAtual_ = sistema_.pastaAtual();
    if (!sPastaAtual_.empty() && sPastaAtual_.back() == '/') sPastaAtual_.pop_back();
    sPastaSistema_ = sPastaAtual_;
    bProcessando_ = false;
    sSenhaConexao_ =
        ";pwd=" + motor::odbc::ValorConexao(sistema_.variavelAmbiente("TALVO_SENHA").value_or(""));
    c_.lbVersao.definirTexto(textoVersao(sistema_.versao()));
    // What the data layer will be made of when the window first needs it.
    dados::InstalarCamadaDados({sistema_, c_.caixa, motor_, sPastaSistema_, ""});
}

void Converte::lstTabelas_Click() {
    pHabilitarBotao();
}

void Converte::pHabilitarBotao() {
    try {
        if (bProcessando_) return;
        bool algumaMarcada = false;
        for (int i = 0; i < c_.lstTabelas.quantidade() && !algumaMarcada; ++i)
            algumaMarcada = c_.lstTabelas.marcada(i);
        c_.cmdAtualizar.habilitar(algumaMarcada);
    } catch (const base::Erro& e) {
        mostrarErro(e, "Converte.pHabilitarBotao");
    }
}

void Converte::pLimparLista() {
    c_.lstTabelas.limpar();
    c_.cmdAtualizar.habilitar(false);
}

void Converte::pCarregaLista() {
    c_.lstTabelas.limpar();
    for (const Regra& regra : RegrasEmbutidas) c_.lstTabelas.adicionar(textoDaLinha(regra));
}

void Converte::lstTabelas_MouseDown(ui::BotaoMouse botao) {
    try {
        if (botao == ui::BotaoMouse::Direito) c_.mnuMenu.mostrarNoPonteiro();
    } catch (const base::Erro& e) {
        mostrarErro(e, " Converte.lstTabelas_MouseDown");
    }
}

void Converte::lstTabelas_MenuTeclado() {
    try {
        c_.mnuMenu.mostrarJuntoAoFoco();
    } catch (const base::Erro& e) {
        mostrarErro(e, "Converte.lstTabelas_MenuTeclado");
    }
}

void Converte::marcarTodas(bool marcada) {
    for (int i = 0; i < c_.lstTabelas.quantidade(); ++i) c_.lstTabelas.marcar(i, marcada);
}

void Converte::mnu_Marcar_Todos_Click() {
    try {
        marcarTodas(true);
    } catch (const base::Erro& e) {
        mostrarErro(e, "Converte.mnu_Marcar_Todos_Click");
    }
}

void Converte::mnu_Desmarcar_Todos_Click() {
    try {
        marcarTodas(false);
    } catch (const base::Erro& e) {
        mostrarErro(e, "Converte.mnu_Desmarcar_Todos_Click");
    }
}

void Converte::mostrarErro(const base::Erro& erro, const std::string& rotina) {
    // An UPDATE that failed leaves its field/value pairs pending; whatever the window does next
    // (another run, the undo repeated) must not inherit them.
    try {
        dados::CamadaDados()->EDITAR_Limpar();
    } catch (const base::Erro&) {
    }
    const std::string texto = "Ocorreu o erro " + std::to_string(erro.numero()) + " - " +
                              erro.descricao() + "\r\n" + rotina;
    dados::RegistrarErro(sistema_, motor_.Errors(), erro.numero(), texto);
    const ui::Mensagem mensagem{texto, ui::Icone::Nenhum, ui::Botoes::OK, 1, ""};
    try {
        c_.caixa.mostrar(mensagem);
    } catch (const base::Erro&) {
        // The commit before the box failed as well (the same full disk or vanished file): the
        // box still reports the failure at hand, which already says the run did not finish.
        c_.caixa.mostrar(mensagem);
    }
}

}  // namespace atualizador
