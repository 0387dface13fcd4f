// Tests of the built-in rule list: its size, order, codes, words and repeated NCMs.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "updater/RegrasEmbutidas.h"

namespace {

using atualizador::RegrasEmbutidas;

// Pins down the built-in rule table from four sides: totals per cClassTrib, field format, known
// rows and repeated NCMs. The tests share no state and read the table directly, comparing rows
// through textoDaLinha where the whole text matters. A deliberate change to the table therefore
// usually means updating the numbers in several tests.
TEST(RegrasEmbutidas, LinhasPorCClassTrib) {
    std::map<std::string, int> porCodigo;
    for (const auto& r : RegrasEmbutidas) ++porCodigo[std::string(r.cClassTrib)];
    // These counts add up to 319, the number of distinct texts expected below. Comparing whole
    // maps also fails on a code that is not listed here.
    const std::map<std::string, int> esperado = {{"200003", 122}, {"200014", 88}, {"200034", 84},
                                                 {"200035", 9},   {"000001", 6},  {"620006", 3},
                                                 {"410008", 2},   {"200009", 1},  {"200013", 1},
                                                 {"200030", 1},   {"200036", 1},  {"200038", 1}};
    EXPECT_EQ(porCodigo, esperado);
}

TEST(RegrasEmbutidas, FormatoDosCamposETextosDistintos) {
    std::set<std::string> textos;
    int comPalavras = 0;
    // regex_match must cover the whole string, so nine digits or a stray blank fail as well.
    const std::regex oitoDigitos("[0-9]{8}"), seisDigitos("[0-9]{6}");
    for (const auto& r : RegrasEmbutidas) {
        EXPECT_TRUE(std::regex_match(std::string(r.ncm), oitoDigitos)) << r.ncm;
        EXPECT_TRUE(std::regex_match(std::string(r.cClassTrib), seisDigitos)) << r.cClassTrib;
        comPalavras += !r.palavras.empty();
        textos.insert(atualizador::textoDaLinha(r));
    }
    EXPECT_EQ(comPalavras, 25);
    // The set merges equal texts, so 319 entries from 319 rows mean that no two rows are
    // identical. Rows may share an NCM as long as the code or the words differ.
    EXPECT_EQ(textos.size(), 319u);
}

TEST(RegrasEmbutidas, PrimeiraUltimaELinhasConhecidas) {
    struct Caso {
        int linha;  // counted from 1
        const char* texto;
    };
    const Caso casos[] = {
        {1, "02011000 -> 200003"},
        {14, "02062100 -> 200003"},
        {15, "02042200 -> 200003"},
        {37, "02071433 -> 200003 | CORA"},
        {87, "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK"},
        {88, "04061090 -> 200003"},
        {202, "08119000 -> 200014 | COCO,CONG"},
        {253, "12089000 -> 000001 | GRAO, BICO,CHILENO"},
        {295, "22029900 -> 200034 | BEB LAC, LACTEA, ACHOC,IOG"},
        {300, "27101259 -> 620006"},
        {318, "96190000 -> 200013 | ABS, ABSORVENTE, PROT, PROTETOR"},
        {319, "96190000 -> 200035 | FR, FRALDA"},
    };
    // Rows are counted from 1 and the array from 0: row 319 is element 318.
    for (const auto& c : casos)
        EXPECT_EQ(atualizador::textoDaLinha(RegrasEmbutidas[c.linha - 1]), c.texto) << c.linha;
}

TEST(RegrasEmbutidas, DezNCMsRepetidosNaOrdemDaLista) {
    struct Par {
        const char* ncm;
        int anterior, posterior;  // rows counted from 1
    };
    const Par pares[] = {{"02071433", 36, 37},   {"04061090", 87, 88},   {"07041000", 113, 114},
                         {"07089000", 123, 124}, {"08119000", 202, 203}, {"09030090", 214, 215},
                         {"11042300", 240, 241}, {"12089000", 253, 254}, {"34011900", 309, 310},
                         {"96190000", 318, 319}};
    // The keys are views into the table's own text, which outlives this map, so nothing is copied.
    std::map<std::string_view, std::vector<int>> linhas;
    // Rows are visited in ascending order, so each vector is already sorted: "04061090" gets {87,
    // 88}.
    for (int i = 0; i < atualizador::QuantidadeRegras; ++i)
        linhas[RegrasEmbutidas[i].ncm].push_back(i + 1);
    int repetidos = 0;
    // Counts NCMs, not rows. Ten repeated NCMs and ten pairs listed above mean that no other NCM
    // repeats, and the exact comparison below rules out a third row for any of them.
    for (const auto& [ncm, ls] : linhas) repetidos += ls.size() > 1;
    EXPECT_EQ(repetidos, 10);
    for (const auto& p : pares)
        EXPECT_EQ(linhas[p.ncm], (std::vector<int>{p.anterior, p.posterior}));
}

}  // namespace
