// Execute keeps the translation and prepared statement of a data change by the shape of its
// text: statements of one shape with other values change the rows those values say (an index
// range's bounds are each value's own, and a value that gives no range is not served by a
// translation with one), and a change of the catalog (here or by another opening) is seen by the
// next statement.
#include "platform/engine/Apoio.h"

namespace motor::teste {
namespace {

class InstrucoesGuardadas : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(*db, {"CREATE TABLE T (ID LONG, V TEXT(10), N LONG)", "CREATE INDEX IV ON T (V)",
                       "INSERT INTO T (ID, V, N) VALUES (1, 'ab', 0)",
                       "INSERT INTO T (ID, V, N) VALUES (2, 'b?1', 0)",
                       "INSERT INTO T (ID, V, N) VALUES (3, 'c''d', 0)"});
    }

    std::string linhas(Database& banco) {
        auto rs = banco.OpenRecordset("SELECT ID, V, N FROM T ORDER BY ID", dbOpenSnapshot);
        std::string r;
        const base::Regional reg = base::Regional::brasileiro();
        for (; !rs->Eof(); rs->MoveNext())
            r += rs->Fields("ID").Value().texto(reg) + ":" + rs->Fields("V").Value().texto(reg) +
                 ":" + rs->Fields("N").Value().texto(reg) + " ";
        return r;
    }

    int32_t afetadas(const std::string& sql) {
        db->Execute(sql, dbFailOnError);
        return db->RecordsAffected();
    }

    std::unique_ptr<Database> db;
};

TEST_F(InstrucoesGuardadas, MesmaFormaComOutrosValoresMudaAsLinhasDosValores) {
    EXPECT_EQ(afetadas("UPDATE T SET N = 1 WHERE V = 'ab'"), 1);
    EXPECT_EQ(afetadas("UPDATE T SET N = 1 WHERE V = 'b?1'"), 1);
    EXPECT_EQ(afetadas("UPDATE T SET N = 1 WHERE V = 'zz'"), 0);
    EXPECT_EQ(afetadas("UPDATE T SET V = 'x''y' WHERE V = 'c''d'"), 1);
    EXPECT_EQ(afetadas("UPDATE T SET N = 7 WHERE LEFT(V,1) = 'a'"), 1);
    EXPECT_EQ(afetadas("UPDATE T SET N = 7 WHERE LEFT(V,1) = 'x'"), 1) << "another range";
    EXPECT_EQ(afetadas("UPDATE T SET N = 8 WHERE V LIKE 'b*'"), 1);
    EXPECT_EQ(afetadas("UPDATE T SET N = 8 WHERE V LIKE 'q*'"), 0);
    EXPECT_EQ(linhas(*db), "1:ab:7 2:b?1:8 3:x'y:7 ");
}

// Quotes inside a [name] or a #date# are not text literals, a #date# is part of the shape, both
// kinds of quotes make literals, and a literal, name or date left open fails as the tokenizer
// says.
TEST_F(InstrucoesGuardadas, AspasEmNomesEDatasNaoSaoValores) {
    executar(*db, {"CREATE TABLE U (ID LONG, [O'K] TEXT(10), D DATETIME)",
                   "INSERT INTO U (ID) VALUES (1)", "INSERT INTO U (ID) VALUES (2)"});
    const std::pair<const char*, int32_t> casos[] = {
        {"UPDATE U SET [O'K] = 'a', D = #01/02/2026# WHERE ID = 1", 1},
        {"UPDATE U SET [O'K] = 'b', D = #03/04/2026# WHERE ID = 2", 1},
        {"UPDATE U SET [O'K] = \"c\"\"d\" WHERE [O'K] = \"a\"", 1},
        {"UPDATE U SET [O'K] = 'e' WHERE [O'K] = 'c\"d'", 1},
        {"UPDATE U SET [O'K] = 'f' WHERE [O'K] = 'c\"d'", 0},
    };
    for (const auto& [sql, esperadas] : casos) EXPECT_EQ(afetadas(sql), esperadas) << sql;
    auto rs = db->OpenRecordset(
        "SELECT [O'K] & ' ' & Format(D, 'dd/mm/yyyy') AS L FROM U ORDER BY ID", dbOpenSnapshot);
    const base::Regional reg = base::Regional::brasileiro();
    std::string linhas;
    for (; !rs->Eof(); rs->MoveNext()) linhas += rs->Fields("L").Value().texto(reg) + ";";
    EXPECT_EQ(linhas, "e 02/01/2026;b 04/03/2026;");
    const std::pair<const char*, int32_t> abertos[] = {
        {"UPDATE U SET [O'K] = 'x WHERE ID = 1", 3075},
        {"UPDATE U SET [O'K = 'x' WHERE ID = 1", 3126},
        {"UPDATE U SET D = #01/02/2026 WHERE ID = 1", 3075},
        {"UPDATE U SET [] = 'x' WHERE ID = 1", 3126},
    };
    for (const auto& [sql, numero] : abertos) {
        try {
            db->Execute(sql, dbFailOnError);
            ADD_FAILURE() << sql;
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), numero) << sql;
        }
    }
}

// One query, its text with the values of each case, the rows it gives.
std::string consulta(Database& banco, const std::string& sql) {
    auto rs = banco.OpenRecordset(sql, dbOpenSnapshot);
    std::string r;
    const base::Regional reg = base::Regional::brasileiro();
    for (; !rs->Eof(); rs->MoveNext()) {
        for (int32_t i = 0; i < rs->Fields().Count(); ++i)
            r += rs->Fields()(i).Name() + "=" + rs->Fields()(i).Value().texto(reg) + ";";
        r += " ";
    }
    return r;
}

