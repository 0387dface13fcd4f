// Tests of the headless controls: the list's notifications, index and value errors, recording.
#include <gtest/gtest.h>

#include "base/Erro.h"
#include "platform/ui/ErrosControle.h"
#include "platform/ui/headless/ControlesMemoria.h"
#include "platform/ui/headless/ListaMarcavelMemoria.h"

namespace {

int numeroDoErro(const std::function<void()>& f) {
    try {
        f();
    } catch (const base::Erro& e) {
        return e.numero();
    }
    return 0;
}

TEST(ListaMarcavelMemoria, NotificaMarcasELinhaAtualMasNaoAdicaoNemLimpeza) {
    ui::ListaMarcavelMemoria lista;
    int cliques = 0;
    lista.aoClicar([&] { ++cliques; });
    lista.adicionar("a");
    lista.adicionar("b");
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(lista.linhaAtual(), -1);

    lista.marcar(1, true);
    EXPECT_EQ(cliques, 1);
    lista.definirLinhaAtual(0);
    EXPECT_EQ(cliques, 2);
    lista.clicarMarca(0);
    EXPECT_EQ(cliques, 3);
    EXPECT_TRUE(lista.marcada(0));
    EXPECT_EQ(lista.marcadas(), 2);

    lista.limpar();
    EXPECT_EQ(cliques, 3);
    EXPECT_EQ(lista.quantidade(), 0);
    EXPECT_EQ(lista.linhaAtual(), -1);
}

TEST(ListaMarcavelMemoria, LinhaForaDaListaEErro381) {
    ui::ListaMarcavelMemoria lista;
    lista.adicionar("a");
    const std::vector<std::function<void()>> usos = {
        [&] { lista.texto(1); },
        [&] { lista.marcar(-1, true); },
        [&] { lista.definirTexto(5, "x"); },
        [&] { lista.definirLinhaAtual(1); },
        [&] { lista.marcada(1); },
    };
    for (const auto& uso : usos) EXPECT_EQ(numeroDoErro(uso), ui::erros::IndiceInvalido);
    EXPECT_EQ(numeroDoErro([&] { lista.definirLinhaAtual(-1); }), 0);
}

TEST(ListaMarcavelMemoria, CliqueDoUsuarioNaListaDesabilitadaNaoFazNada) {
    ui::ListaMarcavelMemoria lista;
    lista.adicionar("a");
    int cliques = 0, direitos = 0;
    lista.aoClicar([&] { ++cliques; });
    lista.aoPressionarMouse([&](ui::BotaoMouse b) { direitos += b == ui::BotaoMouse::Direito; });
    lista.habilitar(false);
    lista.clicarMarca(0);
    lista.pressionarMouse(ui::BotaoMouse::Direito);
    EXPECT_EQ(cliques, 0);
    EXPECT_FALSE(lista.marcada(0));
    lista.habilitar(true);
    lista.pressionarMouse(ui::BotaoMouse::Direito);
    EXPECT_EQ(direitos, 1);
}

TEST(BarraProgressoMemoria, ValorAcimaDoMaximoEErro380EDeixaABarra) {
    ui::BarraProgressoMemoria barra;
    barra.definirMaximo(2);
    barra.definirValor(2);
    EXPECT_EQ(numeroDoErro([&] { barra.definirValor(3); }), ui::erros::ValorInvalido);
    EXPECT_EQ(numeroDoErro([&] { barra.definirValor(-1); }), ui::erros::ValorInvalido);
    EXPECT_EQ(numeroDoErro([&] { barra.definirMaximo(-1); }), ui::erros::ValorInvalido);
    EXPECT_EQ(barra.valor(), 2);
    EXPECT_EQ(barra.maximo(), 2);
    barra.definirMaximo(0);  // an empty range is allowed and pulls the value in
    EXPECT_EQ(barra.valor(), 0);
}

TEST(BotaoMemoria, CliqueSoComBotaoHabilitadoEVisivel) {
    ui::BotaoMemoria botao;
    int cliques = 0;
    botao.aoClicar([&] { ++cliques; });
    botao.clicar();
    botao.habilitar(false);
    botao.clicar();
    botao.habilitar(true);
    botao.definirVisivel(false);
    botao.clicar();
    EXPECT_EQ(cliques, 1);
}

TEST(DialogoAbrirArquivoMemoria, RegistraOQueFoiMostradoECancelarMantemONome) {
    ui::DialogoAbrirArquivoMemoria cd;
    cd.definirTitulo("t");
    cd.definirFiltro("Arquivo TXT |*.txt");
    cd.definirNomeArquivo("/a/ListaNCM.txt");
    cd.mostrarAbrir();
    EXPECT_EQ(cd.nomeArquivo(), "/a/ListaNCM.txt");
    cd.aoMostrar([](ui::DialogoAbrirArquivoMemoria& d) { d.definirNomeArquivo("/b/x.txt"); });
    cd.mostrarAbrir();
    EXPECT_EQ(cd.nomeArquivo(), "/b/x.txt");
    ASSERT_EQ(cd.exibicoes().size(), 2u);
    EXPECT_EQ(cd.exibicoes()[1].nomeInicial, "/a/ListaNCM.txt");
    EXPECT_EQ(cd.exibicoes()[1].titulo, "t");
}

}  // namespace
