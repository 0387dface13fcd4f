// Batches as the data layer sends them: statements one per line, the row count of the last
// one through @@RowCount, failures that leave the earlier statements done.
#include "ServidorTeste.h"

#include "base/Datas.h"

namespace motor::odbc::teste {

namespace {

// Sends batches of several statements and checks what comes back: the result sets, the
// affected-row count and the state of the tables after a failure. One fixture seeds three products
// before its tests, wraps a statement as the data layer does and reads the count from the closing
// SELECT @@RowCount. The second group binds values to ? markers instead of writing them into the
// text. Line breaks separate the statements, so QL goes between the parts of a batch.
const std::string QL = "\r\n";

class Lotes : public ComServidor {
  protected:
    void SetUp() override {
        // The base fixture must come first, because rodar is used right after it.
        ComServidor::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so without
        // this check the seeding would go on regardless.
        if (IsSkipped() || HasFatalFailure()) return;
        // The inserts leave CCLASSTRIB Null, and later tests rely on it: a Null there shows that
        // an UPDATE did not run.
        rodar(
            "CREATE TABLE TABELA_PRO (CODIGO NVARCHAR(14), NCM NVARCHAR(8), CCLASSTRIB "
            "NVARCHAR(6))");
        // Codes 1 and 2 share an NCM and 3 has its own, so conditions on NCM can expect 2 rows or
        // 1.
        rodar("INSERT INTO TABELA_PRO (CODIGO, NCM) VALUES ('1', '22030000')" + QL +
              "INSERT INTO TABELA_PRO (CODIGO, NCM) VALUES ('2', '22030000')" + QL +
              "INSERT INTO TABELA_PRO (CODIGO, NCM) VALUES ('3', '84715010')");
    }
    // The command as the layer wraps it, with the language statement in front.
    static std::string comando(const std::string& instrucao) {
        // The count belongs to the statement run just before, so nothing may come between the
        // instruction and the final SELECT.
        return " SET LANGUAGE 'English' " + QL + " SET NOCOUNT ON " + QL + instrucao + QL +
               " SELECT @@RowCount AS RegistroAfetados ";
    }
    // A missing row is reported and gives -1, which no case expects, so the caller's comparison
    // fails too instead of reading a row that isn't there.
    int32_t afetados(const Resultado& r) {
        if (!r.primeiro() || r.primeiro()->linhas.size() != 1) {
            ADD_FAILURE() << "sem a linha de RegistroAfetados";
            return -1;
        }
        EXPECT_EQ(r.primeiro()->colunas.at(0).nome, "RegistroAfetados");
        return r.primeiro()->linhas[0][0].longo(base::Regional::brasileiro());
    }
};

TEST_F(Lotes, ComandoEmbrulhadoDaOsRegistrosAfetadosPelaUltimaInstrucao) {
    // The cases run in order on the same table, and the DELETE needs code 3 still present. In the
    // one ending with SET NOCOUNT ON the UPDATE touches rows, yet 0 is expected, because the SET
    // is then the last statement.
    struct Caso {
        std::string instrucao;
        int32_t esperado;
    } casos[] = {
        {"UPDATE TABELA_PRO SET CCLASSTRIB = '000001' WHERE NCM LIKE '2203%'", 2},
        {"UPDATE TABELA_PRO SET CCLASSTRIB = '000001' WHERE NCM = 'nenhum'", 0},
        {"DELETE FROM TABELA_PRO WHERE CODIGO = '3'", 1},
        {"INSERT INTO TABELA_PRO (CODIGO) VALUES ('4')", 1},
        {"INSERT INTO TABELA_PRO (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE 1 = 0", 0},
        {"UPDATE TABELA_PRO SET NCM = NCM" + QL + " SET NOCOUNT ON ", 0},
        {"CREATE TABLE OUTRA (A INT)", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.instrucao);
        EXPECT_EQ(afetados(rodar(comando(c.instrucao))), c.esperado);
    }
}

// The isolation level every layer query sets first reaches the server once per connection, and
// again after a rolled-back transaction took it back.
TEST_F(Lotes, NivelDeIsolamentoRepetidoEReenviadoDepoisDeUmRollback) {
    const std::string isolamento = "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED";
    const std::string atual = "SELECT current_setting('default_transaction_isolation') AS I";
    // Asks the server for its setting, so the checks show what really arrived and not what the
    // layer remembers having sent.
    auto nivel = [&] { return valor(atual).texto(base::Regional::brasileiro()); };
    // PostgreSQL undoes a SET made inside a transaction when it is rolled back, so the level has
    // to be set after this line for the ROLLBACK to take it away.
    rodar("BEGIN TRAN");
    rodar(isolamento);
    EXPECT_EQ(nivel(), "read uncommitted");
    rodar("ROLLBACK");
    EXPECT_EQ(nivel(), "read committed");
    // If the layer still took the level as sent, it would leave it out here and the query would
    // see read committed.
    rodar(isolamento + "\r\n" + atual);
    EXPECT_EQ(nivel(), "read uncommitted");
    rodar(isolamento);
    EXPECT_EQ(nivel(), "read uncommitted");
}

TEST_F(Lotes, ConsultaDePassagemLeOPrimeiroConjuntoComColunas) {
    Resultado r =
        rodar(" SET LANGUAGE 'English' " + QL + "SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED" +
              QL + "SELECT * FROM TABELA_PRO ORDER BY CODIGO");
    ASSERT_TRUE(r.primeiro());
    // The two SET statements return no columns and must not count as result sets.
    EXPECT_EQ(r.conjuntos.size(), 1u);
    EXPECT_EQ(r.primeiro()->linhas.size(), 3u);
    // For a SELECT the affected count is the number of rows returned.
    EXPECT_EQ(r.registrosAfetados, 3);
}

TEST_F(Lotes, ComandoQueTambemConsultaDaAContagemNoUltimoConjunto) {
    // The instruction is itself a query, so two sets come back: its own rows first, then the
    // count. A reader of the count has to take the last set, not the first.
    Resultado r = rodar(comando("SELECT CODIGO FROM TABELA_PRO WHERE NCM = '22030000'"));
    ASSERT_EQ(r.conjuntos.size(), 2u);
    EXPECT_EQ(r.primeiro()->linhas.size(), 2u);
    EXPECT_EQ(r.ultimo()->linhas.at(0).at(0), base::Valor(int32_t{2}));
}

TEST_F(Lotes, TextoLongoComAcentosVemInteiro) {
    std::string longo;
    // Five characters a round, 15000 in all. The accents take two bytes in UTF-8, so a limit or
    // cut made in bytes would show up in the comparison.
    for (int i = 0; i < 3000; ++i) longo += "ação ";
    rodar("CREATE TABLE MEMOS (M NVARCHAR(MAX))");
    rodar("INSERT INTO MEMOS (M) VALUES (N'" + longo + "')");
    EXPECT_EQ(valor("SELECT M FROM MEMOS"), base::Valor(longo));
    // 14999 and not 15000: the text ends in a blank, which LEN leaves out.
    EXPECT_EQ(valor("SELECT LEN(M) FROM MEMOS"), base::Valor(int32_t{14999}));
}

TEST_F(Lotes, InstrucaoQueFalhaNaoDesfazAsAnteriores) {
    // The first UPDATE stays done, the second fails on an unknown table, and the third must not
    // run.
    ErroServidor e = falha("UPDATE TABELA_PRO SET CCLASSTRIB = 'A' WHERE CODIGO = '1'" + QL +
                           "UPDATE TABELA_NAO_EXISTE SET X = 1" + QL +
                           "UPDATE TABELA_PRO SET CCLASSTRIB = 'C' WHERE CODIGO = '3'");
    EXPECT_EQ(e.entradas().front().numero, 208);
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '1'"), base::Valor("A"));
    EXPECT_TRUE(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '3'").eNulo());
}

TEST_F(Lotes, InstrucaoLongaEmVariasLinhasEPontoEVirgula) {
    // A line break alone does not end a statement: the INSERT runs over four lines up to the
    // semicolon, and the UPDATE starts on that same line. Code 3 is copied as 3X, giving four
    // rows, and the UPDATE then finds that one copy.
    Resultado r = rodar("INSERT INTO TABELA_PRO (CODIGO, NCM)" + QL + "SELECT CODIGO + 'X', NCM" +
                        QL + "FROM TABELA_PRO" + QL + "WHERE NCM = '84715010'; UPDATE TABELA_PRO" +
                        QL + "SET CCLASSTRIB = '1' WHERE CODIGO = '3X'" + QL + "GO");
    EXPECT_EQ(r.registrosAfetados, 1);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_PRO"), base::Valor(int32_t{4}));
}

TEST_F(Lotes, RowCountSobrevivesEntreLotesDaMesmaConexao) {
    rodar("UPDATE TABELA_PRO SET NCM = NCM");
    // The count of 3 comes from the previous batch, so it has to be kept with the connection.
    EXPECT_EQ(valor("SELECT @@ROWCOUNT"), base::Valor(int32_t{3}));
}

// The batch is translated whole before its first statement goes to the server. Otherwise the valid
// UPDATE in front would have run by the time the bad form was met.
TEST_F(Lotes, FormaQueNaoSeTraduzFalhaAntesDeRodarQualquerInstrucao) {
    for (std::string lote : {"DECLARE @x INT", "PRINT 'x'", "SET DATEFORMAT dmy",
                             "SELECT TOP 10 PERCENT * FROM TABELA_PRO",
                             "SELECT CONVERT(VARCHAR, 1, 999)", "SELECT 'sem fim"}) {
        SCOPED_TRACE(lote);
        ErroServidor e = falha("UPDATE TABELA_PRO SET CCLASSTRIB = 'Z'" + QL + lote);
        EXPECT_EQ(e.numero(), ChamadaOdbcFalhou);
        // The message has to mention PostgreSQL, so that the reader can tell a form that doesn't
        // translate from an ordinary server error.
        EXPECT_NE(e.entradas().front().descricao.find("PostgreSQL"), std::string::npos);
    }
    // MAX skips Null, so a Null result shows that no row received 'Z' in any of the rounds.
    EXPECT_TRUE(valor("SELECT MAX(CCLASSTRIB) FROM TABELA_PRO").eNulo());
}

}  // namespace

}  // namespace motor::odbc::teste

namespace motor::odbc::teste {

namespace {

// Derives from the server fixture directly, so these tests start without the seeded products.
class Parametros : public ComServidor {};

TEST_F(Parametros, ValoresLigadosAosMarcadoresNuncaViramSql) {
    rodar(
        "CREATE TABLE TABELA_CLI (NOME NVARCHAR(40), PRECO MONEY, QTD INT, ATIVO BIT, F FLOAT, "
        "D DATETIME, OBS NVARCHAR(40))");
    // Pasted into the statement, the quote would end the literal and the rest would run as SQL. It
    // is 37 bytes in UTF-8, so substr(0, 40), which counts bytes, leaves it whole; a longer text
    // could be cut inside an accented letter.
    const std::string nome = "D'ÁVILA'); DROP TABLE TABELA_CLI; --";
    // A serial date is days plus a fraction of a day, so date and time are simply added.
    base::DataSerial d{base::DateSerial(2024, 1, 31) + base::TimeSerial(10, 20, 30)};
    servidores.executar(conexao,
                        "INSERT INTO TABELA_CLI (NOME, PRECO, QTD, ATIVO, F, D, OBS) VALUES "
                        "(?, ?, ?, ?, ?, ?, ?)",
                        {base::Valor(nome.substr(0, 40)), base::Valor(base::Moeda{-123456}),
                         base::Valor(int32_t{7}), base::Valor(true), base::Valor(2.5),
                         base::Valor(d), base::Valor::nulo()},
                        30);
    // Finding the row by the same bound text shows that it was stored unchanged and that the table
    // still exists.
    Resultado r = servidores.executar(conexao, "SELECT * FROM TABELA_CLI WHERE NOME = ?",
                                      {base::Valor(nome.substr(0, 40))}, 30);
    ASSERT_TRUE(r.primeiro());
    ASSERT_EQ(r.primeiro()->linhas.size(), 1u);
    const auto& l = r.primeiro()->linhas[0];
    EXPECT_EQ(l[0], base::Valor(nome.substr(0, 40)));
    // -123456 ten-thousandths, that is -12.3456: sign and all four decimals must survive.
    EXPECT_EQ(l[1], base::Valor(base::Moeda{-123456}));
    EXPECT_EQ(l[2], base::Valor(int32_t{7}));
    // Sent as a boolean, read back as the small integer used for BIT.
    EXPECT_EQ(l[3], base::Valor(int16_t{1}));
    EXPECT_EQ(l[4], base::Valor(2.5));
    EXPECT_EQ(l[5], base::Valor(d));
    EXPECT_TRUE(l[6].eNulo());
    EXPECT_EQ(r.registrosAfetados, 1);
}

TEST_F(Parametros, LoteDeVariasInstrucoesComParametrosERecusado) {
    try {
        // Each statement has its own marker and there are two values, so the numbers agree; it is
        // the second statement that gets the batch refused.
        servidores.executar(conexao, "SELECT ?\r\nSELECT ?", {base::Valor(1), base::Valor(2)}, 30);
        ADD_FAILURE() << "aceitou";
    } catch (const ErroServidor& e) {
        EXPECT_EQ(e.numero(), ChamadaOdbcFalhou);
    }
}

}  // namespace

}  // namespace motor::odbc::teste
