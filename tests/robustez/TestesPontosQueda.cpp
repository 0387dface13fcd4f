// The update run of a few thousand products killed with SIGKILL at writes spread over the whole
// run: after each, the file opens (its dead run's lock file does not block it), SQLite finds it
// sound, every product is untouched or fully changed (the code and the three dates together),
// none is lost, and a second run finishes the job exactly as an uninterrupted run does. The
// engine commits by time as well as by count, so a run may make fewer writes than the
// reference run; a point past its last write lets it end, and it must then hold every change.
#include <gtest/gtest.h>

#include <iostream>

#include "robustez/apoio/Quedas.h"

namespace {

using namespace robustez;

constexpr int Produtos = 3000;
constexpr int Pontos = 24;
constexpr unsigned Semente = 20261218;

TEST(PontosDeQueda, CadaQuedaDeixaProdutosIntocadosOuInteirosEASegundaExecucaoTermina) {
    Pasta pasta("pontos-queda");
    const Referencia referencia = prepararReferencia(pasta, Produtos);
    ASSERT_GT(referencia.escritas, Pontos);
    int mortos = 0, sobreviventes = 0, metade = 0, perdidos = 0;
    for (int64_t escrita : pontosDeQueda(referencia.escritas, Pontos, Semente)) {
        SCOPED_TRACE("queda antes da escrita " + std::to_string(escrita) + " de " +
                     std::to_string(referencia.escritas));
        const Veredito v = quedaNaEscrita(referencia, escrita);
        EXPECT_EQ(v.bloqueioVelho, v.morto);
        EXPECT_EQ(v.abertura, "");
        EXPECT_EQ(v.integridade, "ok");
        EXPECT_EQ(v.pelaMetade, 0);
        EXPECT_EQ(v.perdidos, 0);
        EXPECT_FALSE(v.sucessoFalso);
        EXPECT_EQ(v.intocados + v.alterados, Produtos);
        EXPECT_EQ(v.segundaExecucao, "");
        mortos += v.morto;
        sobreviventes += v.sobreviveu();
        metade += v.pelaMetade;
        perdidos += v.perdidos;
    }
    EXPECT_GT(mortos, Pontos / 4);
    std::cout << "pontos de queda: " << Pontos << " tentados, " << mortos << " mortos, "
              << sobreviventes << " sobreviveram; produtos pela metade " << metade << ", perdidos "
              << perdidos << " (" << referencia.escritas << " escritas por execução)" << std::endl;
}

}  // namespace
