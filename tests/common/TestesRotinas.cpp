// Tests of Rotinas on real temporary folders, with the clock and file locks in the test's hands.
#include "common/Rotinas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NomeCaso.h"
#include "base/Erro.h"
#include "platform/os/Apoio.h"
#include "platform/os/SistemaControlado.h"

namespace {

using teste::escrever;
using teste::existe;
using teste::ler;
using teste::nomesEm;
using teste::numeroDoErro;

class RotinasTest : public ::testing::Test {
  protected:
    teste::PastaTemporaria pasta;
    os::SistemaControlado sistema;
    comum::Rotinas rotinas{sistema};
};

struct CasoExistencia {
    std::string nome;
    std::string caminho;  // inside the folder; "" is the empty path itself
    bool arquivo;
    bool diretorio;
};

void PrintTo(const CasoExistencia& caso, std::ostream* saida) {
    *saida << caso.nome << " (\"" << caso.caminho << "\"" << (caso.arquivo ? ", arquivo" : "")
           << (caso.diretorio ? ", diretório" : "") << ")";
}

class Existencia : public RotinasTest, public ::testing::WithParamInterface<CasoExistencia> {};

TEST_P(Existencia, UmaPastaNaoEArquivoEUmArquivoNaoEPasta) {
    escrever(pasta / "arquivo.txt", "x");
    std::filesystem::create_directory(pasta / "pasta");
    const auto& caso = GetParam();
    const std::string caminho = caso.caminho.empty() ? "" : pasta / caso.caminho;
    EXPECT_EQ(rotinas.ExisteArquivo(caminho), caso.arquivo);
    EXPECT_EQ(rotinas.ExisteDiretorio(caminho), caso.diretorio);
}

INSTANTIATE_TEST_SUITE_P(Casos, Existencia,
                         ::testing::Values(CasoExistencia{"Arquivo", "arquivo.txt", true, false},
                                           CasoExistencia{"Pasta", "pasta", false, true},
                                           CasoExistencia{"PastaComBarra", "pasta/", false, true},
                                           CasoExistencia{"Falta", "falta", false, false},
                                           CasoExistencia{"PastaQueFalta", "nada/x", false, false},
                                           CasoExistencia{"Vazio", "", false, false}),
                         [](const auto& caso) { return caso.param.nome; });

TEST_F(RotinasTest, ExisteArquivoDeixaOsEventosRodarAntesDeOlhar) {
    escrever(pasta / "arquivo", "x");
    bool existiaQuandoOsEventosRodaram = true;
    // A pending event removes the file: the test must see it gone.
    sistema.definirProcessadorEventos([&] {
        existiaQuandoOsEventosRodaram = existe(pasta / "arquivo");
        std::filesystem::remove(pasta / "arquivo");
    });
    EXPECT_FALSE(rotinas.ExisteArquivo(pasta / "arquivo"));
    EXPECT_TRUE(existiaQuandoOsEventosRodaram);
    EXPECT_EQ(sistema.vezesProcessarEventos(), 1);
}

TEST_F(RotinasTest, ArquivoPresoPorOutroProcessoContaComoAusenteENaoEApagado) {
    escrever(pasta / "preso.mdb", "dados");
    sistema.manterAbertoPorOutroProcesso(pasta / "preso.mdb");
    sistema.definirAvancoPorLeitura(1);

    EXPECT_FALSE(rotinas.ExisteArquivo(pasta / "preso.mdb"));
    rotinas.ApagarArquivo(pasta / "preso.mdb");

    EXPECT_EQ(ler(pasta / "preso.mdb"), "dados");
    // One look at the file, no attempt to delete it: two readings of the clock, two event runs
    // (one per ExisteArquivo).
    EXPECT_EQ(sistema.segundosMonotonicos(), 2);
    EXPECT_EQ(sistema.vezesProcessarEventos(), 2);
}

TEST_F(RotinasTest, ApagarArquivoApagaEDeixaOsEventosRodar) {
    escrever(pasta / "velho.txt", "x");
    std::string visto;
    sistema.definirProcessadorEventos(
        [&] { visto += existe(pasta / "velho.txt") ? "existe " : "apagado "; });
    rotinas.ApagarArquivo(pasta / "velho.txt");
    EXPECT_FALSE(existe(pasta / "velho.txt"));
    // ExisteArquivo's run, the run before deleting, then ExisteArquivo's run after it.
    EXPECT_EQ(visto, "existe existe apagado ");
}

TEST_F(RotinasTest, ApagarArquivoDesisteDepoisDeDezSegundosSeAExclusaoERecusada) {
    escrever(pasta / "somente-leitura.mdb", "dados");
    sistema.recusarExclusao(pasta / "somente-leitura.mdb");
    sistema.definirSegundosMonotonicos(500);
    sistema.definirAvancoPorLeitura(0.5);

    rotinas.ApagarArquivo(pasta / "somente-leitura.mdb");

    EXPECT_EQ(ler(pasta / "somente-leitura.mdb"), "dados");
    const double fim = sistema.segundosMonotonicos() - 0.5;  // the reading that ended the loop
    EXPECT_GE(fim, 510);
    EXPECT_LT(fim, 511);
    // 19 attempts, each with its own look at the file and the run before deleting.
    EXPECT_EQ(sistema.vezesProcessarEventos(), 2 * 19);
}

TEST_F(RotinasTest, ApagarArquivoDeNadaNaoFalha) {
    rotinas.ApagarArquivo(pasta / "falta");
    rotinas.ApagarArquivo(pasta.caminho());
    rotinas.ApagarArquivo("");
    EXPECT_TRUE(std::filesystem::is_directory(pasta.caminho()));
}

TEST_F(RotinasTest, CriarDiretorio) {
    rotinas.CriarDiretorio(pasta / "Temp");
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "Temp"));

    escrever(pasta / "Temp/dentro", "x");
    rotinas.CriarDiretorio(pasta / "Temp");  // exists: nothing happens
    EXPECT_EQ(ler(pasta / "Temp/dentro"), "x");

    EXPECT_EQ(numeroDoErro([&] { rotinas.CriarDiretorio(pasta / "falta/Temp"); }), 76);
    EXPECT_THROW(rotinas.CriarDiretorio(pasta / "Temp/dentro"), base::Erro);  // a file is there
    EXPECT_THROW(rotinas.CriarDiretorio(""), base::Erro);
}

