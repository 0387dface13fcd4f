// Queries and data changes of the program and of the data layer, translated and run on a
// products table: what they return and change, and how each statement is classified.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "NomeCaso.h"
#include "platform/engine/sql/BancoDeTeste.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql::teste {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Each test gets its own database with the products table filled, so it may change rows or create
// NOMES without touching the next test. Access text goes through linhas, which returns rows as
// text, or executarAccess, which returns the number of rows changed; executar takes SQLite's own
// statements and builds the extra tables.
class Consultas : public ::testing::Test {
  protected:
    void SetUp() override { criarTabelaProdutos(banco); }
    BancoDeTeste banco;
};

TEST_F(Consultas, SelecaoDeProdutosPorNcmECodigoDiferente) {
    // Two products have NCM 02011000, but A'B already carries 200003, which leaves 6. The NCM
    // written 0201.10.00 does not match either, since LEFT cuts it in the middle of its dotted
    // form.
    EXPECT_THAT(banco.linhas("SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '02011000' AND "
                             "CCLASSTRIB <> '200003' "),
                ElementsAre("'6'"));
}

TEST_F(Consultas, PalavrasDaDescricaoSemDistinguirMaiusculas) {
    // A NULL cClassTrib does not satisfy <>; the NCM is cut to eight characters.
    EXPECT_THAT(banco.linhas("SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '04061090' AND "
                             "CCLASSTRIB <> '000001'  AND ( (DESCRICAO LIKE '*CHEESE*')  OR  "
                             "(DESCRICAO LIKE '*RICOTA*') )"),
                UnorderedElementsAre("'1'", "'3'"));
    // Product 5 is the one with NCM 0406109099, so it is found only because LEFT cuts the NCM to
    // 04061090 before comparing.
    EXPECT_THAT(banco.linhas("SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '04061090' AND "
                             "CCLASSTRIB <> '000001'  AND ( (DESCRICAO LIKE '*REQUEIJÃO*') )"),
                ElementsAre("'5'"));
}

TEST_F(Consultas, AgrupamentoPorNcm) {
    // The query has no ORDER BY, yet ElementsAre fixes the order of the groups: null first, then
    // by text, where the dot of 0201.10.00 comes before a digit. Grouping compares the whole NCM,
    // so 0406109099 stays apart from 04061090.
    EXPECT_THAT(
        banco.linhas("SELECT NCM, COUNT(CODIGO) AS QUANTOS FROM TABELA_PRO GROUP BY NCM"),
        ElementsAre("Nulo|1", "'0201.10.00'|1", "'02011000'|2", "'04061090'|4", "'0406109099'|1"));
}

TEST_F(Consultas, AtualizacaoComDataEApostrofeNaChave) {
    const std::string sql =
        "UPDATE TABELA_PRO SET cClassTrib =  '200003' , DATA_ATUALIZADO =  "
        "CDBL(CVDATE('18/12/2026'))  WHERE Codigo = 'A''B'";
    EXPECT_EQ(banco.executarAccess(sql), 1);
    // The key is asked for in small letters and still finds A'B, because text compares without
    // regard to case; FORMAT turns the stored number 46374 back into a date.
    EXPECT_THAT(banco.linhas("SELECT CCLASSTRIB, DATA_ATUALIZADO, FORMAT(DATA_ATUALIZADO, "
                             "'DD/MM/YYYY') FROM TABELA_PRO WHERE CODIGO = 'a''b'"),
                ElementsAre("'200003'|46374.0|'18/12/2026'"));
}

TEST_F(Consultas, ChavesDeTextoENumeroUsamOIndice) {
    banco.executar("CREATE TABLE TABELA_MOV (CODIGO_CONTADOR INTEGER, CONTADOR INTEGER)");
    banco.executar("CREATE UNIQUE INDEX CHAVE ON TABELA_MOV (CODIGO_CONTADOR)");
    banco.executar("CREATE INDEX POR_PRECO ON TABELA_PRO (PRECO)");
    // Each condition is a shape that must stay searchable after translation: a text key, a
    // negative number, a list, a range and a key built with &. A function wrapped round the column
    // would keep SQLite from searching its index.
    for (const char* sql : {"UPDATE TABELA_PRO SET cClassTrib = '1' WHERE Codigo = '10'",
                            "SELECT CONTADOR FROM TABELA_MOV WHERE CODIGO_CONTADOR = -1234599",
                            "SELECT CONTADOR FROM TABELA_MOV WHERE CODIGO_CONTADOR IN (1, 2)",
                            "SELECT CODIGO FROM TABELA_PRO WHERE PRECO BETWEEN 1 AND 2",
                            "SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'a' & 'b'"}) {
        const auto c = std::get<ConsultaTraduzida>(traduzir(sql));
        // SQLite's plan names an index with USING, as in SEARCH ... USING INDEX; a plain read of
        // the table shows no such word.
        EXPECT_THAT(banco.plano(c.sql), ::testing::HasSubstr("USING")) << sql;
    }
}

