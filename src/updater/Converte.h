// Converte: the logic of the program's only window, written against the toolkit interfaces so
// that the Qt view and the headless tests drive the very same code.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/Sistema.h"
#include "platform/ui/BarraProgresso.h"
#include "platform/ui/CaixaMensagem.h"
#include "platform/ui/Controles.h"
#include "platform/ui/DialogoAbrirArquivo.h"
#include "platform/ui/DialogoSalvarArquivo.h"
#include "platform/ui/DialogoSenha.h"
#include "platform/ui/Janela.h"
#include "platform/ui/ListaMarcavel.h"
#include "platform/ui/Menu.h"
#include "platform/ui/VisorDocumento.h"
#include "updater/CaixaAposGravar.h"
#include "updater/Diario.h"
#include "updater/DiarioPelaAtualizacao.h"

namespace atualizador {

// The window's controls, named as the window names them.
struct ControlesConverte {
    ui::Janela& janela;
    ui::CaixaMensagem& caixa;
    ui::Rotulo& Label2;
    ui::Rotulo& lbVersao;
    ui::ListaMarcavel& lstTabelas;
    ui::BarraProgresso& pgbProcesso;
    ui::Botao& cmdConsultar;
    ui::Botao& cmdAtualizar;
    ui::Clicavel& imgAbrir;
    ui::CaixaTexto& txtBanco;
    ui::DialogoAbrirArquivo& CD;
    ui::MenuSuspenso& mnuMenu;
    ui::ItemMenu& mnu_Desmarcar_Todos;
    ui::ItemMenu& mnu_Marcar_Todos;
    // Beside the window's own commands: undoing the last update run from its journal, and
    // exporting what an update run would change.
    ui::ItemMenu& mnu_Desfazer_Atualizacao;
    ui::ItemMenu& mnu_Exportar_Consulta;
    ui::DialogoSalvarArquivo& dlgExportar;
    // The desktop's way to the database: the password asked when the file refuses it.
    ui::DialogoSenha& dlgSenha;
    // The user manual (F1) and the box about the program, from the list's menu.
    ui::ItemMenu& mnu_Manual;
    ui::ItemMenu& mnu_Sobre;
    ui::VisorDocumento& visorManual;
};

struct RegraDaLinha;

class Converte {
  public:
    // Installs the window's handlers on the controls; the view raises Form_Load, Form_Activate
    // (once, right after the window is first shown) and Form_Unload. The data layer is made
    // on `sistema`, the window's message boxes and `motor`.
    Converte(const ControlesConverte& controles, os::Sistema& sistema, motor::DBEngine& motor);
    Converte(const Converte&) = delete;
    Converte& operator=(const Converte&) = delete;

    // Window events.
    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void cmdConsultar_Click();
    void cmdAtualizar_Click();
    void lstTabelas_Click();
    void lstTabelas_MouseDown(ui::BotaoMouse botao);
    // The Menu key or Shift+F10 anywhere in the window: the list's menu beside the focus.
    void lstTabelas_MenuTeclado();
    void mnu_Marcar_Todos_Click();
    void mnu_Desmarcar_Todos_Click();
    void imgAbrir_Click();
    // Asks, naming it, then gives every product of this workstation's last run on this database
    // its old code and dates back where it still holds what the run wrote; a journal is undone
    // once.
    void mnu_Desfazer_Atualizacao_Click();
    // Writes to a CSV file the products an update run of the checked rules would change.
    void mnu_Exportar_Consulta_Click();
    // The user manual, and the box with the version and the licences.
    void mnu_Manual_Click();
    void mnu_Sobre_Click();

    // Enables cmdAtualizar when a row is checked (not while a run is in progress).
    void pHabilitarBotao();
    // Removes every row and disables cmdAtualizar.
    void pLimparLista();
    // Fills the list with the built-in rules, none checked.
    void pCarregaLista();
    // Version gate, rule list and pre-checking; ends the program when the database is not a
    // Talvo 11 database or the load fails.
    void pCarregarNCMsTalvo(bool bQuestionaCEST);
    // The query run (false) or the update run (true) over the checked rows.
    void pAtualizar(bool bAtualizar);

