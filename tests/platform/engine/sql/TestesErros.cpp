// Statements the engine cannot read fail with its numbers and a description that shows the
// piece at fault; failures of the registered functions carry the runtime's numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/sql/BancoDeTeste.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql::teste {
namespace {

struct CasoErro {
    // A whole statement for ErrosDeSintaxe, but only an expression for ErrosDeFuncao.
    const char* sql;
    int32_t numero;
    const char* trecho;  // part of the description
};

void PrintTo(const CasoErro& c, std::ostream* os) {
    *os << c.sql;
}

std::string nomeDoErro(const ::testing::TestParamInfo<CasoErro>& info) {
    return ::teste::nomeCaso(info.param.sql, info.index);
}

class ErrosDeSintaxe : public ::testing::TestWithParam<CasoErro> {};

// Translation alone has to fail here, so no database is opened. The catch is written out because
// both the number and the description are checked.
TEST_P(ErrosDeSintaxe, FalhamComONumeroDoMotor) {
    try {
        traduzir(GetParam().sql);
        // FAIL records the failure and returns; it does not normally throw, so the catch below
        // cannot take it for the expected error.
        FAIL() << "sem erro";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), GetParam().numero) << e.descricao();
        EXPECT_THAT(e.descricao(), ::testing::HasSubstr(GetParam().trecho));
    }
}

// The number follows the clause that could not be read, such as 3131 for FROM or 3292 for a field
// definition. An expression gives 3075, also when a function has too few arguments, as LEFT(A); an
// unknown function such as FOO has its own number, 3085. #31/31/2024# fails because 31 is no month
// in either order.
INSTANTIATE_TEST_SUITE_P(
    Instrucoes, ErrosDeSintaxe,
    ::testing::Values(
        CasoErro{"SELEC * FROM T", 3129, "SELEC * FROM T"},
        CasoErro{"", 3129, "Instrução SQL inválida"},
        CasoErro{"SELECT * FROM", 3131, "cláusula FROM"},
        CasoErro{"SELECT * FROM WHERE X = 1", 3131, "WHERE"},
        CasoErro{"SELECT CODIGO FROM T WHERE LEFT(NCM,8) = '0406' AND", 3075,
                 "LEFT(NCM,8) = '0406' AND"},
        CasoErro{"SELECT CODIGO FROM T WHERE A B", 3075, "operador faltando"},
        CasoErro{"SELECT CODIGO FROM T WHERE NOME = 'abc", 3075, "'abc"},
        CasoErro{"SELECT CODIGO FROM T WHERE DATA = #31/31/2024#", 3075, "#31/31/2024#"},
        CasoErro{"SELECT CODIGO FROM T WHERE (A = 1", 3075, "(A = 1"},
        CasoErro{"SELECT FOO(A) FROM T", 3085, "FOO"},
        CasoErro{"SELECT LEFT(A) FROM T", 3075, "LEFT"},
        CasoErro{"SELECT [A FROM T", 3126, "[A FROM T"}, CasoErro{"SELECT FROM T", 3141, "SELECT"},
        CasoErro{"SELECT A INTO B FROM T", 3141, "INTO"},
        CasoErro{"SELECT * FROM A INNER JOIN B", 3135, "ON"},
        CasoErro{"SELECT * FROM T ORDER A", 3138, "ORDER BY"},
        CasoErro{"SELECT * FROM T) X", 3142, ") X"}, CasoErro{"UPDATE T WHERE A = 1", 3144, "SET"},
        CasoErro{"UPDATE T SET A 1", 3144, "'='"}, CasoErro{"INSERT T VALUES (1)", 3134, "INTO"},
        CasoErro{"INSERT INTO T (A, B) VALUES (1)", 3346, "1 valores para 2 campos"},
        CasoErro{"INSERT INTO T (A) VALUES (1", 3134, "')'"},
        CasoErro{"DELETE FROM WHERE A = 1", 3128, "tabela"},
        CasoErro{"CREATE TABLE T (A TEXT(40), B)", 3292, "falta o tipo de dado"},
        CasoErro{"CREATE TABLE T (A TEXTO)", 3292, "'TEXTO'"},
        CasoErro{"CREATE TABLE T (A TEXT(300))", 3292, "'300'"},
        CasoErro{"CREATE TABLE T (A TEXT(40)", 3290, "CREATE TABLE"},
        CasoErro{"CREATE TABLE T (CONSTRAINT C FOREIGN KEY (A) REFERENCES X)", 3289,
                 "chaves estrangeiras"},
        CasoErro{"CREATE INDEX I T (A)", 3291, "ON"},
        CasoErro{"CREATE INDEX I ON T (A) WITH UNIQUE", 3291, "WITH"},
        CasoErro{"DROP INDEX I", 3295, "ON"},
        CasoErro{"DROP VIEW V", 3295, "DROP TABLE ou DROP INDEX"},
        CasoErro{"ALTER TABLE T RENAME TO U", 3293, "ADD, DROP ou ALTER"},
        CasoErro{"ALTER TABLE T ADD COLUMN X", 3292, "X"}),
    nomeDoErro);