TEST_F(Consultas, ValorPadraoOndeNulo) {
    EXPECT_EQ(banco.executarAccess("UPDATE TABELA_PRO SET PRECO = 0 WHERE ISNULL(PRECO)"), 1);
    EXPECT_EQ(
        banco.executarAccess("UPDATE TABELA_PRO SET CCLASSTRIB = '0' WHERE ISNULL(CCLASSTRIB)"), 1);
}

TEST_F(Consultas, InsercaoEExclusao) {
    // 5 & '0' joins a number and a text into the key '50', which the following lines use to find
    // the row.
    EXPECT_EQ(banco.executarAccess("INSERT INTO TABELA_PRO (CODIGO, DESCRICAO, PRECO) VALUES (5 & "
                                   "'0',  'D''ÁVILA' , 12.5)"),
              1);
    EXPECT_THAT(banco.linhas("SELECT DESCRICAO, PRECO FROM TABELA_PRO WHERE CODIGO = '50'"),
                ElementsAre("'D'ÁVILA'|12.5"));
    EXPECT_EQ(banco.executarAccess("INSERT INTO TABELA_PRO SELECT * FROM TABELA_PRO WHERE 1 = 0"),
              0);
    EXPECT_EQ(banco.executarAccess("DELETE * FROM TABELA_PRO WHERE DESCRICAO LIKE 'ricota*'"), 3);
    // The new row was given no NCM, so it is deleted before the next statement counts the rows
    // whose NCM is null; otherwise that count would include it.
    EXPECT_EQ(banco.executarAccess("DELETE FROM TABELA_PRO WHERE CODIGO = '50'"), 1);
    EXPECT_EQ(banco.executarAccess("DELETE TABELA_PRO.* FROM TABELA_PRO WHERE NCM IS NULL"), 1);
}

TEST_F(Consultas, OrdemSemDistinguirMaiusculasComAcentos) {
    banco.executar("CREATE TABLE NOMES (NOME TEXT COLLATE JET)");
    banco.executar(
        "INSERT INTO NOMES VALUES ('bento'), ('Ávila'), ('avila'), ('Carlos'), ('ana'), ('Zé')");
    // The accent decides only between words that are otherwise equal: avila comes before Ávila
    // although it was inserted after it, and both come before bento. By bytes the capitals would
    // come first and Ávila last.
    EXPECT_THAT(banco.linhas("SELECT NOME FROM NOMES ORDER BY NOME"),
                ElementsAre("'ana'", "'avila'", "'Ávila'", "'bento'", "'Carlos'", "'Zé'"));
    EXPECT_THAT(banco.linhas("SELECT TOP 2 NOME FROM NOMES ORDER BY UCASE(NOME) DESC"),
                ElementsAre("'Zé'", "'Carlos'"));
    EXPECT_THAT(banco.linhas("SELECT MIN(NOME), MAX(NOME) FROM NOMES"), ElementsAre("'ana'|'Zé'"));
    // Case is ignored but the accent is not, so ÁVILA matches Ávila and leaves avila out.
    EXPECT_THAT(banco.linhas("SELECT COUNT(*) FROM NOMES WHERE NOME = 'ÁVILA'"), ElementsAre("1"));
}

TEST_F(Consultas, AgrupamentoEDistintoJuntamMaiusculasEMinusculas) {
    banco.executar("CREATE TABLE NOMES (NOME TEXT COLLATE JET)");
    banco.executar("INSERT INTO NOMES VALUES ('ana'), ('ANA'), ('Ana'), ('ána')");
    EXPECT_THAT(banco.linhas("SELECT COUNT(*) FROM (SELECT DISTINCT NOME FROM NOMES) AS D"),
                ElementsAre("2"));
    EXPECT_THAT(banco.linhas("SELECT COUNT(*) AS N FROM NOMES GROUP BY UCASE(NOME) & ''"),
                ElementsAre("3", "1"));
}

