// Conditions on a prefix of a text column (LEFT(col, n) = 'text', col LIKE 'text*') select the
// same rows whether or not the column has an index (the indexed table's get a range on it): case
// and accents by the engine's comparison, NULLs, texts shorter or longer than n, characters at
// the edges of the range, wildcards in the text.
#include "platform/engine/Apoio.h"

namespace motor::teste {
namespace {

struct CasoPrefixo {
    const char* condicao;
    std::vector<int> esperadas;
};

void PrintTo(const CasoPrefixo& c, std::ostream* os) {
    *os << c.condicao;
}

class PrefixoIndexado : public TesteMotor, public ::testing::WithParamInterface<CasoPrefixo> {
  protected:
    // The same rows in a table without an index on V and in one with.
    void SetUp() override {
        db = criar();
        const char* valores[] = {"'abc'", "'ABC'",  "'Ábc'",  "'abcd'", "'ab'",  "NULL",
                                 "'abd'", "'ab`x'", "'ab{x'", "'AB~'",  "'ab_'", "'aBc*x'",
                                 "''",    "'abç'",  "'ab['",  "'ÁBC'",  "'aa'",  "'ac'"};
        for (const char* t : {"SEM", "COM"}) {
            db->Execute(std::string("CREATE TABLE ") + t + " (ID LONG, V TEXT(20))", dbFailOnError);
            int id = 0;
            for (const char* v : valores)
                db->Execute(std::string("INSERT INTO ") + t + " (ID, V) VALUES (" +
                                std::to_string(++id) + ", " + v + ")",
                            dbFailOnError);
        }
        db->Execute("CREATE INDEX IV ON COM (V)", dbFailOnError);
    }

    std::vector<int> linhas(const std::string& tabela, const std::string& condicao) {
        auto rs = db->OpenRecordset(
            "SELECT ID FROM " + tabela + " WHERE " + condicao + " ORDER BY ID", dbOpenSnapshot);
        std::vector<int> r;
        for (; !rs->Eof(); rs->MoveNext())
            r.push_back(rs->Fields("ID").Value().longo(base::Regional::brasileiro()));
        return r;
    }

    std::unique_ptr<Database> db;
};

TEST_P(PrefixoIndexado, MesmasLinhasComESemIndice) {
    EXPECT_EQ(linhas("SEM", GetParam().condicao), GetParam().esperadas);
    EXPECT_EQ(linhas("COM", GetParam().condicao), GetParam().esperadas);
}

const CasoPrefixo casos[] = {
    {"LEFT(V,3) = 'abc'", {1, 2, 4, 12}},
    {"LEFT(V,3) = 'ABC'", {1, 2, 4, 12}},
    {"'abc' = LEFT(V,3)", {1, 2, 4, 12}},
    {"LEFT(V,2) = 'ab'", {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15}},
    {"LEFT(V,3) = 'ab`'", {8}},
    {"LEFT(V,3) = 'ab~'", {10}},
    {"LEFT(V,3) = 'ab{'", {9}},
    {"LEFT(V,3) = 'ab['", {15}},
    {"LEFT(V,4) = 'abc'", {1, 2}},
    {"LEFT(V,2) = 'abc'", {}},
    {"LEFT(V,3) = 'ábc'", {3, 16}},
    {"NOT LEFT(V,2) = 'ab'", {3, 13, 16, 17, 18}},
    {"LEFT(V,2) = 'ab' OR V IS NULL", {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15}},
    {"V LIKE 'ab*'", {1, 2, 4, 5, 7, 8, 9, 10, 11, 12, 14, 15}},
    {"V LIKE 'AB?'", {1, 2, 7, 10, 11, 14, 15}},
    {"V LIKE 'aBc[*]*'", {12}},
    {"V LIKE 'ab`*'", {8}},
    {"V LIKE 'ab#'", {}},
    {"V NOT LIKE 'ab*'", {3, 13, 16, 17, 18}},
    {"V LIKE 'ac*' OR LEFT(V,2) = 'aa'", {17, 18}},
};

INSTANTIATE_TEST_SUITE_P(Casos, PrefixoIndexado, ::testing::ValuesIn(casos),
                         [](const auto& info) { return "Caso" + std::to_string(info.index); });

}  // namespace
}  // namespace motor::teste
