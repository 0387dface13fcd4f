// Schema statements read into the structures the engine carries out: the Access statements of
// schema changes, the type words with their sizes, defaults and constraints.
#include <gtest/gtest.h>

#include <variant>

#include "NomeCaso.h"
#include "platform/engine/sql/BancoDeTeste.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql::teste {
namespace {

// Translates a statement and takes out the one structure the test expects. The check is an EXPECT
// because ASSERT returns without a value and cannot be used here; it names the statement, and
// std::get then throws on the wrong kind, which ends the test.
template <typename T>
T como(std::string_view sql) {
    auto instrucao = traduzir(sql);
    EXPECT_TRUE(std::holds_alternative<T>(instrucao)) << sql;
    return std::get<T>(std::move(instrucao));
}

TEST(Esquema, CriacaoDeTabelaComOsTiposDoAccess) {
    const auto t =
        como<CriarTabela>("CREATE TABLE PRODUTOS(NOME TEXT(40), VALOR CURRENCY, ID COUNTER)");
    EXPECT_EQ(t.nome, "PRODUTOS");
    ASSERT_EQ(t.campos.size(), 3u);
    EXPECT_EQ(t.campos[0].nome, "NOME");
    EXPECT_EQ(t.campos[0].tipo, TipoCampo::Texto);
    EXPECT_EQ(t.campos[0].tamanho, 40);
    EXPECT_EQ(t.campos[1].tipo, TipoCampo::Moeda);
    EXPECT_EQ(t.campos[1].tamanho, 8);
    // COUNTER is no type of its own: it becomes Longo with autoIncremento set, and makes no key by
    // itself, so restricoes stays empty.
    EXPECT_EQ(t.campos[2].tipo, TipoCampo::Longo);
    EXPECT_TRUE(t.campos[2].autoIncremento);
    EXPECT_TRUE(t.restricoes.empty());
}

struct TipoCaso {
    const char* definicao;
    TipoCampo tipo;
    // Characters for TEXT, bytes for the types of fixed size, and 0 for MEMO and LONGBINARY, which
    // are given no size.
    int32_t tamanho;
};

void PrintTo(const TipoCaso& caso, std::ostream* saida) {
    *saida << "\"" << caso.definicao << "\" -> tipo " << static_cast<int>(caso.tipo) << ", tamanho "
           << caso.tamanho;
}

class Tipos : public ::testing::TestWithParam<TipoCaso> {};

TEST_P(Tipos, PalavraDoAccessDaTipoETamanho) {
    // ADD COLUMN holds a single field, so each type word can be checked on campo alone.
    const auto a =
        como<AlterarTabela>(std::string("ALTER TABLE T ADD COLUMN C ") + GetParam().definicao);
    EXPECT_EQ(a.acao, AlterarTabela::Acao::AdicionarCampo);
    EXPECT_EQ(a.campo.nome, "C");
    EXPECT_EQ(a.campo.tipo, GetParam().tipo);
    EXPECT_EQ(a.campo.tamanho, GetParam().tamanho);
}

// INTEGER is the four-byte Longo, the same as LONG; the two-byte Inteiro is SHORT or SMALLINT.
// TEXT without a size gets 255, and neither case nor a blank before the parenthesis matters.
INSTANTIATE_TEST_SUITE_P(
    Palavras, Tipos,
    ::testing::Values(
        TipoCaso{"TEXT(20)", TipoCampo::Texto, 20}, TipoCaso{"TEXT", TipoCampo::Texto, 255},
        TipoCaso{"text (60)", TipoCampo::Texto, 60}, TipoCaso{"VARCHAR(10)", TipoCampo::Texto, 10},
        TipoCaso{"MEMO", TipoCampo::Memo, 0}, TipoCaso{"BYTE", TipoCampo::Byte, 1},
        TipoCaso{"SHORT", TipoCampo::Inteiro, 2}, TipoCaso{"SMALLINT", TipoCampo::Inteiro, 2},
        TipoCaso{"INTEGER", TipoCampo::Longo, 4}, TipoCaso{"long", TipoCampo::Longo, 4},
        TipoCaso{"SINGLE", TipoCampo::Simples, 4}, TipoCaso{"DOUBLE", TipoCampo::Duplo, 8},
        TipoCaso{"FLOAT", TipoCampo::Duplo, 8}, TipoCaso{"CURRENCY", TipoCampo::Moeda, 8},
        TipoCaso{"DATETIME", TipoCampo::Data, 8}, TipoCaso{"DATE", TipoCampo::Data, 8},
        TipoCaso{"YESNO", TipoCampo::Booleano, 1}, TipoCaso{"BIT", TipoCampo::Booleano, 1},
        TipoCaso{"COUNTER", TipoCampo::Longo, 4}, TipoCaso{"LONGBINARY", TipoCampo::ObjetoLongo, 0},
        TipoCaso{"BINARY(16)", TipoCampo::Binario, 16}, TipoCaso{"GUID", TipoCampo::Guid, 16}),
    [](const auto& info) { return ::teste::nomeCaso(info.param.definicao, info.index); });

TEST(Esquema, NaoNuloPadraoERestricoes) {
    // Constraints written after a field and those written as entries of their own go into one
    // list, restricoes, in the order of the text: PK on ID, the UNIQUE of COD, UAB, then the key
    // on COD. Reading does not object to the two primary keys; it only records them.
    const auto t = como<CriarTabela>(
        "CREATE TABLE [TABELA X] (ID AUTOINCREMENT(10, 5) CONSTRAINT PK PRIMARY KEY, "
        "COD TEXT(10) NOT NULL UNIQUE, QTD LONG DEFAULT 0 NOT NULL, NOME TEXT(30) DEFAULT "
        "'sem nome', CRIADO DATETIME DEFAULT Now(), A LONG, B LONG, CONSTRAINT UAB UNIQUE (A, "
        "[B]), PRIMARY KEY (COD))");
    EXPECT_EQ(t.nome, "TABELA X");
    ASSERT_EQ(t.campos.size(), 7u);
    EXPECT_TRUE(t.campos[0].autoIncremento);
    // AUTOINCREMENT(10, 5) starts at 10 and steps by 5, that is 10, 15, 20.
    EXPECT_EQ(t.campos[0].inicioContador, 10);
    EXPECT_EQ(t.campos[0].passoContador, 5);
    EXPECT_TRUE(t.campos[1].naoNulo);
    // NOT NULL follows DEFAULT 0 in this field, so the default has to end at the 0 and not take
    // the next words in.
    EXPECT_TRUE(t.campos[2].naoNulo);
    EXPECT_EQ(t.campos[2].padrao, "0");
    // padrao keeps the default as written, and padraoSqlite holds the translation in parentheses,
    // which SQLite requires around a default that is an expression, such as jet_now().
    EXPECT_EQ(t.campos[2].padraoSqlite, "(0)");
    EXPECT_EQ(t.campos[3].padrao, "'sem nome'");
    EXPECT_FALSE(t.campos[3].naoNulo);
    EXPECT_EQ(t.campos[4].padrao, "Now()");
    EXPECT_EQ(t.campos[4].padraoSqlite, "(jet_now())");
    EXPECT_TRUE(t.campos[0].padrao.empty());
    ASSERT_EQ(t.restricoes.size(), 4u);
    EXPECT_EQ(t.restricoes[0].tipo, Restricao::Tipo::ChavePrimaria);
    EXPECT_EQ(t.restricoes[0].nome, "PK");
    EXPECT_EQ(t.restricoes[0].campos, std::vector<std::string>{"ID"});
    EXPECT_EQ(t.restricoes[1].tipo, Restricao::Tipo::Unica);
    EXPECT_EQ(t.restricoes[1].nome, "");
    EXPECT_EQ(t.restricoes[1].campos, std::vector<std::string>{"COD"});
    EXPECT_EQ(t.restricoes[2].nome, "UAB");
    EXPECT_EQ(t.restricoes[2].campos, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(t.restricoes[3].tipo, Restricao::Tipo::ChavePrimaria);
    EXPECT_EQ(t.restricoes[3].campos, std::vector<std::string>{"COD"});
}

TEST(Esquema, PadraoTraduzidoServeNumaTabelaSqlite) {
    // Access also encloses texts in double quotes, so the default of A is the constant xy and no
    // column named x is looked for.
    const auto t = como<CriarTabela>(
        "CREATE TABLE T (A TEXT(5) DEFAULT \"x\" & 'y', B DATETIME DEFAULT Date(), C LONG)");
    BancoDeTeste banco;
    // The translated defaults go unchanged into a SQLite CREATE TABLE, which shows that SQLite
    // accepts them.
    banco.executar("CREATE TABLE T (A TEXT DEFAULT " + t.campos[0].padraoSqlite +
                   ", B REAL DEFAULT " + t.campos[1].padraoSqlite + ", C INTEGER)");
    // Only C is given, so SQLite has to work out A and B. Date() has no time of day: 46374.0,
    // where Now() would give 46374.43.
    banco.executar("INSERT INTO T (C) VALUES (1)");
    EXPECT_EQ(banco.linhas("SELECT A, B FROM T"), std::vector<std::string>{"'xy'|46374.0"});
}

TEST(Esquema, IndicesDasMudancasDeEsquema) {
    // The data layer leaves these two blanks where UNIQUE would stand, and they must not matter.
    const auto simples = como<CriarIndice>("CREATE  INDEX IX_NCM ON TABELA_PRO (NCM)");
    EXPECT_EQ(simples.nome, "IX_NCM");
    EXPECT_EQ(simples.tabela, "TABELA_PRO");
    ASSERT_EQ(simples.campos.size(), 1u);
    EXPECT_EQ(simples.campos[0].nome, "NCM");
    EXPECT_FALSE(simples.unico || simples.primario || simples.proibirNulos || simples.ignorarNulos);

    const auto primario = como<CriarIndice>(
        "CREATE UNIQUE INDEX PrimaryKey ON TABELA_PRO (CODIGO, NCM DESC) WITH PRIMARY");
    EXPECT_TRUE(primario.unico);
    EXPECT_TRUE(primario.primario);
    ASSERT_EQ(primario.campos.size(), 2u);
    // DESC belongs to the one field it follows, so CODIGO stays ascending.
    EXPECT_FALSE(primario.campos[0].descendente);
    EXPECT_TRUE(primario.campos[1].descendente);

    // Both options may stand in one WITH, and each sets its own flag.
    const auto nulos =
        como<CriarIndice>("CREATE INDEX I ON T (A ASC) WITH IGNORE NULL DISALLOW NULL");
    EXPECT_TRUE(nulos.ignorarNulos);
    EXPECT_TRUE(nulos.proibirNulos);

    // The table has to be named: DROP INDEX without ON is refused with 3295.
    const auto apagar = como<ApagarIndice>("DROP INDEX IX_NCM ON TABELA_PRO");
    EXPECT_EQ(apagar.nome, "IX_NCM");
    EXPECT_EQ(apagar.tabela, "TABELA_PRO");
    EXPECT_EQ(como<ApagarTabela>("DROP TABLE TABELA_TEMP;").nome, "TABELA_TEMP");
}

TEST(Esquema, AlteracoesDeTabela) {
    const auto tamanho = como<AlterarTabela>("ALTER TABLE PRODUTOS ALTER COLUMN NOME TEXT(60)");
    EXPECT_EQ(tamanho.tabela, "PRODUTOS");
    EXPECT_EQ(tamanho.acao, AlterarTabela::Acao::AlterarCampo);
    EXPECT_EQ(tamanho.campo.nome, "NOME");
    EXPECT_EQ(tamanho.campo.tamanho, 60);

    const auto apagar = como<AlterarTabela>("ALTER TABLE PRODUTOS DROP COLUMN PRECO");
    EXPECT_EQ(apagar.acao, AlterarTabela::Acao::ApagarCampo);
    // A dropped column or constraint leaves its name in nome; campo is where an added or changed
    // column has its definition.
    EXPECT_EQ(apagar.nome, "PRECO");

    const auto chave =
        como<AlterarTabela>("ALTER TABLE PRODUTOS ADD CONSTRAINT PK PRIMARY KEY (CODIGO, LOJA)");
    EXPECT_EQ(chave.acao, AlterarTabela::Acao::AdicionarRestricao);
    ASSERT_EQ(chave.restricoes.size(), 1u);
    EXPECT_EQ(chave.restricoes[0].nome, "PK");
    EXPECT_EQ(chave.restricoes[0].campos, (std::vector<std::string>{"CODIGO", "LOJA"}));

    const auto semRestricao = como<AlterarTabela>("ALTER TABLE PRODUTOS DROP CONSTRAINT PK");
    EXPECT_EQ(semRestricao.acao, AlterarTabela::Acao::ApagarRestricao);
    EXPECT_EQ(semRestricao.nome, "PK");

    // A constraint written after the column names no fields, so restricoes takes the column
    // itself, ID.
    const auto comChave =
        como<AlterarTabela>("ALTER TABLE T ADD COLUMN ID COUNTER CONSTRAINT PK PRIMARY KEY");
    EXPECT_TRUE(comChave.campo.autoIncremento);
    ASSERT_EQ(comChave.restricoes.size(), 1u);
    EXPECT_EQ(comChave.restricoes[0].campos, std::vector<std::string>{"ID"});
}

// The schema-change statements the data layer writes for Access, exactly as it writes them.
TEST(Esquema, FormasDasMudancasDeEsquemaDaCamada) {
    EXPECT_TRUE(std::holds_alternative<CriarTabela>(
        traduzir("CREATE TABLE PRODUTOS(NOME TEXT(40), VALOR CURRENCY, ID COUNTER)")));
    EXPECT_TRUE(std::holds_alternative<ApagarTabela>(traduzir("DROP TABLE PRODUTOS")));
    EXPECT_TRUE(std::holds_alternative<AlterarTabela>(
        traduzir("ALTER TABLE PRODUTOS ADD COLUMN PRECO DOUBLE")));
    EXPECT_TRUE(
        std::holds_alternative<AlterarTabela>(traduzir("ALTER TABLE PRODUTOS DROP COLUMN PRECO")));
    EXPECT_TRUE(std::holds_alternative<AlterarTabela>(
        traduzir("ALTER TABLE PRODUTOS ALTER COLUMN NOME TEXT(60)")));
    // Filling nulls is not a schema change: it comes back from the same traduzir as an ordinary
    // query.
    EXPECT_TRUE(std::holds_alternative<ConsultaTraduzida>(
        traduzir("UPDATE PRODUTOS SET NOME = 'x' WHERE ISNULL(NOME)")));
    const auto unico = como<CriarIndice>("CREATE UNIQUE INDEX IX ON PRODUTOS (NOME, ID)");
    EXPECT_TRUE(unico.unico);
    EXPECT_FALSE(unico.primario);
    // WITH PRIMARY does not set unico, so code that creates the index must look at primario as
    // well as unico.
    const auto primario = como<CriarIndice>("CREATE  INDEX PK ON PRODUTOS (ID) WITH PRIMARY");
    EXPECT_FALSE(primario.unico);
    EXPECT_TRUE(primario.primario);
    EXPECT_TRUE(std::holds_alternative<ApagarIndice>(traduzir("DROP INDEX IX ON PRODUTOS")));
}

}  // namespace
}  // namespace motor::sql::teste