    bool bProcessando() const { return bProcessando_; }
    bool bRecarregarLista() const { return bRecarregarLista_; }
    // The window's settings, made by Form_Load: the current folder at start-up without a
    // trailing separator ("/" becomes ""), the folder where companion files are looked for (a
    // copy of it), and ";pwd=" with the database password (the TALVO_SENHA setting; never shown
    // or logged, wiped by Form_Unload).
    const std::string& sPastaAtual() const { return sPastaAtual_; }
    const std::string& sPastaSistema() const { return sPastaSistema_; }
    const std::string& sSenhaConexao() const { return sSenhaConexao_; }

  private:
    // "Ocorreu o erro N - descrição" and the routine's name, in an OK box without an icon.
    void mostrarErro(const base::Erro& erro, const std::string& rotina);
    void marcarTodas(bool marcada);
    // Logs the text as the error `numero`, shows it with the error icon and ends the program
    // (the platform never returns).
    void encerrarComErro(int32_t numero, const std::string& texto);
    // After a run's error box: pointer, buttons, list, flags and the status line `status` as
    // before the run; then the run ends (Janela::terminarExecucao).
    void restaurarAposFalha(const std::string& status);
    // The UPDATEs of one rule's products (`codigos`, from its query), each journaled first;
    // the count of products changed.
    int32_t pAtualizarProdutos(const std::vector<std::string>& codigos, const RegraDaLinha& regra,
                               const std::string& textoLinha, std::unique_ptr<Diario>& diario,
                               std::optional<DiarioPelaAtualizacao>& pelaAtualizacao);
    // What the products `codigos[inicio, inicio + LoteAnteriores)` hold now, by key: one query
    // by their keys, so that a rule's products are read a batch at a time, before their UPDATEs.
    using Anteriores = std::unordered_map<std::string, LinhaDiario>;
    static constexpr size_t LoteAnteriores = 500;
    Anteriores pLerAnteriores(const std::vector<std::string>& codigos, size_t inicio);
    // Writes the journal line of a product about to be changed, with the values it holds (from
    // `anteriores`, or read on its own when it is not there) and the date the run writes; the
    // number of lines written (0 for a product gone since the rule's query).
    int32_t registrarNoDiario(Diario& diario, const Anteriores& anteriores,
                              const std::string& codigo, const RegraDaLinha& regra,
                              const std::string& textoLinha, const base::Valor& dataNova);
    // The folder of the journals.
    std::string pastaDoDiario() const;
    // The open database, this workstation and user, now: whose run a journal records.
    OrigemDiario origemDesteBanco() const;
    // The database file to open: "Talvo.mdb" in the start-up folder, else the file chosen last
    // or now in the open-file dialog (whose folder then becomes the start-up folder); a
    // cancelled dialog gives "Talvo.mdb", which the opening then reports missing.
    std::string pLocalDaBase();
    // BASE_Definir of the file; while the file refuses the password, asks for it (the typed
    // one replaces sSenhaConexao). When the user cancels, or the opening fails otherwise, the
    // layer reports the failure and ends the program.
    void pAbrirBase(std::string& local);

    // Every box of the window and of its data layer goes through it.
    CaixaAposGravar caixa_;
    ControlesConverte c_;
    os::Sistema& sistema_;
    motor::DBEngine& motor_;
    bool bProcessando_ = false;
    // When the journal of the running update was last put on the disk (server kind).
    double diarioSincronizadoEm_ = 0;
    bool bRecarregarLista_ = false;
    std::string sPastaAtual_;
    std::string sPastaSistema_;
    std::string sSenhaConexao_;
    // The SQL text of the start-up load.
    std::string sSQL_;
};

// " Versão 11.02.002" for version 11.2.2.
std::string textoVersao(const os::Versao& versao);

}  // namespace atualizador
