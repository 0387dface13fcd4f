// Connect-string values, file names, the per-program temp folder and the lock-file name.
#include <gtest/gtest.h>

#include "NomeCaso.h"
#include "data/connection/TextosConexao.h"

namespace {

using dados::NomeArquivoBloqueio;
using dados::NomeArquivoDoCaminho;
using dados::PastaTemporariaPrograma;
using dados::pRetornaValorConexao;

TEST(pRetornaValorConexao, CadaChaveComSeuValorEAUltimaAteOFim) {
    const std::string c = "ODBC;SERVER=srv01;UID=talvo;DATABASE=LOJA;PWD=s3nh@";
    EXPECT_EQ(pRetornaValorConexao(c, "SERVER="), "srv01");
    EXPECT_EQ(pRetornaValorConexao(c, "UID="), "talvo");
    EXPECT_EQ(pRetornaValorConexao(c, "DATABASE="), "LOJA");
    EXPECT_EQ(pRetornaValorConexao(c, "PWD="), "s3nh@");
}

TEST(pRetornaValorConexao, ChaveEmOutraCaixaNaoEEncontrada) {
    EXPECT_EQ(pRetornaValorConexao("ODBC;Server=srv01;UID=u", "SERVER="), "");
    EXPECT_EQ(pRetornaValorConexao("", "UID="), "");
}

TEST(pRetornaValorConexao, ChaveDentroDeOutraMaisLongaEEncontradaAli) {
    EXPECT_EQ(pRetornaValorConexao("ODBC;APPUID=app;UID=talvo", "UID="), "app");
}

TEST(NomeArquivoDoCaminho, ParteDoNome) {
    EXPECT_EQ(NomeArquivoDoCaminho("Talvo.mdb"), "Talvo.mdb");
    EXPECT_EQ(NomeArquivoDoCaminho("/srv/loja/dados/Talvo.mdb"), "Talvo.mdb");
    EXPECT_EQ(NomeArquivoDoCaminho("/srv/loja/"), "");
    EXPECT_EQ(NomeArquivoDoCaminho("pasta\\Talvo.mdb"), "pasta\\Talvo.mdb");
}

struct CasoPasta {
    const char* titulo;
    const char* executavel;
    const char* pasta;
};

void PrintTo(const CasoPasta& caso, std::ostream* saida) {
    *saida << "título \"" << caso.titulo << "\", executável \"" << caso.executavel << "\" -> \""
           << caso.pasta << "\"";
}

class PastaTemporaria : public testing::TestWithParam<CasoPasta> {};

TEST_P(PastaTemporaria, PrimeiraRegraQueValeGanha) {
    const CasoPasta& c = GetParam();
    EXPECT_EQ(PastaTemporariaPrograma("/home/loja", c.titulo, c.executavel), c.pasta);
}

INSTANTIATE_TEST_SUITE_P(
    Regras, PastaTemporaria,
    testing::Values(CasoPasta{"Vireo Gestão", "QVR", "/home/loja/Temp/Halbek/"},
                    CasoPasta{"Sistema vireo", "Outro", "/home/loja/Temp/Halbek/"},
                    CasoPasta{"Qualquer", "qvr", "/home/loja/Temp/QVR/"},
                    CasoPasta{"Qualquer", "Talvo", "/home/loja/Temp/"},
                    CasoPasta{"Alterar cClassTrib", "AlterarCClassTrib",
                              "/home/loja/Temp/AlterarCClassTrib/"}),
    [](const auto& info) {
        return teste::nomeCaso(std::string(info.param.titulo) + "_" + info.param.executavel,
                               info.index);
    });

TEST(NomeArquivoBloqueio, MaiusculasComLdb) {
    EXPECT_EQ(NomeArquivoBloqueio("Talvo.mdb"), "TALVO.LDB");
    EXPECT_EQ(NomeArquivoBloqueio("talvo.MDB"), "TALVO.LDB");
    EXPECT_EQ(NomeArquivoBloqueio("Talvo.dat"), "TALVO.DAT");
}

}  // namespace
