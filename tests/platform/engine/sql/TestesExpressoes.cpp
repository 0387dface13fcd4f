// Access expressions run on SQLite through the translator and the registered functions: each
// row is an expression and the value it gives (Nulo; integers in digits; reals with a point;
// texts in apostrophes). Brazilian settings; the clock stands at 18/12/2026 10:20:30.
#include <gtest/gtest.h>

#include "platform/engine/sql/BancoDeTeste.h"

namespace motor::sql::teste {
namespace {

// Evaluates expressions through a test database and compares the text of the result with the text
// expected. The parameterised test has a single body, and the tables of Caso below feed it, so a
// new rule is covered by adding a row to the table of its group. Googletest builds a new fixture
// for each row, so rows share no state and their order has no meaning. The two plain tests hold
// their own database instead, because one expects errors and the other needs a single connection
// to live through several reads.
class Expressoes : public ::testing::TestWithParam<Caso> {
  protected:
    BancoDeTeste banco;
};

TEST_P(Expressoes, DaOValorDoMotor) {
    // The comparison is of whole strings, so it checks the type along with the value: 3, 3.0 and
    // '3' are three different results. CDBL(3) must give 3.0, while '1' + 2 must give 3 without a
    // point. Reals are compared digit by digit too. TIME() is expected as 0.43090277777810115,
    // although 37230 seconds of 86400 is 0.430902777777..., so a change in how the fraction is
    // worked out can fail a row even when the time is the same.
    EXPECT_EQ(banco.avaliar(GetParam().expressao), GetParam().esperado);
}

// Literals, operators and Null.
INSTANTIATE_TEST_SUITE_P(
    Operadores, Expressoes,
    ::testing::Values(
        Caso{"'D''ÁVILA'", "'D'ÁVILA'"}, Caso{"\"dupla \"\"aspa\"\"\"", "'dupla \"aspa\"'"},
        Caso{"TRUE", "-1"}, Caso{"FALSE", "0"}, Caso{"NOT TRUE", "0"}, Caso{"NOT FALSE", "-1"},
        Caso{"1 = 1", "-1"}, Caso{"1 <> 1", "0"}, Caso{"(1 = 1) = TRUE", "-1"},
        Caso{"'a' & 'b'", "'ab'"}, Caso{"NULL & 'a'", "'a'"}, Caso{"'a' & NULL", "'a'"},
        Caso{"NULL & NULL", "Nulo"}, Caso{"12.5 & ''", "'12,5'"}, Caso{"'a' + 'b'", "'ab'"},
        Caso{"'a' + NULL", "Nulo"}, Caso{"'1' + 2", "3"}, Caso{"1 + 2 * 3", "7"},
        Caso{"7 / 2", "3.5"}, Caso{"7 \\ 2", "3"}, Caso{"-7 \\ 2", "-3"}, Caso{"7 MOD 3", "1"},
        Caso{"-7 MOD 3", "-1"}, Caso{"5.5 MOD 2", "0"}, Caso{"2 ^ 10", "1024.0"},
        Caso{"-2 ^ 2", "-4.0"}, Caso{"2 ^ -1", "0.5"}, Caso{"10 - 2 - 3", "5"},
        Caso{"#12/18/2026#", "46374.0"}, Caso{"#2026-12-18#", "46374.0"},
        Caso{"#12/18/2026 12:00:00#", "46374.5"}, Caso{"#1/31/2024# + 1", "45323.0"},
        Caso{"3 BETWEEN 1 AND 5", "-1"}, Caso{"'b' BETWEEN 'A' AND 'C'", "-1"},
        Caso{"3 NOT BETWEEN 1 AND 5", "0"}, Caso{"'X' IN ('a','x')", "-1"},
        Caso{"2 NOT IN (1,3)", "-1"}, Caso{"NULL IS NULL", "-1"}, Caso{"1 IS NOT NULL", "-1"},
        Caso{"ISNULL(NULL)", "-1"}, Caso{"ISNULL('')", "0"}, Caso{"NOT ISNULL(1)", "-1"},
        Caso{"1 = 1 AND 2 = 3", "0"}, Caso{"1 = 1 OR 2 = 3", "-1"}, Caso{"NULL = NULL", "Nulo"}),
    nomeDoCaso);

// Comparisons of texts without regard to case, accented letters included.
INSTANTIATE_TEST_SUITE_P(
    ComparacaoDeTextos, Expressoes,
    ::testing::Values(Caso{"'abc' = 'ABC'", "-1"}, Caso{"'ávila' = 'ÁVILA'", "-1"},
                      Caso{"'ação' = 'AÇÃO'", "-1"}, Caso{"'avila' = 'ávila'", "0"},
                      Caso{"'avila' < 'ávila'", "-1"}, Caso{"'ávila' < 'b'", "-1"},
                      Caso{"'Z' > 'a'", "-1"}, Caso{"UCASE('a') = 'a'", "-1"},
                      Caso{"'abc' <> 'ABC'", "0"}, Caso{"'ab' < 'abc'", "-1"}),
    nomeDoCaso);

// LIKE with the engine's wildcards; % and _ are ordinary characters.
INSTANTIATE_TEST_SUITE_P(
    Like, Expressoes,
    ::testing::Values(Caso{"'Queijo Cheese' LIKE '*CHEESE*'", "-1"},
                      Caso{"'RICOTA' LIKE '*ricota*'", "-1"}, Caso{"'requeijão' LIKE '*JÃO'", "-1"},
                      Caso{"'REQUEIJÃO' LIKE '*jão'", "-1"}, Caso{"'requeijao' LIKE '*jão'", "0"},
                      Caso{"'abc' LIKE 'a?c'", "-1"}, Caso{"'abbc' LIKE 'a?c'", "0"},
                      Caso{"'a1c' LIKE 'a#c'", "-1"}, Caso{"'abc' LIKE 'a#c'", "0"},
                      Caso{"'b' LIKE '[abc]'", "-1"}, Caso{"'B' LIKE '[abc]'", "-1"},
                      Caso{"'d' LIKE '[abc]'", "0"}, Caso{"'d' LIKE '[!abc]'", "-1"},
                      Caso{"'a' LIKE '[!abc]'", "0"}, Caso{"'m' LIKE '[a-z]'", "-1"},
                      Caso{"'M' LIKE '[a-z]'", "-1"}, Caso{"'ã' LIKE '[a-c]'", "-1"},
                      Caso{"'5' LIKE '[a-z]'", "0"}, Caso{"'a*b' LIKE 'a[*]b'", "-1"},
                      Caso{"'axb' LIKE 'a[*]b'", "0"}, Caso{"'a?b' LIKE 'a[?]b'", "-1"},
                      Caso{"'a#b' LIKE 'a[#]b'", "-1"}, Caso{"'a[b' LIKE 'a[[]b'", "-1"},
                      Caso{"'100%' LIKE '100%'", "-1"}, Caso{"'1000' LIKE '100%'", "0"},
                      Caso{"'a_b' LIKE 'a_b'", "-1"}, Caso{"'axb' LIKE 'a_b'", "0"},
                      Caso{"'' LIKE '*'", "-1"}, Caso{"'abc' LIKE 'abc'", "-1"},
                      Caso{"'abc' LIKE 'ab'", "0"}, Caso{"'aXbXc' LIKE '*x*x*'", "-1"},
                      Caso{"'abc' NOT LIKE '*B*'", "0"}, Caso{"NULL LIKE '*'", "Nulo"},
                      Caso{"'x' LIKE NULL", "Nulo"}, Caso{"12.5 LIKE '12,*'", "-1"},
                      Caso{"'a-b' LIKE 'a[-]b'", "-1"},
                      Caso{"'QUEIJO QUARK' LIKE '*QUEIJO QUARK*'", "-1"}),
    nomeDoCaso);

// Text functions, counted in characters.
INSTANTIATE_TEST_SUITE_P(
    Texto, Expressoes,
    ::testing::Values(
        Caso{"LEFT('04061090123', 8)", "'04061090'"}, Caso{"LEFT('ação', 2)", "'aç'"},
        Caso{"LEFT(NULL, 2)", "Nulo"}, Caso{"RIGHT('ação', 2)", "'ão'"},
        Caso{"MID('ABCDEF', 2, 3)", "'BCD'"}, Caso{"MID('ABCDEF', 4)", "'DEF'"},
        Caso{"MID('ABC', 9, 1)", "''"}, Caso{"LEN('ação')", "4"}, Caso{"LEN(NULL)", "Nulo"},
        Caso{"LEN(12.5)", "4"}, Caso{"INSTR('DESCRICAO', 'CRI')", "4"},
        Caso{"INSTR('descricao', 'CRI')", "4"}, Caso{"INSTR(5, 'ABCABC', 'B')", "5"},
        Caso{"INSTR(3, 'DESCRICAO', 'OK')", "0"}, Caso{"INSTR(1, 'aBc', 'b', 0)", "0"},
        Caso{"INSTR('ação', 'ÃO')", "3"}, Caso{"UCASE('ação')", "'AÇÃO'"},
        Caso{"LCASE('ÁVILA')", "'ávila'"}, Caso{"TRIM('  a b  ')", "'a b'"},
        Caso{"LTRIM('  a ')", "'a '"}, Caso{"RTRIM(' a  ')", "' a'"}, Caso{"SPACE(3)", "'   '"},
        Caso{"STRING(3, '*')", "'***'"}, Caso{"STRING(2, 65)", "'AA'"}, Caso{"CHR(65)", "'A'"},
        Caso{"CHR(225)", "'á'"}, Caso{"CHR(128)", "'€'"}, Caso{"ASC('A')", "65"},
        Caso{"ASC('ação')", "97"}, Caso{"ASC('á')", "225"}, Caso{"ASC('€')", "128"},
        Caso{"STR(12.5)", "' 12.5'"}, Caso{"STR(-3)", "'-3'"}, Caso{"STR(0.5)", "' .5'"},
        Caso{"VAL('12abc')", "12.0"}, Caso{"VAL('1 2.5')", "12.5"}, Caso{"VAL('abc')", "0.0"},
        Caso{"VAL(7)", "7.0"}),
    nomeDoCaso);

// Conversions, numbers, IIF, CHOOSE, NZ.
INSTANTIATE_TEST_SUITE_P(
    Conversoes, Expressoes,
    ::testing::Values(
        Caso{"CDBL('12,5')", "12.5"}, Caso{"CDBL('1.234,5')", "1234.5"}, Caso{"CDBL(3)", "3.0"},
        Caso{"CINT(2.5)", "2"}, Caso{"CINT(3.5)", "4"}, Caso{"CLNG('100000')", "100000"},
        Caso{"CSTR(12.5)", "'12,5'"}, Caso{"CSTR(-1)", "'-1'"}, Caso{"CCUR(1.23456)", "1.2346"},
        Caso{"CBOOL(5)", "-1"}, Caso{"CBOOL(0)", "0"}, Caso{"CSNG(0.5)", "0.5"},
        Caso{"INT(2.7)", "2"}, Caso{"INT(-2.3)", "-3"}, Caso{"FIX(-2.7)", "-2"},
        Caso{"ABS(-3)", "3"}, Caso{"ABS(-2.5)", "2.5"}, Caso{"SGN(-4)", "-1"},
        Caso{"INT(NULL)", "Nulo"}, Caso{"ISNUMERIC('12,5')", "-1"}, Caso{"ISNUMERIC('abc')", "0"},
        Caso{"ISNUMERIC(3)", "-1"}, Caso{"ISNUMERIC(NULL)", "0"},
        Caso{"ISNUMERIC('12') = TRUE", "-1"}, Caso{"IIF(1 > 0, 'sim', 'não')", "'sim'"},
        Caso{"IIF(NULL, 1, 2)", "2"}, Caso{"IIF(0, 1 / 0, 2)", "2"}, Caso{"IIF(TRUE, 1, 2)", "1"},
        Caso{"IIF(ISNULL(NULL), 'nulo', 'valor')", "'nulo'"},
        Caso{"CHOOSE(2, 'a', 'b', 'c')", "'b'"}, Caso{"CHOOSE(4, 'a', 'b', 'c')", "Nulo"},
        Caso{"CHOOSE('5', 1,1,2,2,3,3,4,4,5,5,6,6)", "3"}, Caso{"NZ(NULL, 0)", "0"},
        Caso{"NZ(NULL)", "''"}, Caso{"NZ(5, 0)", "5"}),
    nomeDoCaso);

// Integer negation and division that leave the Long's range overflow (6), as the desktop engine
// gives them; within the range, and for Doubles, they give the number.
TEST(InteirosLongos, NegacaoEDivisaoForaDaFaixaDaoEstouro) {
    // Both loops use this connection, so the values of the second one are also read after three
    // evaluations that failed.
    BancoDeTeste banco;
    // A Long goes from -2147483648 to 2147483647, so the lowest value has no positive counterpart.
    // Each row reaches that lowest value first and then turns its sign: by negating a converted
    // value, by dividing it by -1, and by negating a subtraction whose left side is a Long. In the
    // third row, -2147483647 - 1 gives -2147483648, which still fits; the outer minus would need
    // 2147483648, which does not.
    for (const char* expressao :
         {"-CLNG(-2147483647 - 1)", "CLNG(-2147483647 - 1) \\ -1", "-(CLNG(-2147483647) - 1)"}) {
        // Neither the failure text nor the check of the number below says which expression was
        // running; the trace adds it to both.
        SCOPED_TRACE(expressao);
        try {
            // The value is dropped on purpose: coming back from this call at all is the failure,
            // reported on the next line.
            banco.avaliar(expressao);
            ADD_FAILURE() << "deu um valor";
        } catch (const base::Erro& e) {
            // The number is checked because any base::Erro would land here, and an expression
            // refused for some other reason would otherwise pass as an overflow.
            EXPECT_EQ(e.numero(), base::erros::Overflow);
        }
    }
    // These rows stay just inside the limit or leave the Long type. Negating -2147483647 gives
    // 2147483647, the highest Long, and dividing it by -1 gives the same. The CDBL row asks for
    // 2147483648.0, which a Double holds, so the overflow must depend on the type and not on the
    // size alone. The bare -2147483648 must stay an integer, although its digits without the sign
    // are beyond the range. The last two rows keep ordinary negation and Null working: -(3 - 5) is
    // -(-2), or 2.
    const std::pair<const char*, const char*> casos[] = {
        {"-CLNG(-2147483647)", "2147483647"},
        {"-CDBL(-2147483648)", "2147483648.0"},
        {"-2147483648", "-2147483648"},
        {"CLNG(-2147483647) \\ -1", "2147483647"},
        {"-(3 - 5)", "2"},
        {"-NULL", "Nulo"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the message names the expression, since
    // the two values alone would not.
    for (const auto& [expressao, esperado] : casos)
        EXPECT_EQ(banco.avaliar(expressao), esperado) << expressao;
}

// One connection reads one date text after another, the same one again, a text that is no
// date between them and the rows of one statement, each as the date it says.
TEST(DatasLidas, CadaTextoDaASuaData) {
    // The connection has to be the same throughout the test. With a new one for each text, as in
    // the parameterised rows, a result carried over from an earlier text could not show up.
    BancoDeTeste banco;
    // The order of the rows matters. The second repeats the first text and must give the same
    // serial; the third differs by one day, so a result left from before would show as 46374.0
    // instead of 46375.0. The fourth begins with the same ten characters as the first and adds
    // noon, half a day, hence 46374.5: comparing just the start of the text would lose the .5. The
    // last reaches the date through YEAR, with a text that differs in the year.
    const std::pair<const char*, const char*> casos[] = {
        {"CDBL(CVDATE('18/12/2026'))", "46374.0"},
        {"CDBL(CVDATE('18/12/2026'))", "46374.0"},
        {"CDBL(CVDATE('19/12/2026'))", "46375.0"},
        {"CDBL(CVDATE('18/12/2026 12:00:00'))", "46374.5"},
        {"YEAR('18/12/2025')", "2025"},
    };
    for (const auto& [expressao, esperado] : casos)
        EXPECT_EQ(banco.avaliar(expressao), esperado) << expressao;
    // Day 32 fits no month, so the text must raise an error even straight after good dates, and
    // not give the date read before it.
    EXPECT_THROW(banco.avaliar("CVDATE('32/12/2026')"), base::Erro);
    // The first text again, now right after the failure: the error must leave nothing behind that
    // spoils the next read on this connection.
    EXPECT_EQ(banco.avaliar("CDBL(CVDATE('18/12/2026'))"), "46374.0");
    // T is a text column, so CVDATE receives its argument from each row and not from a literal
    // written in the expression.
    banco.executar("CREATE TABLE D (N INTEGER, T TEXT)");
    // Rows 1 and 2 repeat a text side by side, row 3 changes it and row 4 returns to the first
    // one. Together they cover a repeat, a change and a return within one statement.
    banco.executar(
        "INSERT INTO D VALUES (1, '18/12/2026'), (2, '18/12/2026'), (3, '01/01/2027'), "
        "(4, '18/12/2026')");
    // Here the function runs several times inside a single statement, unlike the calls above,
    // which evaluate one expression each. ORDER BY fixes the order that the list comparison
    // depends on. Each row comes as one text with its columns joined by a bar, N without a point
    // and the date as a real. Row 3 is 14 days after 18/12/2026: 46374 + 14 = 46388.
    EXPECT_EQ(banco.linhas("SELECT N, CDBL(CVDATE(T)) FROM D ORDER BY N"),
              (std::vector<std::string>{"1|46374.0", "2|46374.0", "3|46388.0", "4|46374.0"}));
}

// Dates as day serials: 18/12/2026 is 46374; the settings read texts day first.
INSTANTIATE_TEST_SUITE_P(
    Datas, Expressoes,
    ::testing::Values(
        Caso{"CDBL(CVDATE('18/12/2026'))", "46374.0"},
        Caso{"CVDATE('31/01/2024 10:20:30')", "45322.43090277778"}, Caso{"CVDATE(NULL)", "Nulo"},
        Caso{"CDATE('31/01/2024')", "45322.0"}, Caso{"CVDATE(45322)", "45322.0"},
        Caso{"DATEVALUE(CDBL(CVDATE('31/01/2024')))", "45322.0"},
        Caso{"DATEVALUE(#1/31/2024 10:20:30#)", "45322.0"}, Caso{"DATEVALUE(NULL)", "Nulo"},
        Caso{"NOW()", "46374.43090277778"}, Caso{"DATE()", "46374.0"},
        Caso{"TIME()", "0.43090277777810115"}, Caso{"YEAR(#12/18/2026#)", "2026"},
        Caso{"MONTH(#12/18/2026#)", "12"}, Caso{"DAY(#12/18/2026#)", "18"},
        Caso{"YEAR('18/12/2026')", "2026"}, Caso{"HOUR(#12/18/2026 10:20:30#)", "10"},
        Caso{"MINUTE(#12/18/2026 10:20:30#)", "20"}, Caso{"SECOND(#12/18/2026 10:20:30#)", "30"},
        Caso{"WEEKDAY(#12/18/2026#)", "6"}, Caso{"WEEKDAY(#12/18/2026#, 2)", "5"},
        Caso{"YEAR(NULL)", "Nulo"}, Caso{"DATESERIAL(2024, 2, 30)", "45352.0"},
        Caso{"DATEDIFF('D', #1/31/2024#, #2/29/2024#)", "29"},
        Caso{"DATEDIFF('M', #1/31/2024#, #2/1/2024#)", "1"},
        Caso{"DATEDIFF('YYYY', #12/31/2024#, #1/1/2025#)", "1"},
        Caso{"DATEDIFF('d', #2/29/2024#, #1/31/2024#)", "-29"},
        Caso{"DATEDIFF('q', #3/31/2024#, #4/1/2024#)", "1"},
        Caso{"DATEDIFF('ww', #12/18/2026#, #12/20/2026#)", "1"},
        Caso{"DATEDIFF('w', #12/1/2026#, #12/18/2026#)", "2"},
        Caso{"DATEDIFF('h', #12/18/2026 10:59:00#, #12/18/2026 11:00:00#)", "1"},
        Caso{"DATEDIFF('n', #12/18/2026 10:00:00#, #12/18/2026 11:30:00#)", "90"},
        Caso{"DATEDIFF('s', #12/18/2026 10:00:00#, #12/18/2026 10:00:30#)", "30"},
        Caso{"DATEDIFF('D', NULL, #1/1/2024#)", "Nulo"},
        Caso{"DATEADD('D', 1, #1/31/2024#)", "45323.0"},
        Caso{"DATEADD('M', 1, #1/31/2024#)", "45351.0"},
        Caso{"DATEADD('YYYY', 1, #2/29/2024#)", "45716.0"},
        Caso{"DATEADD('q', 1, #1/31/2024#)", "45412.0"},
        Caso{"DATEADD('ww', 2, #1/31/2024#)", "45336.0"},
        Caso{"DATEADD('h', 12, #1/31/2024#)", "45322.5"},
        Caso{"DATEADD('n', -30, #1/31/2024#)", "45321.979166666664"},
        Caso{"DATEADD('s', 30, #1/31/2024#) = #1/31/2024 00:00:30#", "-1"},
        Caso{"DATEPART('yyyy', #12/18/2026#)", "2026"}, Caso{"DATEPART('q', #12/18/2026#)", "4"},
        Caso{"DATEPART('ww', #1/1/2026#)", "1"}, Caso{"DATEPART('w', #12/18/2026#)", "6"},
        Caso{"DATEPART('w', #12/18/2026#, 2)", "5"}, Caso{"DATEPART('ww', #1/4/2026#)", "2"},
        Caso{"DATEPART('ww', #1/4/2026#, 2)", "1"}, Caso{"DATEPART('ww', #1/5/2026#, 2)", "2"},
        Caso{"DATEPART('ww', #12/18/2026#)", "51"}, Caso{"WEEKDAY(#12/18/2026#, 0)", "6"},
        Caso{"DATEDIFF('ww', #12/18/2026#, #12/21/2026#, 2)", "1"},
        Caso{"ISDATE('18/12/2026')", "-1"}, Caso{"ISDATE('31/02/2026')", "0"},
        Caso{"ISDATE('abc')", "0"}, Caso{"ISDATE(NULL)", "0"}),
    nomeDoCaso);

// FORMAT with the patterns the Format builders write; a number under a date pattern is a date.
INSTANTIATE_TEST_SUITE_P(
    Format, Expressoes,
    ::testing::Values(
        Caso{"FORMAT(#12/5/2026#,'DD')", "'05'"}, Caso{"FORMAT(#12/18/2026#,'W')", "'6'"},
        Caso{"FORMAT(#12/18/2026#,'MM/DD')", "'12/18'"},
        Caso{"FORMAT(#12/18/2026#,'MMDD')", "'1218'"}, Caso{"FORMAT(#2/18/2026#,'MM')", "'02'"},
        Caso{"FORMAT(#12/18/2026#,'MM/YYYY')", "'12/2026'"},
        Caso{"FORMAT(#12/18/2026#,'MMMM/YYYY')", "'dezembro/2026'"},
        Caso{"FORMAT(#12/18/2026#,'YYYY')", "'2026'"},
        Caso{"FORMAT(#12/18/2026#,'YYYY/MM')", "'2026/12'"},
        Caso{"FORMAT(#12/18/2026#,'YYYYMM')", "'202612'"},
        Caso{
            "FORMAT(#5/18/2026#,'YYYY/') & CHOOSE(FORMAT(#5/18/2026#,'M'),1,1,2,2,3,3,4,4,5,5,6,6)",
            "'2026/3'"},
        Caso{"FORMAT(#12/18/2026#,'YYYY/Q')", "'2026/4'"},
        Caso{"FORMAT(#5/18/2026#,'YYYY/') & IIF(FORMAT(#5/18/2026#,'Q') <= 2, 1, 2)", "'2026/1'"},
        Caso{"FORMAT(#12/18/2026#,'Q')", "'4'"}, Caso{"FORMAT(#12/18/2026#,'Q/YYYY')", "'4/2026'"},
        Caso{"FORMAT(CDBL(CVDATE('18/12/2026')),'DD/MM/YYYY')", "'18/12/2026'"},
        Caso{"FORMAT(#12/18/2026#,'YYYY/MM/DD')", "'2026/12/18'"},
        Caso{"FORMAT(#12/18/2026 10:20:30#,'DD/MM/YYYY HH:MM:SS')", "'18/12/2026 10:20:30'"},
        Caso{"FORMAT(#12/18/2026 10:20:30#,'YYYY/MM/DD HH:MM:SS')", "'2026/12/18 10:20:30'"},
        Caso{"FORMAT(#12/18/2026 10:20:30#,'HH')", "'10'"},
        Caso{"FORMAT(#12/18/2026 10:20:30#,'HH:MM:SS')", "'10:20:30'"},
        Caso{"FORMAT(12.6,'0')", "'13'"}, Caso{"FORMAT(1234.5,'STANDARD')", "'1.234,50'"},
        Caso{"FORMAT(1234.5,'CURRENCY')", "'R$ 1.234,50'"},
        Caso{"FORMAT(#12/18/2026#,'MMMM')", "'dezembro'"},
        Caso{"IIF(FORMAT(#12/18/2026#,'Q') <= 2, 1, 2)", "2"},
        Caso{"CHOOSE(FORMAT(#12/18/2026#,'M'),1,1,2,2,3,3,4,4,5,5,6,6)", "6"},
        Caso{"FORMAT(5,'000')", "'005'"}, Caso{"FORMAT(5,'')", "'5'"},
        Caso{"FORMAT(2.5,'0.00')", "'2,50'"}, Caso{"FORMAT('12345'/100,'CURRENCY')", "'R$ 123,45'"},
        Caso{"FORMAT(NULL,'00')", "Nulo"}),
    nomeDoCaso);

}  // namespace
}  // namespace motor::sql::teste
