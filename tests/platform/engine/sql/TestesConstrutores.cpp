// The Access texts the data layer's expression and format builders write, exactly as they
// write them (blanks included), run on a row: DATA_INCLUSAO 18/12/2026 10:20:30 (a Friday),
// DATA_ATUALIZADO 31/01/2024, VALOR the text '12345', PRECO 1234.5, A 5, DESCRICAO 'DESCRICAO'.
#include <gtest/gtest.h>

#include "platform/engine/sql/BancoDeTeste.h"

namespace motor::sql::teste {
namespace {

// The fixture behind the two suites below. Each expression runs in a new object, so it meets a
// freshly built table T with one row and nothing left by another case. A case pairs the text put
// after SELECT with the row that must come back, written as text.
class Construtores : public ::testing::TestWithParam<Caso> {
  protected:
    void SetUp() override {
        // Dates are REAL because they are day numbers with the time as a fraction, and VALOR is
        // text so that VAL, ISNUMERIC and VALOR/100 have to convert it. NULO gives ISNULL a null
        // to find.
        banco.executar(
            "CREATE TABLE T (DATA_INCLUSAO REAL, DATA_ATUALIZADO REAL, VALOR TEXT COLLATE JET, "
            "PRECO REAL, A INTEGER, DESCRICAO TEXT COLLATE JET, NULO REAL)");
        // std::to_string writes six decimals, so 46374.43090277778 is stored as 46374.430903,
        // about 0.02 second after 10:20:30; the time formats below still expect 10:20:30. 45322 is
        // a whole day number, so DATA_ATUALIZADO has no time of day.
        banco.executar("INSERT INTO T VALUES (" + std::to_string(agoraDosTestes) +
                       ", 45322, '12345', 1234.5, 5, 'DESCRICAO', NULL)");
    }
    BancoDeTeste banco;
};

TEST_P(Construtores, RodamComOSentidoDoAccess) {
    // No blank is added after SELECT: each expression brings its own leading blank, and one
    // without it would run into the keyword.
    const auto linhas = banco.linhas(std::string("SELECT") + GetParam().expressao + " FROM T");
    // ASSERT stops the test here when no row comes back, before linhas[0] is read.
    ASSERT_EQ(linhas.size(), 1u);
    // The text form shows the type as well: 1234 is an integer, 12345.0 a real and 'DE' a text, so
    // a right value of the wrong type fails.
    EXPECT_EQ(linhas[0], GetParam().esperado);
}

// The dates can be checked by hand. 10:20:30 is 37230 of 86400 seconds, the .43090277778 after
// 45322. DATEDIFF gives 46374 - 45322 = 1052 days, and counts months by the calendar: 2 * 12 + 11
// = 35. A month added to 31 January 2024 stops at 29 February, 45322 + 29 = 45351; a year added
// gives 45322 + 366 = 45688. INSTR starting at 3 still counts from the start of the text, so CRI
// is found at 4.
INSTANTIATE_TEST_SUITE_P(
    Expressoes, Construtores,
    ::testing::Values(Caso{" TRUE ", "-1"}, Caso{" FALSE ", "0"},
                      Caso{" NOT  ISNULL(PRECO) ", "-1"}, Caso{" ISNULL(NULO) ", "-1"},
                      Caso{" IIF(A>0,1,0) ", "1"},
                      Caso{" CDBL(CVDATE('31/01/2024 10:20:30')) ", "45322.43090277778"},
                      Caso{" CDBL(CVDATE('31/01/2024')) ", "45322.0"},
                      Caso{" DateValue(CDBL(CVDATE('31/01/2024')))", "45322.0"},
                      Caso{" DateValue(DATA_INCLUSAO) AS DIA", "46374.0"},
                      Caso{" ISDATE(DESCRICAO) ", "0"}, Caso{" 1234.56", "1234.56"},
                      Caso{" 'D''ÁVILA' ", "'D'ÁVILA'"}, Caso{" Int(PRECO) ", "1234"},
                      Caso{" VAL(VALOR) ", "12345.0"}, Caso{" MID(DESCRICAO,1,2) ", "'DE'"},
                      Caso{" INSTR(3,DESCRICAO,'CRI') ", "4"}, Caso{" INSTR(DESCRICAO,'OK') ", "0"},
                      Caso{" ISNUMERIC(VALOR) = TRUE", "-1"},
                      Caso{" ISNUMERIC(DESCRICAO) = FALSE", "-1"}, Caso{" ASC(DESCRICAO) ", "68"},
                      Caso{" DATEDIFF('D',DATA_ATUALIZADO,DATA_INCLUSAO) ", "1052"},
                      Caso{" DATEDIFF('M',DATA_ATUALIZADO,DATA_INCLUSAO) ", "35"},
                      Caso{" DATEDIFF('YYYY',DATA_ATUALIZADO,DATA_INCLUSAO) ", "2"},
                      Caso{" DATEADD('D',1,DATA_ATUALIZADO) ", "45323.0"},
                      Caso{" DATEADD('M',1,DATA_ATUALIZADO) ", "45351.0"},
                      Caso{" DATEADD('YYYY',1,DATA_ATUALIZADO) ", "45688.0"},
                      Caso{" NOW() ", "46374.43090277778"}, Caso{" Trim(' a ') ", "'a'"},
                      Caso{" UCASE(DESCRICAO) ", "'DESCRICAO'"}, Caso{" PRECO ", "1234.5"}),
    nomeDoCaso);

// Con_Format 0 to 27 on Access, then Con_FormatZero, Con_FormatCasasDecimais and
// Con_FormatTextoEmValor.
INSTANTIATE_TEST_SUITE_P(
    Formatos, Construtores,
    ::testing::Values(
        Caso{" FORMAT(DATA_INCLUSAO,'DD') ", "'18'"}, Caso{" FORMAT(DATA_INCLUSAO,'W') ", "'6'"},
        Caso{" FORMAT(DATA_INCLUSAO,'WW') ", "'51'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MM/DD') ", "'12/18'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MMDD') ", "'1218'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MM') ", "'12'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MM/YYYY') ", "'12/2026'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MMMM/YYYY') ", "'dezembro/2026'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY') ", "'2026'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/MM') ", "'2026/12'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYYMM') ", "'202612'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/') & "
             "CHOOSE(FORMAT(DATA_INCLUSAO,'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
             "'2026/6'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/Q') ", "'2026/4'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/') & IIF(FORMAT(DATA_INCLUSAO,'Q') <= 2, 1, 2) ",
             "'2026/2'"},
        Caso{" FORMAT(DATA_INCLUSAO,'Q') ", "'4'"},
        Caso{" FORMAT(DATA_INCLUSAO,'Q/YYYY') ", "'4/2026'"},
        Caso{" FORMAT(DATA_INCLUSAO,'DD/MM/YYYY') ", "'18/12/2026'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/MM/DD') ", "'2026/12/18'"},
        Caso{" FORMAT(DATA_INCLUSAO,'DD/MM/YYYY HH:MM:SS') ", "'18/12/2026 10:20:30'"},
        Caso{" FORMAT(DATA_INCLUSAO,'YYYY/MM/DD HH:MM:SS') ", "'2026/12/18 10:20:30'"},
        Caso{" FORMAT(DATA_INCLUSAO,'HH') ", "'10'"},
        Caso{" FORMAT(DATA_INCLUSAO,'HH:MM:SS') ", "'10:20:30'"},
        Caso{" FORMAT(PRECO,'0') ", "'1235'"}, Caso{" FORMAT(PRECO,'STANDARD') ", "'1.234,50'"},
        Caso{" FORMAT(PRECO,'CURRENCY') ", "'R$ 1.234,50'"},
        Caso{" FORMAT(DATA_INCLUSAO,'MMMM') ", "'dezembro'"},
        Caso{" IIF(FORMAT(DATA_INCLUSAO,'Q') <= 2, 1, 2) ", "2"},
        Caso{" CHOOSE(FORMAT(DATA_INCLUSAO,'M'),1,1,2,2,3,3,4,4,5,5,6,6) ", "6"},
        Caso{" FORMAT(A,'000') ", "'005'"}, Caso{" FORMAT(A,'') ", "'5'"},
        Caso{" FORMAT(PRECO,'0.00') ", "'1234,50'"},
        Caso{" FORMAT(VALOR/100,'CURRENCY') ", "'R$ 123,45'"},
        Caso{" FORMAT(VALOR,'STANDARD') ", "'12.345,00'"}),
    nomeDoCaso);

}  // namespace
}  // namespace motor::sql::teste
