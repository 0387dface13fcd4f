// The schema statements the data layer writes for SQL Server, carried out on the PostgreSQL
// test server: tables with SQL Server types, indexes, renames, named defaults, identities,
// and the catalog views it reads.
#include "ServidorTeste.h"

namespace motor::odbc::teste {

namespace {

// Runs SQL Server schema statements against PostgreSQL and checks their effect through the catalog
// views, through the rows that can then be written, and through the SQL Server error numbers of
// statements that must fail. Each test builds its own tables in the fixture's schema, and its
// steps depend on what the earlier ones left, so their order matters. The two helpers read table
// names and column lengths back through the same translated path that the statements take.
class Esquema : public ComServidor {
  protected:
    std::vector<std::string> tabelas() {
        std::vector<std::string> r;
        // The loop below reads the name by position, so it has to be the first column that SELECT
        // * gives.
        Resultado q = rodar("SELECT * FROM sysobjects WHERE xtype='U' ORDER BY NAME");
        // After an error rodar has already failed the test and there is no result set; the list
        // then stays empty.
        if (q.primeiro()) {
            for (const auto& l : q.primeiro()->linhas)
                r.push_back(l[0].texto(base::Regional::brasileiro()));
        }
        return r;
    }
    int32_t tamanho(const std::string& tabela, const std::string& campo) {
        Resultado r = rodar(
            "SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS "
            "WHERE TABLE_NAME = '" +
            tabela + "' AND COLUMN_NAME = '" + campo + "'");
        // -1 stands both for a column that does not exist and, below, for one whose length is
        // null.
        if (!r.primeiro() || r.primeiro()->linhas.empty()) return -1;
        // PostgreSQL folds unquoted names to lower case, yet the column must come back spelled as
        // SQL Server spells it.
        EXPECT_EQ(r.primeiro()->colunas[0].nome, "CHARACTER_MAXIMUM_LENGTH");
        const base::Valor& v = r.primeiro()->linhas[0][0];
        return v.eNulo() ? -1 : v.longo(base::Regional::brasileiro());
    }
};

TEST_F(Esquema, CriarTabelaComTiposDoSqlServerEListarPorSysobjects) {
    rodar(
        "CREATE TABLE TABELA_TESTE(NOME NVARCHAR(40),VALOR MONEY,ID INT IDENTITY(1,1) NOT NULL,"
        "ATIVO BIT,QTD SMALLINT,N TINYINT,F FLOAT,R REAL,D DATETIME,OBS NVARCHAR(MAX),"
        "CONSTRAINT PK_TABELA_TESTE PRIMARY KEY CLUSTERED (ID)) ON [PRIMARY]");
    // Written in upper case, listed in lower case: comparisons with names from the catalog must
    // expect the folded form.
    EXPECT_EQ(tabelas(), std::vector<std::string>{"tabela_teste"});
    rodar("INSERT INTO TABELA_TESTE (NOME, VALOR, ATIVO) VALUES (N'Açúcar', 2.5, 1)");
    rodar("INSERT INTO TABELA_TESTE (NOME, VALOR, ATIVO) VALUES ('Sal', 1, 0)");
    // Neither INSERT gives an ID, so the identity hands out 1 and then 2.
    EXPECT_EQ(valor("SELECT MAX(ID) FROM TABELA_TESTE"), base::Valor(int32_t{2}));
    EXPECT_EQ(tamanho("TABELA_TESTE", "NOME"), 40);
    // The names are string literals here, which PostgreSQL compares exactly, so this and the line
    // above show that case is ignored in both spellings.
    EXPECT_EQ(tamanho("tabela_teste", "nome"), 40);
    EXPECT_EQ(tamanho("TABELA_TESTE", "NAO_EXISTE"), -1);
    // `~` inverts the bit: 'Açúcar' has ATIVO 1 and gives 0, 'Sal' has 0 and gives 1, so only
    // 'Sal' is selected.
    Resultado r = rodar("SELECT * FROM TABELA_TESTE WHERE ~ ATIVO = 1");
    ASSERT_TRUE(r.primeiro());
    ASSERT_EQ(r.primeiro()->linhas.size(), 1u);
    EXPECT_EQ(r.primeiro()->linhas[0][0], base::Valor("Sal"));
}

TEST_F(Esquema, IdentidadeRecusaValorExplicitoSalvoComIdentityInsert) {
    rodar("CREATE TABLE TABELA_OPER(CODIGO INT IDENTITY(1,1) NOT NULL,NOME NVARCHAR(20))");
    // An explicit value for an identity column is refused with 544 while IDENTITY_INSERT is off.
    ErroServidor e = falha("INSERT INTO TABELA_OPER (CODIGO, NOME) VALUES (10, 'x')");
    EXPECT_EQ(e.entradas().front().numero, 544);
    // Turned on, used and turned off in one batch, so the setting does not reach the next INSERT.
    rodar(
        "SET IDENTITY_INSERT TABELA_OPER ON\r\nINSERT INTO TABELA_OPER (CODIGO, NOME) VALUES "
        "(10, 'dez')\r\nSET IDENTITY_INSERT TABELA_OPER OFF");
    rodar("INSERT INTO TABELA_OPER (NOME) VALUES ('seguinte')");
    // The explicit 10 must move the identity forward, as in SQL Server; a PostgreSQL sequence left
    // alone would not notice it and would give a lower number.
    EXPECT_EQ(valor("SELECT CODIGO FROM TABELA_OPER WHERE NOME = 'seguinte'"),
              base::Valor(int32_t{11}));
    EXPECT_EQ(falha("SET IDENTITY_INSERT TABELA_NENHUMA ON").entradas().front().numero, 208);
}

TEST_F(Esquema, IndicesComNomesPorTabelaComoNoSqlServer) {
    rodar("CREATE TABLE T1 (A INT NOT NULL, B NVARCHAR(10))");
    rodar("CREATE TABLE T2 (A INT NOT NULL)");
    rodar("CREATE  UNIQUE  CLUSTERED  INDEX PrimaryKey ON T1 (A) ON [PRIMARY]");
    // The same index name on a second table: SQL Server allows it, while PostgreSQL wants index
    // names unique within a schema.
    rodar("CREATE  UNIQUE  CLUSTERED  INDEX PrimaryKey ON T2 (A) ON [PRIMARY]");
    rodar("CREATE  INDEX IX_B ON T1 (B)");
    EXPECT_EQ(falha("CREATE INDEX IX_B ON T1 (B)").entradas().front().numero, 1913);
    // PrimaryKey is already T1's clustered index, and a table can have only one.
    EXPECT_EQ(
        falha("CREATE  CLUSTERED  INDEX OUTRO ON T1 (B) ON [PRIMARY]").entradas().front().numero,
        1902);
    rodar("EXEC SP_RENAME 'T1.[IX_B]', 'IX_NOVO', 'INDEX'");
    // The old name must be gone after the rename, so renaming it again finds nothing.
    EXPECT_EQ(falha("EXEC SP_RENAME 'T1.[IX_B]', 'IX_X', 'INDEX'").entradas().front().numero,
              15248);
    rodar("DROP INDEX IX_NOVO ON T1");
    EXPECT_EQ(falha("DROP INDEX IX_NOVO ON T1").entradas().front().numero, 3701);
    rodar("INSERT INTO T1 (A) VALUES (1)");
    // A repeated 1 in A breaks a unique index and not a constraint, hence 2601 and not 2627.
    EXPECT_EQ(falha("INSERT INTO T1 (A) VALUES (1)").entradas().front().numero, 2601);
}

TEST_F(Esquema, RenomearTabelaECampoLevandoOsIndices) {
    rodar("CREATE TABLE VELHA (A INT NOT NULL, B NVARCHAR(10))");
    rodar("CREATE INDEX IX_A ON VELHA (A)");
    rodar("EXEC SP_RENAME 'VELHA', 'NOVA'");
    EXPECT_EQ(tabelas(), std::vector<std::string>{"nova"});
    // Works only if the index followed its table to the new name.
    rodar("DROP INDEX IX_A ON NOVA");
    rodar("EXEC SP_RENAME 'NOVA.[B]', 'C', 'COLUMN'");
    // The length of 10 was declared for B, so the renamed column kept its type.
    EXPECT_EQ(tamanho("NOVA", "C"), 10);
    rodar("CREATE TABLE OUTRA (A INT)");
    // 15335 means the new name is taken, for a table here and for a column below; a missing source
    // gives 15225 for a table and 15248 for a column.
    EXPECT_EQ(falha("EXEC SP_RENAME 'NOVA', 'OUTRA'").entradas().front().numero, 15335);
    EXPECT_EQ(falha("EXEC SP_RENAME 'SUMIU', 'X'").entradas().front().numero, 15225);
    EXPECT_EQ(falha("EXEC SP_RENAME 'NOVA.[C]', 'A', 'COLUMN'").entradas().front().numero, 15335);
    EXPECT_EQ(falha("EXEC SP_RENAME 'NOVA.[Z]', 'Y', 'COLUMN'").entradas().front().numero, 15248);
}

TEST_F(Esquema, CamposValorPadraoETamanhoComoOsPassosDeEstrutura) {
    rodar("CREATE TABLE PRODUTOS (NOME NVARCHAR(20), PRECO MONEY)");
    // Changing a default: drop the old constraint (none yet: 3728), add it, fill the nulls.
    rodar("INSERT INTO PRODUTOS (NOME) VALUES ('a')");
    EXPECT_EQ(
        falha("ALTER TABLE PRODUTOS DROP CONSTRAINT [VP_PRODUTOS_PRECO]").entradas().front().numero,
        3728);
    rodar("ALTER TABLE PRODUTOS ADD CONSTRAINT [VP_PRODUTOS_PRECO] DEFAULT 0 FOR PRECO");
    // The constraint name is already in use, so the second default is refused even though its
    // value differs.
    EXPECT_EQ(falha("ALTER TABLE PRODUTOS ADD CONSTRAINT [VP_PRODUTOS_PRECO] DEFAULT 1 FOR PRECO")
                  .entradas()
                  .front()
                  .numero,
              2714);
    // Row 'a' was inserted before the default existed, and adding a default does not fill existing
    // rows, so exactly one row is updated.
    Resultado r = rodar("UPDATE PRODUTOS SET PRECO = 0 WHERE PRECO IS NULL");
    EXPECT_EQ(r.registrosAfetados, 1);
    rodar("INSERT INTO PRODUTOS (NOME) VALUES ('b')");
    EXPECT_EQ(valor("SELECT PRECO FROM PRODUTOS WHERE NOME = 'b'"), base::Valor(base::Moeda{0}));
    rodar("ALTER TABLE PRODUTOS DROP CONSTRAINT [VP_PRODUTOS_PRECO]");
    rodar("INSERT INTO PRODUTOS (NOME) VALUES ('c')");
    // Without the constraint an omitted PRECO is null again, which shows that the default itself
    // went and not just its name.
    EXPECT_TRUE(valor("SELECT PRECO FROM PRODUTOS WHERE NOME = 'c'").eNulo());
    // Fields: create, repeat (2705), size, drop, drop again (4924).
    rodar("ALTER TABLE PRODUTOS ADD DESCRICAO NVARCHAR(40)");
    EXPECT_EQ(falha("ALTER TABLE PRODUTOS ADD DESCRICAO NVARCHAR(40)").entradas().front().numero,
              2705);
    rodar("ALTER TABLE PRODUTOS ALTER COLUMN DESCRICAO NVARCHAR(60)");
    EXPECT_EQ(tamanho("PRODUTOS", "DESCRICAO"), 60);
    // A missing column gives 4924 when altered as well as when dropped.
    EXPECT_EQ(
        falha("ALTER TABLE PRODUTOS ALTER COLUMN SUMIU NVARCHAR(60)").entradas().front().numero,
        4924);
    rodar("ALTER TABLE PRODUTOS DROP COLUMN DESCRICAO");
    EXPECT_EQ(falha("ALTER TABLE PRODUTOS DROP COLUMN DESCRICAO").entradas().front().numero, 4924);
    // Here the table itself is missing, which has a number of its own.
    EXPECT_EQ(falha("ALTER TABLE SUMIU ADD X INT").entradas().front().numero, 4902);
}

TEST_F(Esquema, TabelaRepetidaEAusente) {
    rodar("CREATE TABLE TABELA_X (A INT)");
    EXPECT_EQ(falha("CREATE TABLE TABELA_X (A INT)").entradas().front().numero, 2714);
    rodar("DROP TABLE TABELA_X");
    // The same missing table gives 3701 to DROP and 208 to SELECT: the number depends on the
    // statement as well as on the cause.
    EXPECT_EQ(falha("DROP TABLE TABELA_X").entradas().front().numero, 3701);
    EXPECT_EQ(falha("SELECT * FROM TABELA_X").entradas().front().numero, 208);
}

TEST_F(Esquema, ColunasDeUmaTabelaDoServidorParaOVinculo) {
    rodar("CREATE TABLE TABELA_CONFIG (VERSAO NVARCHAR(10), MINHA_UN INT)");
    std::vector<Coluna> c = servidores.colunasDaTabela(conexao, "TABELA_CONFIG", 30);
    ASSERT_EQ(c.size(), 2u);
    // Column names arrive in lower case, like the table names in sysobjects.
    EXPECT_EQ(c[0].nome, "versao");
    EXPECT_EQ(c[0].tipo, TipoCampo::Texto);
    EXPECT_EQ(c[0].tamanho, 10);
    EXPECT_EQ(c[1].tipo, TipoCampo::Longo);
    try {
        servidores.colunasDaTabela(conexao, "TABELA_SUMIU", 30);
        ADD_FAILURE() << "uma tabela ausente deu colunas";
    } catch (const ErroServidor& e) {
        // This call raises the engine's 3011 instead of the 3146 of a failed statement, with the
        // server's 208 still first among the entries.
        EXPECT_EQ(e.numero(), 3011);
        EXPECT_EQ(e.entradas().front().numero, 208);
    }
}

}  // namespace

}  // namespace motor::odbc::teste