class ErrosDeFuncao : public ::testing::TestWithParam<CasoErro> {
  protected:
    // These errors come up only when the expression is evaluated, so unlike the syntax cases they
    // need a database with the engine's functions registered.
    BancoDeTeste banco;
};

TEST_P(ErrosDeFuncao, FalhamComONumeroDoRuntime) {
    try {
        banco.avaliar(GetParam().sql);
        FAIL() << "sem erro";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), GetParam().numero) << e.descricao();
        EXPECT_THAT(e.descricao(), ::testing::HasSubstr(GetParam().trecho));
    }
}

// CINT stops at 32767, so 40000 overflows with 6, and MID counts from 1, so a start of 0 is
// refused with 5. The two cases with 14 ask for texts too large to build: á takes two bytes in
// UTF-8, so a thousand million of them would be 2,000,000,000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Funcoes, ErrosDeFuncao,
    ::testing::Values(CasoErro{"1 / 0", 11, "Divisão por zero"},
                      CasoErro{"5 \\ 0", 11, "Divisão por zero"},
                      CasoErro{"5 MOD 0", 11, "Divisão por zero"}, CasoErro{"CDBL('abc')", 13, ""},
                      CasoErro{"CDBL(NULL)", 94, "Nulo"}, CasoErro{"CVDATE('abc')", 13, ""},
                      CasoErro{"CINT(40000)", 6, ""}, CasoErro{"MID('abc', 0, 1)", 5, "MID"},
                      CasoErro{"'a' LIKE '[ab'", 93, "[ab"},
                      CasoErro{"DATEADD('x', 1, #1/1/2024#)", 5, "DATEADD"},
                      CasoErro{"'x' = 2", 13, ""}, CasoErro{"SPACE(2000000000)", 14, "limite"},
                      CasoErro{"STRING(1000000000, 'áb')", 14, "limite"}),
    nomeDoErro);

TEST(ErrosDeSintaxe, AninhamentoSemLimiteFalhaSemEsgotarAPilha) {
    // The parentheses are never closed, so the depth limit has to act while the text is being
    // read. Reaching the end would give another number, as "(A = 1" does with 3075, or exhaust the
    // stack first.
    const std::string fundo(100000, '(');
    for (const std::string& sql :
         {"SELECT " + fundo, "SELECT * FROM " + fundo, "SELECT * FROM T WHERE A IN " + fundo}) {
        try {
            traduzir(sql);
            FAIL() << "sem erro";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), 3360);
        }
    }
    const std::string razoavel = "SELECT " + std::string(50, '(') + "1" + std::string(50, ')');
    EXPECT_NO_THROW(traduzir(razoavel));
}

