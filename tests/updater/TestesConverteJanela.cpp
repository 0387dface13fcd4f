// Tests of the window's load, button rule, list and menu handlers through the headless toolkit.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "updater/Converte.h"
#include "updater/JanelaHeadless.h"

namespace {

using atualizador::Converte;

// A list whose check marks can be made to fail, for the handlers' error messages.
class ListaQueFalha : public ui::ListaMarcavelMemoria {
  public:
    // Off at first, so a test can fill the list normally and switch the failure on afterwards;
    // both overrides read it at each call.
    bool falhar = false;
    bool marcada(int linha) const override {
        if (falhar) throw base::Erro(381, "Índice inválido");
        return ListaMarcavelMemoria::marcada(linha);
    }
    void marcar(int linha, bool m) override {
        // Thrown before the base class is reached, so a failed call leaves the mark as it was.
        if (falhar) throw base::Erro(381, "Índice inválido");
        ListaMarcavelMemoria::marcar(linha, m);
    }
};

// GoogleTest builds a new fixture for each test, so marks, message boxes and settings don't carry
// over. SetUp builds the window without loading it; each test calls the handlers it needs.
class ConverteJanela : public ::testing::Test {
  protected:
    os::SistemaControlado sistema;
    motor::DBEngine motor;
    atualizador::JanelaHeadless h;
    ListaQueFalha lista;
    // Declared last and so destroyed first, while the list and controls it was given still exist.
    std::unique_ptr<Converte> janela;

