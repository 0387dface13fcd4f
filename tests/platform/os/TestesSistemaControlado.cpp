// Tests of SistemaControlado: what a test sets is what the program sees.
#include "platform/os/SistemaControlado.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/os/Apoio.h"

namespace {

using teste::escrever;
using teste::existe;
using teste::ler;
using teste::numeroDoErro;

TEST(SistemaControlado, RelogioParadoQueAvancaPorLeitura) {
    os::SistemaControlado sistema;
    EXPECT_EQ(sistema.segundosMonotonicos(), 0);
    EXPECT_EQ(sistema.segundosMonotonicos(), 0);
    sistema.definirSegundosMonotonicos(100);
    sistema.definirAvancoPorLeitura(2.5);
    EXPECT_EQ(sistema.segundosMonotonicos(), 100);
    EXPECT_EQ(sistema.segundosMonotonicos(), 102.5);
    EXPECT_EQ(sistema.segundosMonotonicos(), 105);
}

TEST(SistemaControlado, HoraDoDiaFixa) {
    os::SistemaControlado sistema;
    EXPECT_DOUBLE_EQ(sistema.agora().dias, 46374 + 10.0 / 24);  // 18/12/2026 10:00:00
    sistema.definirAgora({45000.25});
    EXPECT_EQ(sistema.agora().dias, 45000.25);
}

TEST(SistemaControlado, RndDadoPeloTesteEDepoisODoRuntime) {
    os::SistemaControlado sistema;
    sistema.definirValoresRnd({0.1f, 0.99f});
    EXPECT_EQ(sistema.rnd(), 0.1f);
    EXPECT_EQ(sistema.rnd(), 0.99f);
    EXPECT_FLOAT_EQ(sistema.rnd(), 0.7055475f);
}

TEST(SistemaControlado, PerfilAmbienteRegionalEPrograma) {
    os::SistemaControlado sistema;
    sistema.definirPastaPerfil("/perfil/maria/");
    sistema.definirVariavelAmbiente("TALVO_SENHA", "segredo1");
    sistema.definirVariavelAmbiente("HOME", std::nullopt);
    base::Regional americano{".", ",", "/", base::OrdemData::MesDiaAno};
    sistema.definirRegional(americano);
    sistema.definirPrograma({"Vireo Halbek", "QVR", {1, 2, 3}});

    EXPECT_EQ(sistema.pastaPerfil(), "/perfil/maria");
    EXPECT_EQ(sistema.variavelAmbiente("USERPROFILE"), "/perfil/maria/");
    EXPECT_EQ(sistema.variavelAmbiente("TALVO_SENHA"), "segredo1");
    EXPECT_EQ(sistema.variavelAmbiente("HOME"), std::nullopt);
    EXPECT_EQ(sistema.regional().separadorDecimal, ".");
    EXPECT_EQ(sistema.tituloAplicacao(), "Vireo Halbek");
    EXPECT_EQ(sistema.nomeExecutavel(), "QVR");
    EXPECT_EQ(sistema.versao().revisao, 3);

    sistema.definirPastaPerfil(std::nullopt);
    EXPECT_EQ(sistema.pastaPerfil(), "");  // neither USERPROFILE nor HOME
}

TEST(SistemaControlado, ArquivoAbertoPorOutroProcessoNaoSeLeNemSeMexe) {
    teste::PastaTemporaria pasta;
    os::SistemaControlado sistema;
    escrever(pasta / "preso", "dados");
    escrever(pasta / "outro", "x");
    sistema.manterAbertoPorOutroProcesso(pasta.caminho() + "/./preso");

    EXPECT_FALSE(sistema.podeAbrirParaLeitura(pasta / "preso"));
    EXPECT_TRUE(sistema.podeAbrirParaLeitura(pasta / "outro"));
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(pasta / "preso"); }), 70);
    EXPECT_EQ(numeroDoErro([&] { sistema.renomear(pasta / "preso", pasta / "novo"); }), 70);
    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "preso", pasta / "novo"); }), 70);
    EXPECT_EQ(numeroDoErro(
                  [&] { sistema.copiarArquivoSeDestinoLivre(pasta / "outro", pasta / "preso"); }),
              70);
    EXPECT_EQ(ler(pasta / "preso"), "dados");
    EXPECT_FALSE(existe(pasta / "novo"));

    sistema.liberar(pasta / "preso");
    EXPECT_TRUE(sistema.podeAbrirParaLeitura(pasta / "preso"));

    // The copy that replaces its target does not ask who holds it.
    sistema.manterAbertoPorOutroProcesso(pasta / "preso");
    sistema.copiarArquivo(pasta / "outro", pasta / "preso");
    EXPECT_EQ(ler(pasta / "preso"), "x");
}

TEST(SistemaControlado, ExclusaoRecusada) {
    teste::PastaTemporaria pasta;
    os::SistemaControlado sistema;
    escrever(pasta / "somente-leitura", "x");
    sistema.recusarExclusao(pasta / "somente-leitura");
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(pasta / "somente-leitura"); }), 75);
    EXPECT_TRUE(sistema.podeAbrirParaLeitura(pasta / "somente-leitura"));
    sistema.liberar(pasta / "somente-leitura");
    sistema.apagarArquivo(pasta / "somente-leitura");
    EXPECT_FALSE(existe(pasta / "somente-leitura"));
}

TEST(SistemaControlado, ProgramasRegistradosOuRecusados) {
    os::SistemaControlado sistema;
    sistema.iniciarPrograma({"/talvo/Dlls/AtualizaDB6x7.DLL", "/talvo/"});
    ASSERT_EQ(sistema.programasIniciados().size(), 1u);
    EXPECT_EQ(sistema.programasIniciados()[0],
              (std::vector<std::string>{"/talvo/Dlls/AtualizaDB6x7.DLL", "/talvo/"}));

    sistema.definirFalhaInicioPrograma(base::Erro(70, "Permissão negada"));
    EXPECT_EQ(numeroDoErro([&] { sistema.iniciarPrograma({"/bin/true"}); }), 70);
    EXPECT_EQ(sistema.programasIniciados().size(), 1u);
}

TEST(SistemaControlado, ContaEventosERodaOProcessador) {
    os::SistemaControlado sistema;
    int vezes = 0;
    sistema.processarEventos();
    sistema.definirProcessadorEventos([&] { ++vezes; });
    sistema.processarEventos();
    EXPECT_EQ(sistema.vezesProcessarEventos(), 2);
    EXPECT_EQ(vezes, 1);
}

TEST(SistemaControlado, EncerrarLancaProgramaEncerrado) {
    os::SistemaControlado sistema;
    EXPECT_THROW(sistema.encerrar(1), os::ProgramaEncerrado);
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
}

}  // namespace
