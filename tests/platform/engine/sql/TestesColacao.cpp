// The JET collation is a consistent order: equal without regard to case, accent-sensitive,
// accented letters beside their plain letter, and the same answer whichever side is asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/sql/Colacao.h"

namespace motor::sql {
namespace {

int sinal(int x) {
    return (x > 0) - (x < 0);
}

TEST(Colacao, IgualdadeSemCaixaComAcentos) {
    EXPECT_EQ(compararTextos("ávila", "ÁVILA"), 0);
    EXPECT_EQ(compararTextos("AÇÃO", "ação"), 0);
    EXPECT_EQ(compararTextos("Ő", "ő"), 0);
    EXPECT_NE(compararTextos("avila", "ávila"), 0);
    EXPECT_NE(compararTextos("abc", "abc "), 0);
}

TEST(Colacao, OrdemTotalEConsistente) {
    const std::vector<std::string> palavras = {"",
                                               "a",
                                               "A",
                                               "á",
                                               "Á",
                                               "à",
                                               "ab",
                                               "áb",
                                               "Ab",
                                               "b",
                                               "avila",
                                               "Ávila",
                                               "AVILA",
                                               "bento",
                                               "c",
                                               "ç",
                                               "Ç",
                                               "cz",
                                               "d",
                                               "z",
                                               "Zé",
                                               "ze",
                                               "zé",
                                               "0",
                                               "9",
                                               "-",
                                               " ",
                                               "ñ",
                                               "n",
                                               "o",
                                               "ø",
                                               "æ",
                                               "ß",
                                               "\xff",
                                               "a\xff"
                                               "b",
                                               "ãa",
                                               "aã",
                                               "ÿ",
                                               "y",
                                               "Ÿ",
                                               "€",
                                               "中",
                                               "ǅ",
                                               "ss"};
    for (const auto& a : palavras) {
        EXPECT_EQ(compararTextos(a, a), 0) << a;
        for (const auto& b : palavras) {
            const int ab = sinal(compararTextos(a, b));
            EXPECT_EQ(ab, -sinal(compararTextos(b, a))) << a << " / " << b;
            for (const auto& c : palavras) {
                if (ab <= 0 && sinal(compararTextos(b, c)) <= 0) {
                    EXPECT_LE(sinal(compararTextos(a, c)), 0) << a << " / " << b << " / " << c;
                }
            }
        }
    }
}

TEST(Colacao, AcentuadasAoLadoDaLetraSimples) {
    EXPECT_LT(compararTextos("avila", "ávila"), 0);
    EXPECT_LT(compararTextos("ávila", "b"), 0);
    EXPECT_LT(compararTextos("ávila", "avilb"), 0);
    EXPECT_GT(compararTextos("cz", "ça"), 0);
    EXPECT_LT(compararTextos("ça", "d"), 0);
    EXPECT_LT(compararTextos("Zé", "zf"), 0);
}

TEST(Colacao, LetraDeOrdem) {
    EXPECT_EQ(letraDeOrdem(U'á'), U'A');
    EXPECT_EQ(letraDeOrdem(U'Ç'), U'C');
    EXPECT_EQ(letraDeOrdem(U'ő'), U'O');
    EXPECT_EQ(letraDeOrdem(U'ž'), U'Z');
    EXPECT_EQ(letraDeOrdem(U'x'), U'X');
    EXPECT_EQ(letraDeOrdem(U'7'), U'7');
    EXPECT_EQ(letraDeOrdem(U'æ'), U'Æ');
}

}  // namespace
}  // namespace motor::sql