    void SetUp() override {
        janela = std::make_unique<Converte>(h.controles({.lista = &lista}), sistema, motor);
    }
    // Runs before the members are destroyed, so the data layer is released while the engine and
    // the window are still alive.
    void TearDown() override { dados::LiberarCamadaDados(); }
};

TEST_F(ConverteJanela, CarregarDefineAsConfiguracoesEAVersao) {
    // The process id keeps test processes running at the same time out of each other's folder.
    auto pasta = std::filesystem::temp_directory_path() / ("converte-" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    sistema.definirPastaAtual(pasta.string());
    sistema.definirVariavelAmbiente("TALVO_SENHA", "ABCDEFGH");
    sistema.definirPrograma({"Alterar cClassTrib", "AlterarCClassTrib", {11, 2, 2}});
    janela->Form_Load();
    EXPECT_EQ(janela->sPastaAtual(), sistema.pastaAtual());
    EXPECT_EQ(janela->sPastaSistema(), janela->sPastaAtual());
    EXPECT_EQ(janela->sSenhaConexao(), ";pwd=ABCDEFGH");
    // The minor number is padded to two digits and the last to three: {11, 2, 2} gives 11.02.002.
    EXPECT_EQ(h.lbVersao.texto(), " Versão 11.02.002");
    EXPECT_FALSE(janela->bProcessando());
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.caixa.mostradas().empty());
    std::filesystem::remove_all(pasta);
}

TEST_F(ConverteJanela, NaRaizAPastaAtualFicaVaziaESemSenhaSoOPrefixo) {
    sistema.definirPastaAtual("/");
    // nullopt stands for a variable that isn't set; the connection text then keeps its prefix with
    // nothing after it.
    sistema.definirVariavelAmbiente("TALVO_SENHA", std::nullopt);
    sistema.definirPrograma({"Alterar cClassTrib", "AlterarCClassTrib", {3, 14, 7}});
    janela->Form_Load();
    EXPECT_EQ(janela->sPastaAtual(), "");
    EXPECT_EQ(janela->sPastaSistema(), "");
    EXPECT_EQ(janela->sSenhaConexao(), ";pwd=");
    EXPECT_EQ(h.lbVersao.texto(), " Versão 3.14.007");
}

TEST_F(ConverteJanela, CarregaLista319LinhasSemMarcasMesmoDuasVezes) {
    janela->pCarregaLista();
    // The second load must replace the rows; appending them would give 638.
    janela->pCarregaLista();
    ASSERT_EQ(lista.quantidade(), 319);
    EXPECT_EQ(lista.marcadas(), 0);
    EXPECT_EQ(lista.linhaAtual(), -1);
    // Filling the list must not notify mark changes, even when it is loaded twice.
    EXPECT_EQ(lista.notificacoes(), 0);
    EXPECT_EQ(lista.texto(0), "02011000 -> 200003");
    EXPECT_EQ(lista.texto(318), "96190000 -> 200035 | FR, FRALDA");
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
}

TEST_F(ConverteJanela, MarcasDoUsuarioEMenuReavaliamOBotao) {
    janela->pCarregaLista();
    lista.clicarMarca(5);
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
    // Row 5 held the only mark, so clicking it again leaves none and the button goes off.
    lista.clicarMarca(5);
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    h.mnu_Marcar_Todos.escolher();
    EXPECT_EQ(lista.marcadas(), 319);
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
    h.mnu_Desmarcar_Todos.escolher();
    EXPECT_EQ(lista.marcadas(), 0);
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    lista.marcar(318, true);  // a change by the program is notified as well
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
    // Row 318 is still marked here, so clearing the list has to re-evaluate the button as well as
    // remove the rows.
    janela->pLimparLista();
    EXPECT_EQ(lista.quantidade(), 0);
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
}

TEST_F(ConverteJanela, BotaoDireitoAbreOMenuSemMudarMarcas) {
    janela->pCarregaLista();
    // A mark set beforehand exposes a handler that clears marks as well as one that adds them.
    lista.marcar(3, true);
    lista.pressionarMouse(ui::BotaoMouse::Esquerdo);
    lista.pressionarMouse(ui::BotaoMouse::Meio);
    EXPECT_EQ(h.mnuMenu.vezesMostrado(), 0);
    lista.pressionarMouse(ui::BotaoMouse::Direito);
    EXPECT_EQ(h.mnuMenu.vezesMostrado(), 1);
    EXPECT_EQ(lista.marcadas(), 1);
    EXPECT_TRUE(lista.marcada(3));
}

TEST_F(ConverteJanela, ErrosDosManipuladoresEmCaixaOKSemIcone) {
    // Filled while marks still work, so the menu handlers have rows to act on when the failure
    // starts.
    janela->pCarregaLista();
    lista.falhar = true;
    struct Caso {
        std::function<void()> acao;
        const char* rotina;
    };
    const Caso casos[] = {
        {[&] { janela->pHabilitarBotao(); }, "Converte.pHabilitarBotao"},
        {[&] { h.mnu_Marcar_Todos.escolher(); }, "Converte.mnu_Marcar_Todos_Click"},
        {[&] { h.mnu_Desmarcar_Todos.escolher(); }, "Converte.mnu_Desmarcar_Todos_Click"},
    };
    for (const auto& c : casos) {
        h.caixa.limpar();
        c.acao();
        // Exactly one box: the first failing row must end the handler, not show a message for each
        // of the 319 rows.
        ASSERT_EQ(h.caixa.mostradas().size(), 1u) << c.rotina;
        const ui::Mensagem esperada{
            std::string("Ocorreu o erro 381 - Índice inválido\r\n") + c.rotina, ui::Icone::Nenhum,
            ui::Botoes::OK, 1, ""};
        EXPECT_EQ(h.caixa.mostradas()[0], esperada);
    }
}

TEST_F(ConverteJanela, ErroAoAbrirOMenuNomeiaOManipuladorDoMouse) {
    // The error starts inside the menu's display and must be caught by the mouse handler that
    // opened it; the list can stay empty.
    h.mnuMenu.aoMostrar([] { throw base::Erro(5, "Falhou"); });
    lista.pressionarMouse(ui::BotaoMouse::Direito);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    // This text has a space before the routine's name, unlike the messages in the test above.
    EXPECT_EQ(h.caixa.mostradas()[0].texto,
              "Ocorreu o erro 5 - Falhou\r\n Converte.lstTabelas_MouseDown");
}

}  // namespace