TEST_F(Consultas, IndiceUnicoRecusaAMesmaPalavraEmOutraCaixa) {
    banco.executar("CREATE TABLE CHAVES (C TEXT COLLATE JET PRIMARY KEY)");
    banco.executar("INSERT INTO CHAVES VALUES ('abc')");
    EXPECT_THROW(banco.executar("INSERT INTO CHAVES VALUES ('ABC')"), base::Erro);
    // The accent makes this a different key; executar throws on failure, so reaching the end is
    // the check.
    banco.executar("INSERT INTO CHAVES VALUES ('ábc')");
}

TEST_F(Consultas, JuncoesComOsParentesesDoMotor) {
    banco.executar("CREATE TABLE GRUPO (NCM TEXT COLLATE JET, NOME TEXT COLLATE JET)");
    banco.executar("CREATE TABLE SETOR (NOME TEXT COLLATE JET, ANDAR LONG)");
    banco.executar("INSERT INTO GRUPO VALUES ('02011000', 'carnes'), ('04061090', 'laticínios')");
    banco.executar("INSERT INTO SETOR VALUES ('CARNES', 1)");
    // PRECO > 20 leaves 6, at 30, and A'B, at 40. The LEFT JOIN would show a null ANDAR if carnes
    // and CARNES failed to match, so the 1 proves that joins ignore case too.
    EXPECT_THAT(
        banco.linhas("SELECT P.CODIGO, G.NOME, S.ANDAR FROM (TABELA_PRO AS P INNER JOIN GRUPO AS "
                     "G ON P.NCM = G.NCM) LEFT JOIN SETOR S ON (G.NOME = S.NOME) "
                     "WHERE P.PRECO > 20 ORDER BY P.CODIGO"),
        ElementsAre("'6'|'carnes'|1", "'A'B'|'carnes'|1"));
    EXPECT_THAT(banco.linhas("SELECT [G].[NOME] FROM GRUPO G RIGHT JOIN SETOR ON G.NOME = "
                             "SETOR.NOME"),
                ElementsAre("'carnes'"));
}

TEST_F(Consultas, AtualizacaoComJuncaoInterna) {
    banco.executar("CREATE TABLE REGRA (NCM TEXT COLLATE JET, CODIGO TEXT COLLATE JET)");
    banco.executar("CREATE TABLE ATIVA (NCM TEXT COLLATE JET)");
    banco.executar("INSERT INTO REGRA VALUES ('02011000', '200003'), ('04061090', '000001')");
    banco.executar("INSERT INTO ATIVA VALUES ('02011000')");
    // ATIVA holds only 02011000, so the rule for 04061090 changes nothing, and the WHERE leaves
    // out A'B: one row changes. PRECO has no alias and is taken from the target table P; 6 goes
    // from 30 to 31 while A'B stays at 40.
    EXPECT_EQ(banco.executarAccess("UPDATE (TABELA_PRO AS P INNER JOIN REGRA R ON P.NCM = R.NCM) "
                                   "INNER JOIN ATIVA ON ATIVA.NCM = R.NCM SET P.CCLASSTRIB = "
                                   "R.CODIGO, PRECO = PRECO + 1 WHERE P.CODIGO <> 'A''B'"),
              1);
    EXPECT_THAT(banco.linhas("SELECT CODIGO, CCLASSTRIB, PRECO FROM TABELA_PRO WHERE NCM = "
                             "'02011000' ORDER BY CODIGO"),
                ElementsAre("'6'|'200003'|31.0", "'A'B'|'200003'|40.0"));
    const auto c = std::get<ConsultaTraduzida>(
        traduzir("UPDATE TABELA_PRO INNER JOIN REGRA ON TABELA_PRO.NCM = REGRA.NCM SET "
                 "TABELA_PRO.CCLASSTRIB = REGRA.CODIGO"));
    EXPECT_EQ(c.tabelaDestino, "TABELA_PRO");
    EXPECT_EQ(c.tabelas, (std::vector<std::string>{"TABELA_PRO", "REGRA"}));
    // An update may change only the target table of an inner join: a LEFT JOIN and a SET on a
    // column of REGRA are both refused during translation.
    for (const char* errado :
         {"UPDATE TABELA_PRO LEFT JOIN REGRA ON TABELA_PRO.NCM = REGRA.NCM SET CCLASSTRIB = '1'",
          "UPDATE TABELA_PRO INNER JOIN REGRA ON TABELA_PRO.NCM = REGRA.NCM SET REGRA.CODIGO = "
          "'1'"})
        EXPECT_THROW(traduzir(errado), base::Erro) << errado;
}

