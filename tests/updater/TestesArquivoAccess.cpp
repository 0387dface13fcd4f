// The program started on a real Access file as Talvo.mdb: it reads it, changes nothing, and
// ends with the start-up's own message for a file without the Talvo tables.
#include <filesystem>

#include "ArquivosJet.h"
#include "NomeCaso.h"
#include "platform/os/Apoio.h"
#include "updater/ConverteFixture.h"

namespace {

using teste::ConverteFixture;

struct CasoAccess {
    const char* arquivo;
    bool jet4;
    const char* senhaDoArquivo;  // "" for none; the program's is teste::SenhaTeste
    ui::Mensagem esperada;
};

void PrintTo(const CasoAccess& c, std::ostream* saida) {
    *saida << c.arquivo << (*c.senhaDoArquivo ? std::string(" com senha ") + c.senhaDoArquivo : "");
}

const ui::Mensagem semTabelaConfig{
    "Erro 3078 - A tabela ou consulta 'TABELA_CONFIG' não foi encontrada.", ui::Icone::Erro,
    ui::Botoes::OK, 1, ""};

const CasoAccess casos[] = {
    {"testV1997.mdb", false, "", semTabelaConfig},
    {"testV2000.mdb", true, "", semTabelaConfig},
    {"indexTestV2000.mdb", true, "", semTabelaConfig},
    {"testV1997.mdb", false, teste::SenhaTeste, semTabelaConfig},
    {"testV2000.mdb", true, teste::SenhaTeste, semTabelaConfig},
    {"testV2000.mdb",
     true,
     "OUTRA",
     {"A base de dados do Talvo não se encontra na versão 9! Erro na linha: 310", ui::Icone::Erro,
      ui::Botoes::OK, 1, ""}},
};

class ProgramaNoAccess : public ConverteFixture,
                         public ::testing::WithParamInterface<CasoAccess> {};

TEST_P(ProgramaNoAccess, ChegaAMensagemDaCargaSemMudarOArquivo) {
    std::string bytes = ::teste::ler(teste::pastaJet + "/" + GetParam().arquivo);
    if (*GetParam().senhaDoArquivo)
        teste::gravarSenhaJet(bytes, GetParam().jet4, GetParam().senhaDoArquivo);
    ::teste::escrever(caminhoBanco(), bytes);
    // The profile elsewhere, so that the folder of the file shows only what is put beside it.
    ::teste::PastaTemporaria perfil;
    sistema.definirPastaPerfil(perfil.caminho());
    janela->Form_Load();
    EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
    EXPECT_EQ(ultimaMensagem(), GetParam().esperada);
    EXPECT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(h.lstTabelas.quantidade(), 0);
    dados::LiberarCamadaDados();
    EXPECT_TRUE(::teste::ler(caminhoBanco()) == bytes);
    // Nothing beside it: the lock file went with the close.
    EXPECT_EQ(::teste::nomesEm(pasta.string()), "Talvo.mdb");
}

INSTANTIATE_TEST_SUITE_P(Jet, ProgramaNoAccess, ::testing::ValuesIn(casos), [](const auto& info) {
    return teste::nomeCaso(std::string(info.param.arquivo) + info.param.senhaDoArquivo, info.index);
});

}  // namespace
