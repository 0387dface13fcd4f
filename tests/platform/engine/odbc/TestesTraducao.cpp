// The translation as text (no server): how batches split, how names fold, and which forms are
// refused instead of being sent as something else.
#include <gtest/gtest.h>

#include "platform/engine/odbc/MapaErros.h"
#include "platform/engine/odbc/tsql/Lexico.h"
#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

namespace {

std::vector<std::string> textos(const std::string& lote) {
    std::vector<std::string> r;
    for (const tsql::Instrucao& i : tsql::traduzirLote(lote, {})) {
        r.push_back(i.acao == tsql::Acao::Servidor ? tsql::textoDe(i, 7) : "<local>");
    }
    return r;
}

TEST(Traducao, LoteSeparadoPorLinhasQueComecamInstrucoes) {
    struct Caso {
        std::string lote;
        std::vector<std::string> esperado;
    } casos[] = {
        {" SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\nUPDATE T SET A = 1\r\n SELECT @@RowCount "
         "AS RegistroAfetados ",
         {"<local>", "<local>", "UPDATE t SET a = 1", "SELECT 7 AS registroafetados"}},
        {"UPDATE T\r\nSET A = 1\r\nWHERE B = 2", {"UPDATE t SET a = 1 WHERE b = 2"}},
        {"INSERT INTO T (A)\r\nSELECT A FROM U", {"INSERT INTO t (a) SELECT a FROM u"}},
        {"SELECT A FROM T\r\nUNION\r\nSELECT A FROM U", {"SELECT a FROM t UNION SELECT a FROM u"}},
        {"SELECT 1; SELECT 2\r\nGO", {"SELECT 1", "SELECT 2"}},
        {"SELECT [Nome Composto], [TABELA_PRO].CODIGO FROM dbo.TABELA_PRO WITH (NOLOCK)",
         {"SELECT \"nome composto\", \"tabela_pro\".codigo FROM tabela_pro"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        std::vector<std::string> r = textos(c.lote);
        ASSERT_EQ(r.size(), c.esperado.size());
        for (size_t i = 0; i < r.size(); ++i) {
            // Keywords may come in either case; names are folded to lower case.
            EXPECT_EQ(tsql::maiusculas(r[i]), tsql::maiusculas(c.esperado[i]));
        }
    }
}

TEST(Traducao, FormasSemTraducaoFalhamComMensagemClara) {
    for (std::string lote :
         {"DECLARE @x INT", "SET NOCOUNT ON UPDATE T SET A = 1", "SET LANGUAGE", "SELECT @v",
          "SELECT @@SPID", "CREATE TABLE T (A XML)", "EXEC SP_RENAME @objname = 'a', 'b'",
          "SELECT [sem fim", "SELECT 'sem fim", "/* sem fim", "SELECT PATINDEX(A, B)",
          "SELECT DATEPART(SEMANA, D)", "UPDATE T SET A = U.A FROM T JOIN U ON T.ID = U.ID",
          "DELETE T FROM T JOIN U ON T.ID = U.ID", "ALTER TABLE T ADD A FLOAT(M)",
          "CREATE TABLE T (A VARCHAR(N))", "SELECT CONVERT(VARCHAR(10), D, 99999999999)",
          "SELECT CONVERT(VARCHAR(10), D, 1.5E3)"}) {
        SCOPED_TRACE(lote);
        try {
            tsql::traduzirLote(lote, {});
            ADD_FAILURE() << "traduziu";
        } catch (const ErroServidor& e) {
            EXPECT_EQ(e.numero(), ChamadaOdbcFalhou);
            EXPECT_EQ(e.entradas().front().descricao.rfind(
                          "A instrução não pode ser escrita para o PostgreSQL: ", 0),
                      0u);
        }
    }
}

// = with a text of a few ASCII letters lists the text's every case, so that the server looks
// the column up in its index; other texts keep the case-blind collation.
TEST(Traducao, IgualdadeDeTextoListaAsCaixasOuUsaAColacao) {
    const std::string ci = " COLLATE pg_temp.motor_ci";
    struct Caso {
        std::string lote;
        std::string esperado;  // keywords as the translation writes them
    } casos[] = {
        {"UPDATE T SET A = 1 WHERE C = 'D''07'",
         "update t SET a = 1 where c IN ('D''07', 'd''07')"},
        {"SELECT A FROM T WHERE C = 'Ab' AND B = 1",
         "select a from t where c IN ('Ab', 'ab', 'AB', 'aB') and b = 1"},
        {"SELECT A FROM T WHERE (C = 'x')", "select a from t where (c IN ('x', 'X'))"},
        {"SELECT A FROM T WHERE C = '0123'", "select a from t where c = '0123'"},
        {"SELECT A FROM T WHERE C = 'abcdefg'", "select a from t where c = 'abcdefg'" + ci},
        {"SELECT A FROM T WHERE C = 'ção'", "select a from t where c = 'ção'" + ci},
        {"SELECT A FROM T WHERE C = 'a' + B", "select a from t where c = 'a'" + ci + " || b"},
        {"SELECT A FROM T WHERE C <> 'a'", "select a from t where c <> 'a'" + ci},
        {"SELECT A FROM T WHERE 'a' = C", "select a from t where 'a'" + ci + " = c"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        EXPECT_EQ(textos(c.lote), std::vector<std::string>{c.esperado});
    }
}

// With the server's schema at hand: a key of one column compared with a text is compared
// exactly (the key's index finds the one row) in an UPDATE and a DELETE of that table (a SELECT
// keeps the case-blind form: the engine narrows a link's rows with it and compares them itself); a
// table and columns made with quoted upper-case names are reached by their spelling; names the
// schema does not hold are only folded.
TEST(Traducao, EsquemaDoServidorDaAsChavesEAsGrafias) {
    tsql::EsquemaServidor esquema;
    for (const char* c : {"codigo", "descricao", "ncm"})
        tsql::acrescentarAoEsquema(esquema, "tabela_pro", c, std::string(c) == "codigo");
    for (const char* c : {"CODIGO", "NCM", "Obs"})
        tsql::acrescentarAoEsquema(esquema, "TABELA_CFG", c, std::string(c) == "CODIGO");
    // A table in lower case wins over another spelling of the same letters.
    tsql::acrescentarAoEsquema(esquema, "TABELA_PRO", "CODIGO", false);
    const std::string ci = " COLLATE pg_temp.motor_ci";
    struct Caso {
        std::string lote;
        std::string esperado;
    } casos[] = {
        {"UPDATE TABELA_PRO SET NCM = '1' WHERE Codigo = 'abc1'",
         "update tabela_pro SET ncm = '1' where codigo = 'abc1'"},
        {"UPDATE TABELA_PRO SET NCM = '1' WHERE CODIGO = 'abcdefg' AND NCM = 'x'",
         "update tabela_pro SET ncm = '1' where codigo = 'abcdefg' and ncm IN ('x', 'X')"},
        {"DELETE FROM dbo.TABELA_PRO WHERE TABELA_PRO.CODIGO = 'pão'",
         "DELETE FROM tabela_pro where tabela_pro.codigo = 'pão'"},
        {"SELECT * FROM TABELA_PRO WHERE CODIGO = 'Ab' ORDER BY 1",
         "select * from tabela_pro where codigo IN ('Ab', 'ab', 'AB', 'aB') order by 1"},
        {"SELECT * FROM TABELA_PRO WHERE DESCRICAO = 'ção'",
         "select * from tabela_pro where descricao = 'ção'" + ci},
        // A sub-query, a comparison that goes on: not a lookup of one key.
        {"UPDATE TABELA_PRO SET NCM = '1' WHERE CODIGO IN (SELECT CODIGO FROM TABELA_PRO "
         "WHERE CODIGO = 'abcdefg')",
         "update tabela_pro SET ncm = '1' where codigo in (select codigo from tabela_pro where "
         "codigo = 'abcdefg'" +
             ci + ")"},
        {"UPDATE TABELA_PRO SET NCM = '1' WHERE CODIGO = 'abcdefg' + NCM",
         "update tabela_pro SET ncm = '1' where codigo = 'abcdefg'" + ci + " || ncm"},
        {"UPDATE TABELA_CFG SET OBS = 'a' WHERE CODIGO = 'abcdefg' AND Ncm = 'x'",
         "update \"TABELA_CFG\" SET \"Obs\" = 'a' where \"CODIGO\" = 'abcdefg' and \"NCM\" IN "
         "('x', 'X')"},
        {"SELECT TABLE_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = 'TABELA_CFG'",
         "select table_name from information_schema.columns where table_name = 'TABELA_CFG'"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.lote);
        std::vector<std::string> r;
        for (const tsql::Instrucao& i : tsql::traduzirLote(c.lote, {}, &esquema))
            r.push_back(tsql::textoDe(i, 7));
        EXPECT_EQ(r, std::vector<std::string>{c.esperado});
    }
}

// Groups, calls and ~ nest without limit in a hostile batch: past 200 levels the batch fails
// with the translator's message instead of exhausting the stack; a moderate nesting reads.
TEST(Traducao, AninhamentoProfundoFalhaSemEsgotarAPilha) {
    auto aninhar = [](const std::string& abre, const std::string& fecha, int vezes) {
        std::string r;
        for (int i = 0; i < vezes; ++i) r += abre;
        r += "1";
        for (int i = 0; i < vezes; ++i) r += fecha;
        return r;
    };
    struct Caso {
        int vezes;
        bool traduz;
    };
    for (const Caso c : {Caso{50000, false}, Caso{100, true}}) {
        for (const std::string& lote :
             {"SELECT " + aninhar("(", ")", c.vezes), "SELECT " + aninhar("~", "", c.vezes),
              "SELECT " + aninhar("ABS(", ")", c.vezes)}) {
            SCOPED_TRACE(lote.substr(0, 20) + " x" + std::to_string(c.vezes));
            if (c.traduz) {
                EXPECT_NO_THROW(tsql::traduzirLote(lote, {}));
                continue;
            }
            try {
                tsql::traduzirLote(lote, {});
                ADD_FAILURE() << "traduziu";
            } catch (const ErroServidor& e) {
                EXPECT_EQ(e.numero(), ChamadaOdbcFalhou);
                EXPECT_NE(e.entradas().front().descricao.find("níveis de aninhamento"),
                          std::string::npos);
            }
        }
    }
}

TEST(MapaErros, SqlServerPassaOsNumerosProprios) {
    struct Caso {
        const char* estado;
        int32_t nativo;
        int32_t esperado;
    } casos[] = {
        {"23000", 2627, 2627},
        {"40001", 1205, 1205},
        {"42S02", 208, 208},
        {"08S01", 20004, ConexaoReiniciada},
        {"08001", 20009, ConexaoOdbcFalhou},
        {"HYT00", 0, TempoEsgotado},
        {"HY000", 0, ChamadaOdbcFalhou},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado);
        EXPECT_EQ(mapearErro(c.estado, c.nativo, Dialeto::SqlServer, TipoInstrucao::Outra, false),
                  c.esperado);
    }
}

TEST(MapaErros, PostgreSqlPeloEstadoEPeloTipoDaInstrucao) {
    using T = TipoInstrucao;
    struct Caso {
        const char* estado;
        TipoInstrucao tipo;
        bool restricao;
        int32_t esperado;
    } casos[] = {
        {"23505", T::Insercao, false, 2601},
        {"23505", T::Insercao, true, 2627},
        {"23505", T::CriarIndice, false, 1505},
        {"40P01", T::Atualizacao, false, 1205},
        {"42P07", T::CriarIndice, false, 1913},
        {"42P07", T::CriarTabela, false, 2714},
        {"42P07", T::RenomearTabela, false, 15335},
        {"42P01", T::Selecao, false, 208},
        {"42P01", T::ExcluirTabela, false, 3701},
        {"42P01", T::RenomearTabela, false, 15225},
        {"42701", T::AdicionarColuna, false, 2705},
        {"42703", T::Selecao, false, 207},
        {"42703", T::ExcluirColuna, false, 4924},
        {"42704", T::ExcluirRestricao, false, 3728},
        {"53100", T::Insercao, false, 1105},
        {"57P01", T::Selecao, false, ConexaoReiniciada},
        {"08006", T::Selecao, false, ConexaoOdbcFalhou},
        {"XX000", T::Selecao, false, ChamadaOdbcFalhou},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estado);
        EXPECT_EQ(mapearErro(c.estado, 7, Dialeto::PostgreSql, c.tipo, c.restricao), c.esperado);
    }
}

}  // namespace

}  // namespace motor::odbc