TEST_F(Consultas, UniaoTopEPrimeiroUltimo) {
    EXPECT_THAT(banco.linhas("SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = '1' UNION SELECT "
                             "CODIGO FROM TABELA_PRO WHERE CODIGO IN ('2', '1') ORDER BY 1"),
                ElementsAre("'1'", "'2'"));
    EXPECT_THAT(banco.linhas("SELECT TOP 1 CODIGO FROM TABELA_PRO ORDER BY PRECO DESC"),
                ElementsAre("'8'"));
    // 25 per cent of the four products of the NCM is one; 30 per cent, rounded up, two.
    EXPECT_THAT(banco.linhas("SELECT TOP 25 PERCENT CODIGO FROM TABELA_PRO WHERE NCM = '04061090' "
                             "ORDER BY PRECO DESC"),
                ElementsAre("'1'"));
    EXPECT_THAT(banco.linhas("SELECT TOP 30 PERCENT CODIGO FROM TABELA_PRO WHERE NCM = '04061090' "
                             "ORDER BY PRECO DESC"),
                ElementsAre("'1'", "'3'"));
    // FIRST and LAST take the rows in the order in which they arrive, so the ordered subquery is
    // what makes them '1' and '4'. The average is 34.75 / 4 = 8.6875.
    EXPECT_THAT(banco.linhas("SELECT FIRST(CODIGO), LAST(CODIGO), SUM(PRECO), AVG(PRECO) FROM "
                             "(SELECT CODIGO, PRECO FROM TABELA_PRO WHERE NCM = '04061090' ORDER "
                             "BY CODIGO) AS X"),
                ElementsAre("'1'|'4'|34.75|8.6875"));
}

TEST_F(Consultas, SubconsultasEExists) {
    EXPECT_THAT(banco.linhas("SELECT COUNT(*) FROM TABELA_PRO WHERE NCM IN (SELECT NCM FROM "
                             "TABELA_PRO WHERE CODIGO = '6')"),
                ElementsAre("2"));
    // The aliases let the subquery look for another product with the same NCM. 6 costs exactly 30,
    // so >= is needed to keep it; 8 has the highest price but shares its NCM with no product.
    EXPECT_THAT(banco.linhas("SELECT CODIGO FROM TABELA_PRO AS A WHERE EXISTS (SELECT * FROM "
                             "TABELA_PRO B WHERE B.NCM = A.NCM AND B.CODIGO <> A.CODIGO) AND "
                             "A.PRECO >= 30"),
                ElementsAre("'6'", "'A'B'"));
}

TEST_F(Consultas, NomesSemExpressaoRecebemExpr1000) {
    EXPECT_THAT(banco.linhas("SELECT VERSAO FROM (SELECT '11.02' AS VERSAO)"),
                ElementsAre("'11.02'"));
    // The number in Expr1000 counts unnamed columns, not positions: in the next test NOW() is the
    // second column and gets the same name.
    const auto c = std::get<ConsultaTraduzida>(traduzir("SELECT 1 + 1, CODIGO FROM TABELA_PRO"));
    EXPECT_THAT(c.sql, ::testing::HasSubstr("AS \"Expr1000\""));
}