// Unary operators and left-nested chains nest as parentheses do: a long run of them fails with
// 3360 instead of exhausting the stack, and a short one still reads.
TEST(ErrosDeSintaxe, OperadoresEmCadeiaTemOMesmoLimite) {
    auto repetir = [](const std::string& peca, int vezes) {
        std::string r;
        for (int i = 0; i < vezes; ++i) r += peca;
        return r;
    };
    struct Cadeia {
        std::string longa;
        std::string curta;
    };
    // Each pair repeats one operator, far past the limit and then well inside it. 1 - 1 - 1 reads
    // as (1 - 1) - 1, so every further operator adds a level although no parenthesis is written.
    // The run of minus signs must be read as signs, not as the start of a comment. The last pair
    // is balanced, so a missing parenthesis cannot be the cause of the error.
    const std::vector<Cadeia> cadeias = {
        {"SELECT " + std::string(41000, '-') + "1", "SELECT " + std::string(150, '-') + "1"},
        {"SELECT " + std::string(41000, '+') + "1", "SELECT " + std::string(150, '+') + "1"},
        {"SELECT * FROM T WHERE " + repetir("NOT ", 48000) + "A = 1",
         "SELECT * FROM T WHERE " + repetir("NOT ", 150) + "A = 1"},
        {"SELECT 1" + repetir(" - 1", 80000), "SELECT 1" + repetir(" - 1", 150)},
        {"SELECT 'a'" + repetir(" & 'a'", 80000), "SELECT 'a'" + repetir(" & 'a'", 150)},
        {"SELECT 2" + repetir(" ^ 1", 80000), "SELECT 2" + repetir(" ^ 1", 150)},
        {"SELECT 1" + repetir(" = 1", 80000), "SELECT 1" + repetir(" = 1", 150)},
        {"SELECT -(" + repetir("-(", 300) + "1" + std::string(301, ')'),
         "SELECT -(" + repetir("-(", 90) + "1" + std::string(91, ')')},
    };
    for (const Cadeia& c : cadeias) {
        SCOPED_TRACE(c.curta.substr(0, 40));
        try {
            traduzir(c.longa);
            // ADD_FAILURE goes on where FAIL would return, so the short text and the other chains
            // are still tried.
            ADD_FAILURE() << "sem erro";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), 3360);
        }
        EXPECT_NO_THROW(traduzir(c.curta));
    }
}

// A long chain of OR (or AND) reads as a shallow expression that SQLite accepts, and keeps its
// meaning: 80,000 terms on one column, and terms of several forms between them.
TEST(ErrosDeSintaxe, LongaCadeiaDeOuRodaInteira) {
    BancoDeTeste banco;
    banco.executar("CREATE TABLE T (A INTEGER, B TEXT)");
    banco.executar("INSERT INTO T (A, B) VALUES (79999, 'x'), (80001, 'y'), (40000, NULL)");
    // The terms run from A = 0 to A = 79999, so the row 79999 is found only if the very last term
    // survives, and 80001 lies just outside.
    std::string ou = "SELECT A FROM T WHERE A = 0";
    for (int i = 1; i < 80000; ++i) ou += " OR A = " + std::to_string(i);
    std::string e = "SELECT A FROM T WHERE A > 0";
    std::string misto = "SELECT A FROM T WHERE A = 1";
    for (int i = 1; i < 3000; ++i) {
        // Excludes the even numbers from 2 to 5998; the three rows are all larger, so all of them
        // stay.
        e += " AND A <> " + std::to_string(i * 2);
        // Every seventh term tests B instead of A. 40000 is found by i = 2000, which is not a
        // multiple of 7; 80001 comes in through B = 'y'; 79999 is no multiple of 20 and its B is
        // 'x', so it stays out.
        misto += i % 7 == 0 ? " OR B = 'y'" : " OR A = " + std::to_string(i * 20);
    }
    EXPECT_EQ(banco.linhas(ou + " ORDER BY A"), (std::vector<std::string>{"40000", "79999"}));
    EXPECT_EQ(banco.linhas(e + " ORDER BY A"),
              (std::vector<std::string>{"40000", "79999", "80001"}));
    EXPECT_EQ(banco.linhas(misto + " ORDER BY A"), (std::vector<std::string>{"40000", "80001"}));
}

TEST(ErroDeFuncao, SoLeAsMensagensDasFuncoesDoMotor) {
    // A message without the JET prefix and a number, such as SQLite's own, gives no value, so the
    // caller can tell it from an error raised by a registered function.
    EXPECT_FALSE(erroDeFuncao("no such column: X").has_value());
    EXPECT_FALSE(erroDeFuncao("JETx: y").has_value());
    const auto e = erroDeFuncao("JET11: Divisão por zero.");
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->numero(), 11);
    EXPECT_EQ(e->descricao(), "Divisão por zero.");
}

}  // namespace
}  // namespace motor::sql::teste
