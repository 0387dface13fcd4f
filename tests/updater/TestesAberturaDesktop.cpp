// Tests of the way to the database from the desktop: the file chosen in the open-file dialog
// (and remembered) when Talvo.mdb is not in the start-up folder, the password asked in a masked
// field when the file refuses it, and the boxes that follow when the user cancels.
#include <fstream>

#include "updater/ConverteFixture.h"

namespace {

// The database lies in the temporary folder while a subfolder without one serves as the other
// start-up folder, so each test picks its route by setting the current folder before the load.
// Answers to the dialog and to the password question are given as callbacks set before the
// activation, the step that opens the file. A restart replaces the data layer and the window
// logic, but keeps the controls, the controlled system and the engine. Counts of dialogs and boxes
// therefore add up over the starts of one test, and the remembered choice survives in the profile
// folder.
class AberturaDesktop : public teste::ConverteFixture {
  protected:
    std::string inicio;

    // The base SetUp must come first, since it creates pasta. It also leaves pasta as the current
    // folder, so a test that changes nothing finds Talvo.mdb at once and needs no dialog.
    void SetUp() override {
        ConverteFixture::SetUp();
        inicio = (pasta / "inicio").string();
        std::filesystem::create_directory(inicio);
        // The product's NCM is that of the first rule, so a successful load checks row 0. Tests
        // use that mark as proof that the products were read.
        criarBanco({{"1", "02011000", std::nullopt, "PICANHA"}});
    }

    // Returns "" both when the file does not exist and when its first line is empty, because linha
    // then stays as it was created.
    std::string escolhaLembrada() const {
        std::ifstream in(pasta / ".local/state/alterar-cclasstrib/banco-escolhido");
        std::string linha;
        std::getline(in, linha);
        return linha;
    }

