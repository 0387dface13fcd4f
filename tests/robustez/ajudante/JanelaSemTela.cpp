// janela_sem_tela: the program's window run without a screen, as a user would run it, for the
// tests that kill, starve or watch it. In the current folder (which holds Talvo.mdb, with the
// password in TALVO_SENHA) it loads, checks every rule and runs "Atualizar" (argument
// "atualizar", answering Sim to the disclaimer) or "Consultar" (argument "consultar"), then
// unloads. With "migrar" it opens Talvo.mdb through the data layer with the password migration
// (the older passwords in TALVO_SENHA_ANTERIOR_1 and _2, the version converter in Dlls/), writes
// "ABERTO" and ends. Every message box is written to standard output as "MENSAGEM", its text and
// "FIM" (each on its own line), and before the unload "ESCRITAS n" and "BYTES n" (the writes made
// through SQLite and the bytes they wrote).
// The clock stands at 18/12/2026 10:00 so that the dates written are known.
//
// Settings for the faults: ROBUSTEZ_MATAR_NA_ESCRITA=n (the process kills itself with SIGKILL
// just before its n-th write) and ROBUSTEZ_BYTES_ATE_DISCO_CHEIO=n (writes fail with
// SQLITE_FULL once n bytes were written), ROBUSTEZ_SUMIR_APOS_GRAVACAO=n (right after the n-th
// commit the database file is renamed to ROBUSTEZ_SUMIR_PARA, or deleted when that is unset).
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "base/Datas.h"
#include "data/CamadaDados.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/os/SistemaLinux.h"
#include "robustez/ajudante/VfsFalhas.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

namespace {

int64_t numeroDoAmbiente(const char* nome, int64_t seAusente) {
    const char* valor = std::getenv(nome);
    return valor ? std::strtoll(valor, nullptr, 10) : seAusente;
}

class SistemaDataFixa : public os::SistemaLinux {
  public:
    SistemaDataFixa() : os::SistemaLinux(os::informacaoAlterarCClassTrib()) {}
    base::DataSerial agora() const override {
        return base::DataSerial{base::DateSerial(2026, 12, 18) + base::TimeSerial(10, 0, 0)};
    }
};

// The boxes answered as the user of these tests does (Sim to the disclaimer, each box's
// default otherwise), and written out.
class CaixaEscrita : public ui::CaixaMensagemRoteirizada {
  public:
    ui::Resposta mostrar(const ui::Mensagem& mensagem) override {
        std::cout << "MENSAGEM\n" << mensagem.texto << "\nFIM" << std::endl;
        if (mensagem.botoes == ui::Botoes::SimNao) return ui::Resposta::Sim;
        return ui::CaixaMensagemRoteirizada::mostrar(mensagem);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo != "atualizar" && modo != "consultar" && modo != "migrar") {
        std::cerr << "uso: janela_sem_tela atualizar|consultar|migrar" << std::endl;
        return 2;
    }
    const char* sumirPara = std::getenv("ROBUSTEZ_SUMIR_PARA");
    robustez::instalarVfsFalhas({numeroDoAmbiente("ROBUSTEZ_MATAR_NA_ESCRITA", 0),
                                 numeroDoAmbiente("ROBUSTEZ_BYTES_ATE_DISCO_CHEIO", -1),
                                 numeroDoAmbiente("ROBUSTEZ_SUMIR_APOS_GRAVACAO", 0),
                                 sumirPara ? sumirPara : ""});
    SistemaDataFixa sistema;
    motor::DBEngine& motor = motor::DBEngine::Padrao();
    motor.DefinirRegional(sistema.regional());

    atualizador::JanelaHeadless h;
    CaixaEscrita caixa;
    const atualizador::ControlesConverte controles = h.controles({.caixa = &caixa});
    if (modo == "migrar") {
        dados::InstalarCamadaDados({sistema, caixa, motor, sistema.pastaAtual(), ""});
        std::string local = "Talvo.mdb";
        const std::string senha =
            ";pwd=" +
            motor::odbc::ValorConexao(sistema.variavelAmbiente("TALVO_SENHA").value_or(""));
        dados::CamadaDados()->BASE_Definir(local, senha, false, true, false, true, false, false);
        std::cout << "ABERTO" << std::endl;
        dados::LiberarCamadaDados();
        return 0;
    }
    atualizador::Converte janela(controles, sistema, motor);
    janela.Form_Load();
    janela.Form_Activate();
    h.mnu_Marcar_Todos.escolher();
    if (modo == "atualizar")
        h.cmdAtualizar.clicar();
    else
        h.cmdConsultar.clicar();
    std::cout << "ESCRITAS " << robustez::escritasFeitas() << "\nBYTES "
              << robustez::bytesEscritos() << std::endl;
    janela.Form_Unload();
}