TEST_F(Consultas, ColunasCalculadasQueSaoDatas) {
    // The names come from the first SELECT. A date plus 1 is still a date (DEPOIS), as are IIF
    // with dates in both branches (QUANDO) and MAX of a date (ULTIMA), but a date minus a date is
    // a number of days (DIAS) and LEN returns a length. Plain columns such as DATA_QVR and the
    // subquery SUB are not listed either. The second SELECT has ten NOW() because a UNION needs as
    // many columns on both sides.
    const auto c = std::get<ConsultaTraduzida>(traduzir(
        "SELECT DateValue(DATA_ATUALIZADO) AS DIA, NOW(), CODIGO, DATA_QVR, "
        "DATEADD('D', 1, DATA_WEB) + 1 AS DEPOIS, #1/2/2024# - #1/1/2024# AS DIAS, "
        "IIF(ISNULL(DATA_WEB), DATE(), CVDATE(DATA_WEB)) AS QUANDO, MAX(CDATE(DATA_WEB)) AS "
        "ULTIMA, (SELECT NOW()) AS SUB, LEN(CVDATE(1)) FROM TABELA_PRO WHERE DATA_QVR < "
        "(SELECT NOW() AS AGORA) UNION SELECT NOW(), NOW(), NOW(), NOW(), NOW(), NOW(), NOW(), "
        "NOW(), NOW(), NOW()"));
    EXPECT_EQ(c.colunasDeData,
              (std::vector<std::string>{"DIA", "Expr1000", "DEPOIS", "QUANDO", "ULTIMA"}));
}

TEST_F(Consultas, NomeMalEscritoFalhaEmVezDeVirarTexto) {
    // SQLite may read an unknown name in double quotes as a text, which would return the name on
    // each row; the query must fail instead.
    EXPECT_THROW(banco.linhas("SELECT [NAO_EXISTE] FROM TABELA_PRO"), base::Erro);
}

struct Classificacao {
    const char* sql;
    TipoConsulta tipo;
    bool retornaLinhas;
    const char* destino;
    std::vector<std::string> tabelas;
};

// GoogleTest finds this by its argument's type; without it a failing case would be printed as raw
// bytes.
void PrintTo(const Classificacao& caso, std::ostream* saida) {
    *saida << "\"" << caso.sql << "\" -> tipo " << static_cast<int>(caso.tipo)
           << (caso.retornaLinhas ? ", retorna linhas" : ", sem linhas") << ", destino \""
           << caso.destino << "\", tabelas";
    for (const std::string& tabela : caso.tabelas) {
        *saida << " " << tabela;
    }
}

class Classificacoes : public ::testing::TestWithParam<Classificacao> {};

TEST_P(Classificacoes, DizOTipoODestinoEAsTabelas) {
    const auto& caso = GetParam();
    const auto c = std::get<ConsultaTraduzida>(traduzir(caso.sql));
    EXPECT_EQ(c.tipo, caso.tipo);
    EXPECT_EQ(c.retornaLinhas, caso.retornaLinhas);
    EXPECT_EQ(c.tabelaDestino, caso.destino);
    EXPECT_EQ(c.tabelas, caso.tabelas);
}

// In the second case tabela_pro returns in the subquery as TABELA_PRO and is not listed again, so
// names are compared without case. Brackets are removed from [TABELA X], and INSERT with SELECT
// lists the target before the source.
INSTANTIATE_TEST_SUITE_P(
    Instrucoes, Classificacoes,
    ::testing::Values(
        Classificacao{
            "SELECT VERSAO FROM TABELA_CONFIG", TipoConsulta::Selecao, true, "", {"TABELA_CONFIG"}},
        Classificacao{"select * from tabela_pro p inner join TABELA_NCM n on p.ncm = n.ncm where "
                      "p.codigo in (select codigo from TABELA_PRO);",
                      TipoConsulta::Selecao,
                      true,
                      "",
                      {"tabela_pro", "TABELA_NCM"}},
        Classificacao{"INSERT INTO TABELA_X (CODIGO, NOME) VALUES (5,  'ANA' )",
                      TipoConsulta::Insercao,
                      false,
                      "TABELA_X",
                      {"TABELA_X"}},
        Classificacao{"INSERT INTO [TABELA X] SELECT * FROM TABELA_Y",
                      TipoConsulta::Insercao,
                      false,
                      "TABELA X",
                      {"TABELA X", "TABELA_Y"}},
        Classificacao{"UPDATE TABELA_PRO SET cClassTrib =  '200003'  WHERE Codigo = '10'",
                      TipoConsulta::Atualizacao,
                      false,
                      "TABELA_PRO",
                      {"TABELA_PRO"}},
        Classificacao{"DELETE FROM TABELA_MOV WHERE CODIGO_CONTADOR = -1234599",
                      TipoConsulta::Exclusao,
                      false,
                      "TABELA_MOV",
                      {"TABELA_MOV"}}),
    [](const auto& info) { return ::teste::nomeCaso(info.param.sql, info.index); });

}  // namespace
}  // namespace motor::sql::teste