TEST_F(RotinasTest, CopiarArquivoMovendoDeixaSoODestino) {
    escrever(pasta / "origem.mdb", "base");
    escrever(pasta / "destino.mdb", "antiga");
    rotinas.CopiarArquivo(pasta / "origem.mdb", pasta / "destino.mdb", true);
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino.mdb");
    EXPECT_EQ(ler(pasta / "destino.mdb"), "base");
}

TEST_F(RotinasTest, CopiarArquivoSemMoverDeixaOsDois) {
    escrever(pasta / "origem.mdb", "base");
    rotinas.CopiarArquivo(pasta / "origem.mdb", pasta / "destino.mdb", false);
    EXPECT_EQ(ler(pasta / "origem.mdb"), "base");
    EXPECT_EQ(ler(pasta / "destino.mdb"), "base");
}

TEST_F(RotinasTest, CopiarArquivoSemOrigemNaoMudaNada) {
    escrever(pasta / "destino.mdb", "antiga");
    std::filesystem::create_directory(pasta / "pasta");
    rotinas.CopiarArquivo(pasta / "falta.mdb", pasta / "destino.mdb", true);
    rotinas.CopiarArquivo("", pasta / "destino.mdb", false);
    rotinas.CopiarArquivo(pasta / "pasta", pasta / "destino.mdb", true);  // a folder is no file
    EXPECT_EQ(ler(pasta / "destino.mdb"), "antiga");
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino.mdb pasta");
}

TEST_F(RotinasTest, CopiarArquivoQueFalhaNaoApagaAOrigem) {
    escrever(pasta / "origem.mdb", "base");
    EXPECT_EQ(numeroDoErro([&] {
                  rotinas.CopiarArquivo(pasta / "origem.mdb", pasta / "falta/destino.mdb", true);
              }),
              76);
    EXPECT_EQ(ler(pasta / "origem.mdb"), "base");
}

TEST_F(RotinasTest, CopiarOuRenomearUmArquivoSobreSiMesmoNaoOPerde) {
    escrever(pasta / "Talvo.mdb", "dados");
    rotinas.CopiarArquivo(pasta / "Talvo.mdb", pasta.caminho() + "/./Talvo.mdb", true);
    rotinas.RenomearArquivo(pasta / "Talvo.mdb", pasta / "Talvo.mdb");
    std::filesystem::create_directory_symlink(pasta.caminho(), pasta / "elo");
    rotinas.CopiarArquivo(pasta / "Talvo.mdb", pasta / "elo/Talvo.mdb", true);
    rotinas.RenomearArquivo(pasta / "elo/Talvo.mdb", pasta / "Talvo.mdb");
    EXPECT_EQ(ler(pasta / "Talvo.mdb"), "dados");
}