    // A fresh window logic (and data layer) started in `onde`, as the next start of the
    // program; the controls keep what they recorded.
    void reiniciarEm(const std::string& onde) {
        dados::LiberarCamadaDados();
        // Assigning the result of make_unique alone would build the new Converte on these controls
        // while the old one still lived, since the old object is destroyed only on assignment.
        janela.reset();
        sistema.definirPastaAtual(onde);
        janela = std::make_unique<atualizador::Converte>(h.controles(), sistema, motor);
    }
};

// Three starts in one test: the file is chosen, then remembered, then passed over for a local one.
// The dialog count must stay at 1 throughout, because the recording controls outlive each restart.
TEST_F(AberturaDesktop, SemBancoNaPastaInicialOArquivoEscolhidoAbreEFicaLembrado) {
    sistema.definirPastaAtual(inicio);
    h.CD.aoMostrar(
        [&](ui::DialogoAbrirArquivoMemoria& d) { d.definirNomeArquivo(caminhoBanco()); });
    iniciar();
    ASSERT_EQ(h.CD.exibicoes().size(), 1u);
    EXPECT_EQ(h.CD.exibicoes()[0].titulo, "Indique o local do arquivo Talvo.mdb.");
    EXPECT_EQ(h.CD.exibicoes()[0].filtro, "Banco de dados do Talvo |*.mdb *.MDB");
    // With nothing remembered, the dialog proposes Talvo.mdb in the start-up folder.
    EXPECT_EQ(h.CD.exibicoes()[0].nomeInicial, inicio + "/Talvo.mdb");
    EXPECT_EQ(h.lstTabelas.quantidade(), 319);
    EXPECT_TRUE(h.lstTabelas.marcada(0));
    // The program works as if started beside the file: its journals go there.
    EXPECT_EQ(janela->sPastaSistema(), pasta.string());
    EXPECT_EQ(sistema.pastaAtual(), pasta.string());
    EXPECT_EQ(escolhaLembrada(), caminhoBanco());
    EXPECT_TRUE(h.caixa.mostradas().empty());

    reiniciarEm(inicio);
    iniciar();
    EXPECT_EQ(h.CD.exibicoes().size(), 1u);  // not shown again
    EXPECT_EQ(h.lstTabelas.quantidade(), 319);
    EXPECT_EQ(janela->sPastaSistema(), pasta.string());

    // A Talvo.mdb in the start-up folder wins over the one remembered, which stays remembered.
    std::filesystem::create_directory(pasta / "outra");
    // The copy keeps the same password, so TALVO_SENHA opens it too and only the choice of folder
    // is under test.
    std::filesystem::copy_file(caminhoBanco(), pasta / "outra" / "Talvo.mdb");
    reiniciarEm((pasta / "outra").string());
    iniciar();
    EXPECT_EQ(h.CD.exibicoes().size(), 1u);
    EXPECT_EQ(janela->sPastaSistema(), (pasta / "outra").string());
    EXPECT_EQ(escolhaLembrada(), caminhoBanco());
}

// A cancelled dialog, or a remembered file that is gone and not chosen again, leaves the opening
// of "Talvo.mdb" in the start-up folder to report it missing, as without the dialog.
TEST_F(AberturaDesktop, DialogoCanceladoSegueParaOErro3024) {
    // No callback is set on the dialog in this test, so it ends without a file name, which counts
    // as a cancel.
    sistema.definirPastaAtual(inicio);
    janela->Form_Load();
    // Form_Load stays outside EXPECT_THROW: the missing file must be reported by the activation,
    // not by the load.
    EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
    ASSERT_EQ(h.CD.exibicoes().size(), 1u);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_NE(ultimaMensagem().texto.find("O programa não encontrou a base de dados. Para "
                                          "instalá-la use o CD original do Talvo. Erro na "
                                          "linha: 310\r\n(Base de dados = Talvo.mdb)"),
              std::string::npos)
        << ultimaMensagem().texto;
    // A cancelled dialog must leave no remembered choice, or the next start would look for a file
    // nobody picked.
    EXPECT_EQ(escolhaLembrada(), "");
    EXPECT_NE(registro().find(" erro 3024\n"), std::string::npos);

    // Nothing has been remembered so far, so the folder may not exist, and ofstream does not
    // create folders.
    std::filesystem::create_directories(pasta / ".local/state/alterar-cclasstrib");
    // The unnamed stream is destroyed at the end of the statement, so the line is on disk before
    // the restart reads it.
    std::ofstream(pasta / ".local/state/alterar-cclasstrib/banco-escolhido")
        << (pasta / "sumiu" / "Talvo.mdb").string() << "\n";
    reiniciarEm(inicio);
    janela->Form_Load();
    EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
    ASSERT_EQ(h.CD.exibicoes().size(), 2u);
    // A remembered path is still proposed when its file is gone, instead of the start-up folder's.
    EXPECT_EQ(h.CD.exibicoes()[1].nomeInicial, (pasta / "sumiu" / "Talvo.mdb").string());
}

// One path through the password questions. In the cases below, digitadas and perguntas have equal
// length, one answer for each question, and the last answer is either the right password or a
// cancel.
struct CasoSenha {
    const char* nome;
    std::optional<std::string> ambiente;                // TALVO_SENHA
    std::vector<std::optional<std::string>> digitadas;  // each answer; nothing = Cancelar
    std::vector<std::string> perguntas;                 // how each question begins
    bool abre;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name on failure; without
// it the struct would be printed as raw bytes.
void PrintTo(const CasoSenha& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class SenhaDesktop : public AberturaDesktop, public ::testing::WithParamInterface<CasoSenha> {};

// The part common to every question. The full text is the case's opening, this, then the file's
// path and "):".
const std::string kDigite = "Digite a senha da base de dados do Talvo (";

TEST_P(SenhaDesktop, PedeASenhaAteAbrirOuOUsuarioCancelar) {
    const CasoSenha& caso = GetParam();
    // Replaces the right password that the base SetUp configured, and must do so before the window
    // loads.
    sistema.definirVariavelAmbiente("TALVO_SENHA", caso.ambiente);
    size_t resposta = 0;
    // Once the answers run out it cancels, so a program that asks too often ends instead of
    // looping, and the question count at the end shows the excess.
    h.dlgSenha.aoPedir([&](const std::string&) -> std::optional<std::string> {
        return resposta < caso.digitadas.size() ? caso.digitadas[resposta++] : std::nullopt;
    });
    janela->Form_Load();
    if (caso.abre) {
        janela->Form_Activate();
        EXPECT_EQ(h.lstTabelas.quantidade(), 319);
        // The connection string holds the password that opened the file, whether it was configured
        // or typed.
        EXPECT_EQ(janela->sSenhaConexao(), std::string(";pwd=") + teste::SenhaTeste);
        EXPECT_TRUE(h.caixa.mostradas().empty());
    } else {
        EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
        ASSERT_EQ(h.caixa.mostradas().size(), 1u);
        EXPECT_EQ(ultimaMensagem(),
                  (ui::Mensagem{"A base de dados do Talvo não se encontra na versão 9! Erro na "
                                "linha: 310",
                                ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
        // The log keeps the engine's own reason behind the box, and no password.
        const std::string log = registro();
        EXPECT_NE(log.find(" erro 3031\n    A base de dados do Talvo não se encontra na versão 9! "
                           "Erro na linha: 310\n"),
                  std::string::npos)
            << log;
        EXPECT_NE(log.find("(3031-Senha inválida.)"), std::string::npos) << log;
        // Cancelled answers hold no text to look for, so they are skipped.
        for (const auto& d : caso.digitadas)
            if (d) {
                EXPECT_EQ(log.find(*d), std::string::npos);
            }
        if (caso.ambiente) {
            EXPECT_EQ(log.find(*caso.ambiente), std::string::npos);
        }
    }
    // This must be an ASSERT, because the loop below indexes the recorded questions by the case's
    // count.
    ASSERT_EQ(h.dlgSenha.perguntas().size(), caso.perguntas.size());
    for (size_t i = 0; i < caso.perguntas.size(); ++i) {
        EXPECT_EQ(h.dlgSenha.perguntas()[i].first, "Senha da base de dados");
        EXPECT_EQ(h.dlgSenha.perguntas()[i].second,
                  caso.perguntas[i] + kDigite + pasta.string() + "/Talvo.mdb):");
    }
}

// The opening tells which password was refused. With ERRADA01 configured, the first question
// begins with this one; after ERRADA02 is typed and refused, the second begins with
// kDigitadaNaoConfere; TESTESEN then opens the file.
const std::string kNaoConfere = "A senha da base de dados não confere. ";
const std::string kDigitadaNaoConfere = "A senha digitada não confere. ";

INSTANTIATE_TEST_SUITE_P(
    Casos, SenhaDesktop,
    ::testing::Values(CasoSenha{"ConfiguradaCertaNaoPergunta", teste::SenhaTeste, {}, {}, true},
                      CasoSenha{
                          "AusenteDigitadaCerta", std::nullopt, {teste::SenhaTeste}, {""}, true},
                      CasoSenha{"ErradaDigitadaErradaDepoisCerta",
                                "ERRADA01",
                                {"ERRADA02", teste::SenhaTeste},
                                {kNaoConfere, kDigitadaNaoConfere},
                                true},
                      CasoSenha{"AusenteCancelada", std::nullopt, {std::nullopt}, {""}, false},
                      CasoSenha{"ErradaDigitadaErradaECancelada",
                                "ERRADA01",
                                {"ERRADA02", std::nullopt},
                                {kNaoConfere, kDigitadaNaoConfere},
                                false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Only Form_Load runs, so the box must work before the database is opened.
TEST_F(AberturaDesktop, SobreMostraVersaoELicencas) {
    janela->Form_Load();
    h.mnu_Sobre.escolher();
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = ultimaMensagem();
    EXPECT_EQ(m.titulo, "Sobre o Alterar cClassTrib");
    EXPECT_EQ(m.icone, ui::Icone::Informacao);
    // rfind from position 0 can match only at the start, so this checks the title and version as a
    // prefix and leaves the rest of the text free.
    EXPECT_EQ(m.texto.rfind("Alterar cClassTrib dos produtos por NCM\r\nVersão 11.02.002\r\n", 0),
              0u)
        << m.texto;
    for (const char* licenca : {"Qt 6 (LGPL 3)", "SQLite (domínio público)", "libsodium (ISC)",
                                "libmdb (LGPL 2 ou posterior)", "unixODBC (LGPL 2.1)"})
        EXPECT_NE(m.texto.find(licenca), std::string::npos) << licenca;
}

TEST_F(AberturaDesktop, ManualEMenuPeloTeclado) {
    iniciar();
    h.mnu_Manual.escolher();
    ASSERT_EQ(h.visorManual.exibicoes().size(), 1u);
    EXPECT_EQ(h.visorManual.exibicoes()[0].titulo, "Manual do Alterar cClassTrib");
    const std::string& manual = h.visorManual.exibicoes()[0].markdown;
    for (const char* assunto :
         {"3024", "versão 9", "3050", "3027", "ocupada", "Desfazer", "Exportar", "TALVO_SENHA"})
        EXPECT_NE(manual.find(assunto), std::string::npos) << assunto;

    // The callback plays the user's choice while the menu is open, so it must be set before the
    // keyboard call that shows it.
    h.mnuMenu.aoMostrar([&] { h.mnu_Desmarcar_Todos.escolher(); });
    janela->lstTabelas_MenuTeclado();
    EXPECT_EQ(h.mnuMenu.vezesJuntoAoFoco(), 1);
    // Row 0 was checked by the load, so finding it clear proves that the menu item ran; with no
    // row left checked, the update button goes off too.
    EXPECT_FALSE(h.lstTabelas.marcada(0));
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
}

}  // namespace
