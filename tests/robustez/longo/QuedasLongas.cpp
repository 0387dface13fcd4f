// quedas_longas: the long form of the crash points, outside the test command.
//
//   quedas_longas [produtos, 3000] [pontos, 500] [semente, 20261218]
//
// Prints one line per crash point that did not survive and the figures at the end; exits 1
// when any did not.
#include <cstdlib>
#include <iostream>

#include "robustez/apoio/Quedas.h"

int main(int argc, char** argv) {
    const int produtos = argc > 1 ? std::atoi(argv[1]) : 3000;
    const int pontos = argc > 2 ? std::atoi(argv[2]) : 500;
    const unsigned semente = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 20261218u;
    robustez::Pasta pasta("quedas-longas");
    const auto referencia = robustez::prepararReferencia(pasta, produtos);
    int mortos = 0, sobreviventes = 0, metade = 0, perdidos = 0, bloqueios = 0;
    for (int64_t escrita : robustez::pontosDeQueda(referencia.escritas, pontos, semente)) {
        const auto v = robustez::quedaNaEscrita(referencia, escrita);
        mortos += v.morto;
        bloqueios += v.bloqueioVelho;
        sobreviventes += v.sobreviveu();
        metade += v.pelaMetade;
        perdidos += v.perdidos;
        if (!v.sobreviveu())
            std::cout << "escrita " << escrita << ": abertura '" << v.abertura << "', integridade '"
                      << v.integridade << "', pela metade " << v.pelaMetade << ", perdidos "
                      << v.perdidos << ", segunda execução '" << v.segundaExecucao << "'"
                      << std::endl;
    }
    std::cout << produtos << " produtos, " << referencia.escritas << " escritas por execução; "
              << pontos << " pontos de queda tentados, " << mortos << " mortos (" << bloqueios
              << " deixaram o arquivo de bloqueio), " << sobreviventes
              << " sobreviveram; produtos pela metade " << metade << ", perdidos " << perdidos
              << std::endl;
    return sobreviventes == pontos ? 0 : 1;
}