// A date text as CVDATE's argument (the data layer writes every date as CDBL(CVDATE('...'))) is
// bound as the serial CVDATE gives it: the same value, and the same error, as the function
// called on a text that is not a literal.
TEST_F(InstrucoesGuardadas, DataEscritaComoTextoGravaOQueCVDateDa) {
    executar(*db, {"CREATE TABLE U (ID LONG, D DATETIME, X DOUBLE)",
                   "INSERT INTO U (ID) VALUES (1)", "INSERT INTO U (ID) VALUES (2)"});
    for (const char* data :
         {"2026-12-18", "18/12/2026", "18/12/2026 10:30:00", "1899-12-30", "31/12/9999 23:59:59"}) {
        const std::string d(data);
        executar(*db, {("UPDATE U SET D = CVDATE('" + d + "'), X = CDBL(CVDATE('" + d +
                        "')) WHERE ID = 1")
                           .c_str(),
                       ("UPDATE U SET D = CVDATE('' & '" + d + "'), X = CDBL(CVDATE('' & '" + d +
                        "')) WHERE ID = 2")
                           .c_str()});
        auto rs = db->OpenRecordset("SELECT D, X FROM U ORDER BY ID", dbOpenSnapshot);
        const base::Valor d1 = rs->Fields("D").Value(), x1 = rs->Fields("X").Value();
        rs->MoveNext();
        EXPECT_EQ(d1, rs->Fields("D").Value()) << d;
        EXPECT_EQ(x1, rs->Fields("X").Value()) << d;
        EXPECT_EQ(consulta(*db, "SELECT ID FROM U WHERE X = CDBL(CVDATE('" + d + "')) ORDER BY ID"),
                  "ID=1; ID=2; ")
            << d;
    }
    auto erro = [&](const std::string& sql) -> std::pair<int32_t, std::string> {
        try {
            db->Execute(sql, dbFailOnError);
        } catch (const base::Erro& e) {
            return {e.numero(), e.descricao()};
        }
        return {0, ""};
    };
    const auto literal = erro("UPDATE U SET X = CDBL(CVDATE('abc')) WHERE ID = 1");
    EXPECT_NE(literal.first, 0);
    EXPECT_EQ(literal, erro("UPDATE U SET X = CDBL(CVDATE('' & 'abc')) WHERE ID = 1"));
}

TEST_F(InstrucoesGuardadas, ConsultasDaMesmaFormaDaoAsLinhasDosSeusValores) {
    const std::pair<const char*, const char*> casos[] = {
        {"SELECT ID FROM T WHERE V = 'ab'", "ID=1; "},
        {"SELECT ID FROM T WHERE V = 'b?1'", "ID=2; "},
        {"SELECT ID FROM T WHERE V = 'c''d'", "ID=3; "},
        {"SELECT ID, 'x' AS K, 'y' FROM T WHERE V = 'ab'", "ID=1;K=x;Expr1000=y; "},
        {"SELECT ID, 'z' AS K, 'w' FROM T WHERE V = 'b?1'", "ID=2;K=z;Expr1000=w; "},
        {"SELECT ID FROM T WHERE V LIKE 'b*'", "ID=2; "},
        {"SELECT ID FROM T WHERE V LIKE '*d'", "ID=3; "},
        {"SELECT ID FROM T WHERE V LIKE 'C*'", "ID=3; "},
        {"SELECT ID FROM T WHERE V LIKE 'B?*'", "ID=2; "},
        {"SELECT ID FROM T WHERE LEFT(V,1) = 'a'", "ID=1; "},
        {"SELECT ID FROM T WHERE LEFT(V,1) = 'c'", "ID=3; "},
        // Values that give no range, then ones that give one again, in the same shape.
        {"SELECT ID FROM T WHERE LEFT(V,1) = 'é'", ""},
        {"SELECT ID FROM T WHERE LEFT(V,1) = 'ab'", ""},
        {"SELECT ID FROM T WHERE LEFT(V,1) = ''", ""},
        {"SELECT ID FROM T WHERE LEFT(V,1) = 'B'", "ID=2; "},
        {"SELECT ID FROM T WHERE LEFT(V,2) = 'C'''", "ID=3; "},
    };
    for (const auto& [sql, esperado] : casos) EXPECT_EQ(consulta(*db, sql), esperado) << sql;
}

// Who turns table T into a server link after a first UPDATE and query of it.
class CatalogoMudado : public InstrucoesGuardadas, public ::testing::WithParamInterface<bool> {};

TEST_P(CatalogoMudado, ProximaInstrucaoVeOVinculo) {
    const bool outraAbertura = GetParam();
    EXPECT_EQ(afetadas("UPDATE T SET N = 1 WHERE V = 'ab'"), 1);
    EXPECT_EQ(linhas(*db), "1:ab:1 2:b?1:0 3:c'd:0 ");
    auto outra = outraAbertura ? motor.OpenDatabase(pasta / "Talvo.mdb") : nullptr;
    Database& quem = outraAbertura ? *outra : *db;
    quem.TableDefs().Delete("T");
    quem.TableDefs().Append(
        quem.CreateTableDef("T", 0, "T", "ODBC;SERVER=srv;UID=u;PWD=p;DATABASE=talvo"));
    if (outra) outra->Close();
    EXPECT_EQ(numeroDoErro([&] { db->Execute("UPDATE T SET N = 2 WHERE V = 'ab'"); }), 3151);
    EXPECT_EQ(numeroDoErro([&] { linhas(*db); }), 3151) << "a query reads the catalog again too";
}

INSTANTIATE_TEST_SUITE_P(Casos, CatalogoMudado, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "OutraAbertura" : "MesmaAbertura");
});

}  // namespace
}  // namespace motor::teste
