// The Transact-SQL expressions the data layer writes, run on the PostgreSQL test server: each
// row is an expression and the text of the value the server answers.
#include <algorithm>

#include "ServidorTeste.h"

namespace motor::odbc::teste {

namespace {

// Runs Transact-SQL on the PostgreSQL test server and compares the answers with what the data
// layer's callers expect. The first two tests create a one-row table, then wrap the expressions of
// a list in a SELECT and compare the value as text. The later tests look at whole statements:
// which rows a key comparison changes, a column assigned twice, the names and types of result
// columns, TOP. The tables are made inside the tests, so the CREATE and INSERT have to come before
// the statements that read them.
struct Caso {
    const char* expressao;
    const char* esperado;  // the value as text (Brazilian settings); "<nulo>" for Null
};

// Null is tested before the conversion so that a Null answer can't pass for an empty text. The
// Brazilian settings put a comma in decimals and the day first in dates, which is why the lists
// expect 12,3456 and 05/03/2024.
std::string comoTexto(const base::Valor& v) {
    return v.eNulo() ? "<nulo>" : v.texto(base::Regional::brasileiro());
}

// D is the column holding 05/03/2024 14:07:09 (a Tuesday); V holds 1234.5; T holds ' Parafuso '.
const Caso casos[] = {
    {"CONVERT(VARCHAR, D, 103)", "05/03/2024"},
    {"CONVERT(VARCHAR, D, 111)", "2024/03/05"},
    {"CONVERT(VARCHAR, D, 112)", "20240305"},
    {"CONVERT(VARCHAR, D, 08)", "14:07:09"},
    {"LEFT(CONVERT(VARCHAR, D, 110),2)", "03"},
    {"RIGHT(CONVERT(VARCHAR, D, 111),5)", "03/05"},
    {"RIGHT(CONVERT(VARCHAR, D, 112),4)", "0305"},
    {"RIGHT(CONVERT(VARCHAR, D, 103),7)", "03/2024"},
    {"CONVERT(VARCHAR(7), D, 111)", "2024/03"},
    {"CONVERT(VARCHAR(6), D, 112)", "202403"},
    {"CONVERT(VARCHAR, D, 103) + ' ' + CONVERT(VARCHAR, D, 08)", "05/03/2024 14:07:09"},
    {"DATEPART(DAY, D)", "5"},
    {"DATEPART(WEEKDAY, D)", "3"},
    {"DATEPART(WEEK, D)", "10"},
    {"DATEPART(HOUR, D)", "14"},
    {"CONVERT(VARCHAR,DATEPART(YEAR, D))", "2024"},
    {"CONVERT(VARCHAR,DATEPART(QUARTER, D))", "1"},
    {"CONVERT(VARCHAR,DATENAME(MONTH,D) + '/' + DATENAME(YEAR,D))", "March/2024"},
    {"DATENAME(MONTH, D)", "March"},
    {"CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,D)) <= 2 THEN '1' ELSE '2' END))",
     "1"},
    {"DATEDIFF(DAY,'2024/01/31',D)", "34"},
    {"DATEDIFF(MONTH,'2023/12/31',D)", "3"},
    {"DATEDIFF(YEAR,'2023/12/31',D)", "1"},
    {"DATEADD(DAY,30,'2024/01/31')", "01/03/2024"},
    {"DATEADD(MONTH,1,'2024/01/31')", "29/02/2024"},
    {"DATEADD(YEAR,-1,D)", "05/03/2023 14:07:09"},
    {"CAST('2024/01/31' AS DATE)", "31/01/2024"},
    {"CAST(D AS DATE)", "05/03/2024"},
    {"CHARINDEX('OK','XXOKYY')", "3"},
    {"CHARINDEX('ok','XXOKYY')", "3"},
    {"CHARINDEX('OK','OKXXOK',3)", "5"},
    {"CHARINDEX('ZZ','XXOKYY')", "0"},
    {"SUBSTRING('PARAFUSO',2,3)", "ARA"},
    {"SUBSTRING(CONVERT(VARCHAR,'1000' + 5),2,3)", "005"},
    {"SUBSTRING(CONVERT(VARCHAR,'1000' + V),2,3)", "234"},
    {"LEN(T)", "9"},
    {"LTrim(RTrim(T))", "Parafuso"},
    {"UPPER(LTrim(RTrim(T)))", "PARAFUSO"},
    {"UPPER(N'ação')", "AÇÃO"},
    {"ISNUMERIC('12.5')", "1"},
    {"ISNUMERIC('12a')", "0"},
    {"ASCII('A')", "65"},
    {"Str(42)", "        42"},
    {"CONVERT(INT,(12.7), 1)", "12"},
    {"CONVERT(INT,(-12.7), 1)", "-12"},
    {"CONVERT(INT, LEFT('123AB',PATINDEX('%[^0-9]%','123AB'+' ')-1))", "123"},
    {"PATINDEX('%[^0-9]%', '12X4')", "3"},
    {"PATINDEX('%[^0-9]%', '1234')", "0"},
    {"CONVERT(MONEY,'12.3456')", "12,3456"},
    {"CAST (V AS NUMERIC(12,2) )", "1234,5"},
    {"REPLACE(CAST( CAST(REPLACE('1.234', '.', '') AS MONEY)/100 AS NUMERIC(10, 2)), '.', ',')",
     "12,34"},
    {"'R$' + ' ' + 'x'", "R$ x"},
    {"(CASE WHEN V>0 THEN 1 ELSE 0 END)", "1"},
    {" ~ 1 ", "0"},
    {" ~ 0 ", "1"},
    {" ~ ~ 1 ", "1"},
    {" ~ ~ ~ 1 ", "0"},
    {"ISNULL(NULL, 'b')", "b"},
    {"N'D''ÁVILA'", "D'ÁVILA"},
    {"CASE WHEN T LIKE '%PARA%' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'A[1]' LIKE 'A[[]1]' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'AB' LIKE '[A-C]_' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN 'a\\b' LIKE 'a\\b' THEN 1 ELSE 0 END", "1"},
    {"CONVERT(VARCHAR,DATEPART(YEAR,D)) + '/' + CONVERT(VARCHAR,(CASE "
     "CONVERT(VARCHAR,DATEPART(MONTH,D)) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 END))",
     "2024/2"},
    {"DATEPART(DAY, GETDATE()) - DATEPART(DAY, GETDATE())", "0"},
    {"CASE WHEN D > '2024/03/05 14:07:08' AND D < '2024/03/05 14:07:10' THEN 1 ELSE 0 END", "1"},
    {"V / ('12.5')", "98,76"},
    {"V + (1234.56)", "2469,06"},
};

class Expressoes : public ComServidor {};

// Several rows pin rules that are easy to get wrong. T is ten characters long but LEN gives 9,
// since the trailing blank is not counted. DATEDIFF counts boundaries crossed, not elapsed time:
// from 31/12/2023 to 05/03/2024 there are 3 month changes and 1 year change. DATEADD of one month
// to 31/01/2024 stops at the last day of February, 29/02/2024.
TEST_F(Expressoes, CadaExpressaoDaOValorDoSqlServer) {
    rodar("CREATE TABLE VALORES (D DATETIME, V MONEY, T NVARCHAR(20))");
    // One row is enough and has to stay one: the SELECT has no WHERE, so a second row would give
    // two values per expression.
    rodar("INSERT INTO VALORES (D, V, T) VALUES ('2024/03/05 14:07:09', 1234.5, ' Parafuso ')");
    for (const Caso& c : casos) {
        // The loop reports from the same source line for the whole list, so the trace is what
        // names the expression that failed.
        SCOPED_TRACE(c.expressao);
        // A non-fatal check lets the remaining expressions run after a mismatch. AS R gives the
        // computed column a name.
        EXPECT_EQ(comoTexto(valor(std::string("SELECT ") + c.expressao + " AS R FROM VALORES")),
                  c.esperado);
    }
}

// What callers of the layer write in pass-through text: ISDATE, + and - between columns and
// function results (texts joined, numbers added, days added to a date), ISNULL inside
// expressions, and = / <> on texts without regard to case.
// F holds NOME 'Ana', SOBRENOME 'Silva', OBS Null, QTD 3, D 05/03/2024 14:07:09 and TXT
// '2024-03-05 10:00'.
const Caso formas[] = {
    {"ISDATE('12/18/2026')", "1"},
    {"ISDATE('18/12/2026')", "0"},
    {"ISDATE('2026-02-30')", "0"},
    {"ISDATE(TXT)", "1"},
    {"ISDATE(SOBRENOME)", "0"},
    {"ISDATE(OBS)", "0"},
    {"NOME + SOBRENOME", "AnaSilva"},
    {"NOME + ' ' + SOBRENOME", "Ana Silva"},
    {"ISNULL(OBS, '') + ISNULL(NOME, '')", "Ana"},
    {"ISNULL(OBS, NOME) + SOBRENOME", "AnaSilva"},
    {"ISNULL(OBS, 'sem') + '!'", "sem!"},
    {"ISNULL(QTD, 0) + 1", "4"},
    {"QTD + QTD - 1", "5"},
    {"(QTD - 1) * 2", "4"},
    {"V - 0.5", "1234"},
    {"D + 1", "06/03/2024 14:07:09"},
    {"D - 5", "29/02/2024 14:07:09"},
    {"D + 0.5", "06/03/2024 02:07:09"},
    {"DATEADD(DAY, 1, D) - 1", "05/03/2024 14:07:09"},
    {"ISNULL(D, GETDATE()) + 2", "07/03/2024 14:07:09"},
    {"CASE WHEN NOME = 'ANA' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NOME <> 'ana' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN 'SILVA' = SOBRENOME THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NOME = 'Âna' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN UPPER(NOME) != 'ana' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN NOME = 'aNA' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN (NOME = 'anA') AND QTD = 3 THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NOME + 'x' = 'ANAX' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NOME + SOBRENOME = 'anasilva' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN SOBRENOME = 'SIL' + 'va' THEN 1 ELSE 0 END", "1"},
    {"CASE WHEN NOME = 'ANAS' OR NOME = 'BIA' THEN 1 ELSE 0 END", "0"},
    {"CASE WHEN OBS = 'ana' THEN 1 ELSE 0 END", "0"},
};

// The meaning of + and - follows the operand types: QTD + QTD - 1 is 3 + 3 - 1 = 5, while NOME +
// SOBRENOME joins. On a date the number is in days, so D - 5 goes from 5 March to 29 February in a
// leap year, and D + 0.5 adds twelve hours, from 14:07:09 to 02:07:09 the next day.
TEST_F(Expressoes, FormasQueOsChamadoresEscrevemRodamNoServidor) {
    // NOME is NVARCHAR and SOBRENOME is VARCHAR, so the joins and comparisons between them cover
    // both text types.
    rodar(
        "CREATE TABLE F (NOME NVARCHAR(20), SOBRENOME VARCHAR(20), OBS NVARCHAR(20), QTD INT, "
        "V MONEY, D DATETIME, TXT NVARCHAR(20))");
    // OBS is left out of the column list and so stays Null. The ISNULL rows need that, and so does
    // OBS = 'ana', where a comparison with Null is not true and falls to the ELSE.
    rodar(
        "INSERT INTO F (NOME, SOBRENOME, QTD, V, D, TXT) VALUES ('Ana', 'Silva', 3, 1234.5, "
        "'2024/03/05 14:07:09', '2024-03-05 10:00')");
    for (const Caso& c : formas) {
        SCOPED_TRACE(c.expressao);
        EXPECT_EQ(comoTexto(valor(std::string("SELECT ") + c.expressao + " AS R FROM F")),
                  c.esperado);
    }
    // The same comparisons in a WHERE: 'ANA' has to find 'Ana', and 'Silva' differs from 'SOUZA',
    // so the one row is counted.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM F WHERE NOME = 'ANA' AND SOBRENOME <> 'SOUZA'"),
              base::Valor(int32_t{1}));
    // Both meanings of + in one SET: QTD goes from 3 to 4 and NOME from Ana to Ana!. The WHERE
    // must match 'Silva' with 'SILVA' for the row to be touched.
    Resultado r = rodar("UPDATE F SET QTD = QTD + 1, NOME = NOME + '!' WHERE SOBRENOME = 'SILVA'");
    EXPECT_EQ(r.registrosAfetados, 1);
    // Reads both assignments back in one value: 'Ana!' joined with the text of 4.
    EXPECT_EQ(valor("SELECT NOME + CONVERT(VARCHAR, QTD) FROM F"), base::Valor("Ana!4"));
}

// An UPDATE or DELETE by the table's key compared with a text changes exactly the row of that
// key, found through the key's index, for every code: letters in either case (abc1 beside
// ABC1, which PostgreSQL's unique index holds apart), more than six letters, accents. A
// column that is no key still compares without regard to case.
TEST_F(Expressoes, ChaveComparadaComTextoMudaSoASuaLinhaPeloIndice) {
    // CODIGO has the key's index and NOME has none, so the two columns show the two ways of
    // comparing a text.
    rodar("CREATE TABLE P (CODIGO NVARCHAR(14) PRIMARY KEY, NOME NVARCHAR(20), N INT)");
    std::string valores;
    // Builds 3000 codes, 100000 to 102999. The bulk matters: on a table of a few rows PostgreSQL's
    // planner would read the whole table even with an index at hand, and the counter below would
    // prove nothing.
    for (int i = 0; i < 3000; ++i)
        valores += (i ? ", " : "") + std::string("('") + std::to_string(100000 + i) + "', 'x', 0)";
    // Adds eight codes with letters, 3008 rows in all. Three pairs differ by case alone, so a key
    // comparison that ignored case would change two rows where one is expected.
    rodar("INSERT INTO P (CODIGO, NOME, N) VALUES " + valores +
          ", ('D''0208', 'x', 0), ('abc1', 'x', 0), ('ABC1', 'x', 0), ('Abcdefg', 'x', 0), "
          "('ABCDEFG', 'x', 0), ('pão1', 'x', 0), ('PÃO1', 'x', 0), ('ana', 'Ana', 0)");
    // Inside one transaction the counter of whole-table reads moves by these statements alone.
    const std::string leituras =
        "SELECT seq_scan FROM pg_stat_xact_user_tables WHERE relname = 'p' AND schemaname = '" +
        esquema + "'";
    // The statistics view counts for the current transaction, so both readings and the statements
    // between them have to stay inside this one.
    rodar("BEGIN TRAN");
    const std::string antes = comoTexto(valor(leituras));
    // The codes are written as they stand inside a SQL literal: D''0208 is the stored code D'0208.
    for (const char* codigo : {"D''0208", "abc1", "Abcdefg", "pão1"}) {
        SCOPED_TRACE(codigo);
        EXPECT_EQ(rodar(std::string("UPDATE P SET N = 1 WHERE CODIGO = '") + codigo + "'")
                      .registrosAfetados,
                  1);
        // Spells the column Codigo, which must still be recognised as the key. It also takes N
        // from 1 to 2, so the final list shows that both updates reached the same row.
        EXPECT_EQ(rodar(std::string("UPDATE P SET N = N + 1 WHERE Codigo = '") + codigo + "'")
                      .registrosAfetados,
                  1);
    }
    EXPECT_EQ(rodar("DELETE FROM P WHERE CODIGO = 'ana'").registrosAfetados, 1);
    // An unchanged counter means that none of the updates, nor the DELETE, read the whole table.
    // Statements that may scan it have to come after this check.
    EXPECT_EQ(comoTexto(valor(leituras)), antes);
    rodar("COMMIT TRAN");
    // The comparison with 'A' leaves out the 3000 codes made of digits and keeps the seven
    // lettered ones that remain after the DELETE.
    Resultado r = rodar("SELECT CODIGO, N FROM P WHERE CODIGO > 'A'");
    // Fatal, because the loop below dereferences the first set.
    ASSERT_NE(r.primeiro(), nullptr);
    std::vector<std::string> linhas;
    for (const auto& l : r.primeiro()->linhas)
        linhas.push_back(comoTexto(l[0]) + "=" + comoTexto(l[1]));
    // The SELECT has no ORDER BY, so the lines are put in byte order here: capitals before small
    // letters, as in the expected list.
    std::sort(linhas.begin(), linhas.end());
    EXPECT_EQ(linhas, (std::vector<std::string>{"ABC1=0", "ABCDEFG=0", "Abcdefg=2", "D'0208=2",
                                                "PÃO1=0", "abc1=2", "pão1=2"}));
    // 3000 + 8 - 1 deleted = 3007. 'X' finds the rows holding 'x' because NOME is no key; the
    // deleted row was the one with another name.
    EXPECT_EQ(rodar("UPDATE P SET N = 5 WHERE NOME = 'X'").registrosAfetados, 3007);
}

// The repeated column has to be recognised through its spellings: another case (qtd), a table
// prefix (F.QTD) and brackets ([Qtd], [nome]).
TEST_F(Expressoes, ColunaAtribuidaDuasVezesDa264) {
    // The table stays empty, so the UPDATEs would match no row. The error therefore has to come
    // from the statement itself and not from the data.
    rodar("CREATE TABLE F (NOME NVARCHAR(20), QTD INT)");
    for (const char* sql : {"UPDATE F SET QTD = 1, NOME = 'a', qtd = 2",
                            "UPDATE F SET F.QTD = 1, [Qtd] = 2 WHERE NOME = 'x'",
                            "INSERT INTO F (NOME, QTD, [nome]) VALUES ('a', 1, 'b')"}) {
        SCOPED_TRACE(sql);
        ErroServidor e = falha(sql);
        // Fatal, since front() on an empty list is undefined.
        ASSERT_FALSE(e.entradas().empty());
        // The server's number is in the first entry, while numero() of the error as a whole gives
        // the general ODBC call failure.
        EXPECT_EQ(e.entradas().front().numero, 264);
        EXPECT_EQ(e.numero(), ChamadaOdbcFalhou);
    }
    // The refused INSERT must not leave a row behind.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM F"), base::Valor(int32_t{0}));
}

// Column names must come back as the SELECT spells them, not as the table declares them: Preco and
// qtd, although the table has PRECO and QTD.
TEST_F(Expressoes, ColunasTrazemOsNomesComoAInstrucaoOsEscreveETiposDoMotor) {
    rodar(
        "CREATE TABLE TABELA_PRO (CODIGO NVARCHAR(14), PRECO MONEY, QTD INT, ATIVO BIT, "
        "OBS NVARCHAR(MAX), DATA_WEB DATETIME)");
    // OBS and DATA_WEB get no value, so their types are checked on a row where both are Null.
    rodar("INSERT INTO TABELA_PRO (CODIGO, PRECO, QTD, ATIVO) VALUES ('A1', 10.25, 3, 1)");
    // The plain columns are all grouped so that COUNT(*) can stand beside them; the single row
    // makes one group with a count of 1.
    Resultado r = rodar(
        "SELECT CODIGO, Preco, qtd, ATIVO, OBS, DATA_WEB, COUNT(*) AS Quantos FROM "
        "TABELA_PRO GROUP BY CODIGO, PRECO, QTD, ATIVO, OBS, DATA_WEB");
    ASSERT_TRUE(r.primeiro());
    const auto& c = r.primeiro()->colunas;
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[0].nome, "CODIGO");
    EXPECT_EQ(c[0].tipo, TipoCampo::Texto);
    // The size is the declared length of NVARCHAR(14), not the length of 'A1'.
    EXPECT_EQ(c[0].tamanho, 14);
    EXPECT_EQ(c[1].nome, "Preco");
    EXPECT_EQ(c[1].tipo, TipoCampo::Moeda);
    EXPECT_EQ(c[2].nome, "qtd");
    EXPECT_EQ(c[2].tipo, TipoCampo::Longo);
    EXPECT_EQ(c[3].tipo, TipoCampo::Inteiro);  // BIT is kept as a small integer 0/1
    // NVARCHAR(MAX) is told apart from a sized NVARCHAR, which gives Texto.
    EXPECT_EQ(c[4].tipo, TipoCampo::Memo);
    EXPECT_EQ(c[5].tipo, TipoCampo::Data);
    EXPECT_EQ(c[6].nome, "Quantos");
    // PostgreSQL counts in 64 bits, but callers expect the 32-bit type that COUNT has in
    // Transact-SQL.
    EXPECT_EQ(c[6].tipo, TipoCampo::Longo);
    const auto& l = r.primeiro()->linhas.at(0);
    EXPECT_EQ(l[0], base::Valor("A1"));
    // Moeda holds ten-thousandths: 10.25 is 102500.
    EXPECT_EQ(l[1], base::Valor(base::Moeda{102500}));
    EXPECT_EQ(l[2], base::Valor(int32_t{3}));
    EXPECT_EQ(l[3], base::Valor(int16_t{1}));
    EXPECT_TRUE(l[4].eNulo());
    EXPECT_TRUE(l[5].eNulo());
    EXPECT_EQ(l[6], base::Valor(int32_t{1}));
}

TEST_F(Expressoes, TopLimitaAsLinhasENomesEmQualquerCaixaSaoOMesmo) {
    rodar("CREATE TABLE Tabela_Ncm (NCM NVARCHAR(8))");
    // Three statements in one batch, separated by a bare line feed, with the table and its column
    // in other cases and in brackets than at creation.
    rodar(
        "INSERT INTO TABELA_NCM (ncm) VALUES ('1')\nINSERT INTO [tabela_ncm] ([Ncm]) VALUES "
        "('2')\nINSERT INTO tabela_ncm (NCM) VALUES ('3')");
    // The order applies before the cut: of 3, 2, 1 the first two remain. A limit taken before
    // sorting could return other rows.
    Resultado r = rodar("SELECT TOP 2 NCM FROM TABELA_NCM ORDER BY NCM DESC");
    ASSERT_TRUE(r.primeiro());
    ASSERT_EQ(r.primeiro()->linhas.size(), 2u);
    EXPECT_EQ(r.primeiro()->linhas[0][0], base::Valor("3"));
    EXPECT_EQ(r.primeiro()->linhas[1][0], base::Valor("2"));
}

}  // namespace

}  // namespace motor::odbc::teste