// A link to the source is a name of its own: it is deleted as any target is, and the source
// then goes where the link stood.
TEST_F(RotinasTest, MoverOuRenomearSobreUmEloDaOrigemDeixaSoODestino) {
    for (const bool simbolico : {false, true}) {
        for (const bool renomear : {false, true}) {
            SCOPED_TRACE(std::string(simbolico ? "elo simbólico" : "elo físico") +
                         (renomear ? ", RenomearArquivo" : ", CopiarArquivo movendo"));
            escrever(pasta / "origem.mdb", "dados");
            if (simbolico) {
                std::filesystem::create_symlink(pasta / "origem.mdb", pasta / "destino.mdb");
            } else {
                std::filesystem::create_hard_link(pasta / "origem.mdb", pasta / "destino.mdb");
            }
            if (renomear) {
                rotinas.RenomearArquivo(pasta / "origem.mdb", pasta / "destino.mdb");
            } else {
                rotinas.CopiarArquivo(pasta / "origem.mdb", pasta / "destino.mdb", true);
            }
            EXPECT_EQ(nomesEm(pasta.caminho()), "destino.mdb");
            EXPECT_FALSE(std::filesystem::is_symlink(pasta / "destino.mdb"));
            EXPECT_EQ(ler(pasta / "destino.mdb"), "dados");
            std::filesystem::remove(pasta / "destino.mdb");
        }
    }
}

TEST_F(RotinasTest, RenomearArquivoSubstituiODestino) {
    std::filesystem::create_directory(pasta / "outra");
    escrever(pasta / "origem", "novo");
    escrever(pasta / "outra/destino", "antigo");
    rotinas.RenomearArquivo(pasta / "origem", pasta / "outra/destino");
    EXPECT_FALSE(existe(pasta / "origem"));
    EXPECT_EQ(ler(pasta / "outra/destino"), "novo");
}

TEST_F(RotinasTest, RenomearArquivoSemOrigemNaoMudaNada) {
    escrever(pasta / "destino", "antigo");
    rotinas.RenomearArquivo(pasta / "falta", pasta / "destino");
    rotinas.RenomearArquivo("", pasta / "destino");
    rotinas.RenomearArquivo(pasta / "falta", "");
    std::filesystem::create_directory(pasta / "pasta");
    rotinas.RenomearArquivo(pasta / "pasta", pasta / "destino");  // a folder is no file
    EXPECT_EQ(ler(pasta / "destino"), "antigo");
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino pasta");
}

TEST_F(RotinasTest, RenomearArquivoSobreDestinoQueNaoSeApagaPassaOErro) {
    escrever(pasta / "origem", "novo");
    escrever(pasta / "destino", "antigo");
    sistema.recusarExclusao(pasta / "destino");
    sistema.definirAvancoPorLeitura(1);
    EXPECT_EQ(numeroDoErro([&] { rotinas.RenomearArquivo(pasta / "origem", pasta / "destino"); }),
              58);
    EXPECT_EQ(ler(pasta / "origem"), "novo");
    EXPECT_EQ(ler(pasta / "destino"), "antigo");
}

struct CasoNumeros {
    std::string texto;
    std::string digitos;
};

void PrintTo(const CasoNumeros& caso, std::ostream* saida) {
    *saida << "\"" << caso.texto << "\" -> \"" << caso.digitos << "\"";
}

class SomenteNumeros : public ::testing::TestWithParam<CasoNumeros> {};

TEST_P(SomenteNumeros, GuardaOsDigitosNaOrdem) {
    EXPECT_EQ(comum::Rotinas::SomenteNumeros(GetParam().texto), GetParam().digitos);
}

INSTANTIATE_TEST_SUITE_P(Casos, SomenteNumeros,
                         ::testing::Values(CasoNumeros{"12.345-67", "1234567"},
                                           CasoNumeros{"   ", ""}, CasoNumeros{"", ""},
                                           CasoNumeros{" 0 1 ", "01"},
                                           CasoNumeros{"CNPJ 12.345.678/0001-90", "12345678000190"},
                                           CasoNumeros{"ação²³", ""}),
                         [](const auto& info) {
                             return teste::nomeCaso(info.param.texto, info.index);
                         });

}  // namespace
