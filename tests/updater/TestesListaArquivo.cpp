// Tests of the hidden command that picks the NCM list file.
#include <fstream>

#include "updater/ConverteFixture.h"

namespace {

// Drives imgAbrir_Click with an in-memory dialog, whose callback plays the user while the command
// is running. The fixture starts the window on a one-product database; each test then sets the
// callback, runs the command and looks at the path kept in txtBanco, the boxes or the list. The
// callbacks also move the current folder, so that restoring it can be checked whatever the
// outcome.
class ListaArquivo : public teste::ConverteFixture {
  protected:
    void SetUp() override {
        ConverteFixture::SetUp();
        criarBanco({{"A1", "02011000", std::nullopt, "PICANHA"}});
        iniciar();
        // The button has to be enabled here, or finding it disabled after the command would prove
        // nothing.
        ASSERT_TRUE(h.cmdAtualizar.habilitado());
        outraPasta = pasta / "outra";
        std::filesystem::create_directory(outraPasta);
    }
    std::string criarArquivo(const std::string& nome) {
        const auto caminho = (pasta / nome).string();
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the command reads the file.
        std::ofstream(caminho) << "02011000\n";
        return caminho;
    }
    // The user browses to another folder and picks `nome` (empty: cancels).
    void usuarioEscolhe(const std::string& nome) {
        // nome is captured by value because the callback runs later, inside imgAbrir_Click, when
        // the parameter of usuarioEscolhe no longer exists.
        h.CD.aoMostrar([this, nome](ui::DialogoAbrirArquivoMemoria& d) {
            sistema.definirPastaAtual(outraPasta.string());
            if (!nome.empty()) d.definirNomeArquivo(nome);
        });
    }
    void verificarListaVaziaEPastaRestaurada() {
        EXPECT_EQ(h.lstTabelas.quantidade(), 0);
        EXPECT_FALSE(h.cmdAtualizar.habilitado());
        EXPECT_EQ(sistema.pastaAtual(), pasta.string());
        EXPECT_FALSE(janela->bRecarregarLista());
    }
    std::filesystem::path outraPasta;
};

TEST_F(ListaArquivo, ArquivoEscolhidoFicaGuardadoComOCaminhoCompleto) {
    const auto arquivo = criarArquivo("minha lista.txt");
    usuarioEscolhe(arquivo);
    janela->imgAbrir_Click();
    ASSERT_EQ(h.CD.exibicoes().size(), 1u);
    const auto& exibicao = h.CD.exibicoes()[0];
    EXPECT_EQ(exibicao.titulo, "Indique o local do arquivo com a lista dos NCMs.");
    EXPECT_EQ(exibicao.filtro, "Arquivo TXT |*.txt");
    // With no path kept yet, the name offered is ListaNCM.txt in the starting folder, even though
    // that file does not exist in this test.
    EXPECT_EQ(exibicao.nomeInicial, pasta.string() + "/ListaNCM.txt");
    EXPECT_EQ(h.txtBanco.texto(), arquivo);
    EXPECT_TRUE(h.caixa.mostradas().empty());
    verificarListaVaziaEPastaRestaurada();

    usuarioEscolhe(arquivo);
    janela->imgAbrir_Click();  // the second use offers the path kept
    EXPECT_EQ(h.CD.exibicoes()[1].nomeInicial, arquivo);
}

TEST_F(ListaArquivo, CanceladoSemListaNCMOuArquivoIlegivelEInvalido) {
    const auto preso = criarArquivo("preso.txt");
    sistema.manterAbertoPorOutroProcesso(preso);
    // In order: a cancel with no ListaNCM.txt to fall back on, a file that does not exist, one
    // held open by another process, and a folder in place of a file.
    for (const std::string& escolha :
         {std::string(), (pasta / "falta.txt").string(), preso, outraPasta.string()}) {
        // The box list accumulates, so without this the count of one would fail from the second
        // choice on.
        h.caixa.limpar();
        usuarioEscolhe(escolha);
        janela->imgAbrir_Click();
        ASSERT_EQ(h.caixa.mostradas().size(), 1u) << escolha;
        EXPECT_EQ(h.caixa.mostradas()[0],
                  (ui::Mensagem{"Arquivo Inválido!", ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
        EXPECT_EQ(h.txtBanco.texto(), "");
        verificarListaVaziaEPastaRestaurada();
    }
}

// Cancelling leaves the offered name in place. Since that file exists here, it is accepted as if
// picked, unlike the empty choice in the test above.
TEST_F(ListaArquivo, CanceladoComListaNCMExistenteGuardaONomeInicial) {
    const auto arquivo = criarArquivo("ListaNCM.txt");
    usuarioEscolhe("");
    janela->imgAbrir_Click();
    EXPECT_EQ(h.txtBanco.texto(), arquivo);
    verificarListaVaziaEPastaRestaurada();
}

TEST_F(ListaArquivo, ErroNoDialogoSoRestauraAPasta) {
    h.CD.aoMostrar([this](ui::DialogoAbrirArquivoMemoria&) {
        sistema.definirPastaAtual(outraPasta.string());
        // Thrown after the folder has changed, so the command must restore it on the error path
        // too. Unlike a cancel, this shows no box.
        throw base::Erro(32755, "Falha do diálogo");
    });
    janela->imgAbrir_Click();
    EXPECT_TRUE(h.caixa.mostradas().empty());
    verificarListaVaziaEPastaRestaurada();
}

TEST_F(ListaArquivo, ExecucaoDepoisDoComandoComListaVazia) {
    usuarioEscolhe("");
    janela->imgAbrir_Click();
    h.caixa.limpar();
    consultarSemEncontrar();  // the list is not rebuilt: no run has taken place yet
    EXPECT_EQ(h.lstTabelas.quantidade(), 0);
}

}  // namespace
