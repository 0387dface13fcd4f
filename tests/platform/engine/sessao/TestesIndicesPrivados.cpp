// The same prefix condition run again and again on a text column without an index (the rule
// queries on NCM) is served by the connection's private index of the column: the rows are those of
// the same table with an index, before and after this connection, another one or a rollback
// changes the column.
#include "platform/engine/Apoio.h"

namespace motor::teste {
namespace {

class IndicesPrivados : public TesteMotor {
  protected:
    // SEM has no index, COM an index on V; both always hold the same rows.
    void SetUp() override {
        db = criar();
        for (const char* t : {"SEM", "COM"})
            db->Execute(std::string("CREATE TABLE ") + t + " (ID LONG, V TEXT(20), C TEXT(6))",
                        dbFailOnError);
        db->Execute("CREATE INDEX IV ON COM (V)", dbFailOnError);
        const char* valores[] = {"'abc'",  "'ABC'", "'Ábc'", "'abcd'", "'ab'",  "NULL", "'abd'",
                                 "'ab`x'", "'xyz'", "'AB~'", "''",     "'abç'", "'x'",  "'ÁBC'"};
        for (const char* v : valores) {
            ++ultimo;
            nasDuas(*db, "INSERT INTO # (ID, V, C) VALUES (" + std::to_string(ultimo) + ", " + v +
                             ", 'c" + std::to_string(ultimo % 3) + "')");
        }
    }

    // Runs `sql` with # standing for SEM, then for COM.
    static void nasDuas(Database& d, const std::string& sql) {
        for (const char* t : {"SEM", "COM"}) {
            std::string s = sql;
            s.replace(s.find('#'), 1, t);
            d.Execute(s, dbFailOnError);
        }
    }

    std::vector<int> linhas(const std::string& tabela, const std::string& condicao) {
        auto rs =
            db->OpenRecordset("SELECT ID FROM " + tabela + " WHERE " + condicao, dbOpenSnapshot);
        std::vector<int> r;
        for (; !rs->Eof(); rs->MoveNext())
            r.push_back(rs->Fields("ID").Value().longo(base::Regional::brasileiro()));
        std::sort(r.begin(), r.end());
        return r;
    }

    // Every shape, each with every value, several times over: the first runs read the whole
    // table, the later ones the private index.
    void conferirTodas() {
        const char* formas[] = {"LEFT(V,3) = '@' AND C <> 'c1'", "LEFT(V,2) = '@'", "V LIKE '@*'",
                                "V LIKE 'x*' OR LEFT(V,2) = '@'"};
        const char* valores[] = {"abc", "ab", "ABD", "ábc", "x", "ab`", "zz", "AB~", "ab~"};
        for (int volta = 0; volta < 2; ++volta)
            for (const char* forma : formas)
                for (const char* valor : valores) {
                    std::string condicao = forma;
                    condicao.replace(condicao.find('@'), 1, valor);
                    EXPECT_EQ(linhas("SEM", condicao), linhas("COM", condicao)) << condicao;
                }
    }

    std::unique_ptr<Database> db;
    int ultimo = 0;
};

TEST_F(IndicesPrivados, MesmasLinhasQueComIndice) {
    conferirTodas();
}

TEST_F(IndicesPrivados, MudancasDestaConexaoEntramNoIndice) {
    conferirTodas();
    nasDuas(*db, "INSERT INTO # (ID, V, C) VALUES (100, 'abcx', 'c0')");
    nasDuas(*db, "INSERT INTO # (ID, V, C) VALUES (101, NULL, 'c0')");
    nasDuas(*db, "UPDATE # SET V = 'xab' WHERE ID = 1");
    nasDuas(*db, "UPDATE # SET V = 'abz' WHERE ID = 9");
    nasDuas(*db, "UPDATE # SET V = NULL WHERE ID = 2");
    nasDuas(*db, "UPDATE # SET V = 'ab' WHERE ID = 101");
    nasDuas(*db, "UPDATE # SET C = 'c1' WHERE ID = 4");
    nasDuas(*db, "DELETE FROM # WHERE ID = 5");
    conferirTodas();
}

TEST_F(IndicesPrivados, MudancasDeOutraConexaoEDesfeitasSaoVistas) {
    conferirTodas();
    {
        auto outra = motor.OpenDatabase(pasta / "Talvo.mdb");
        nasDuas(*outra, "INSERT INTO # (ID, V, C) VALUES (200, 'abq', 'c0')");
        nasDuas(*outra, "UPDATE # SET V = 'abc' WHERE ID = 9");
        nasDuas(*outra, "DELETE FROM # WHERE ID = 1");
        conferirTodas();
    }
    db->BeginTrans();
    nasDuas(*db, "UPDATE # SET V = 'ab' WHERE ID = 3");
    nasDuas(*db, "INSERT INTO # (ID, V, C) VALUES (201, 'abd', 'c0')");
    conferirTodas();
    db->Rollback();
    conferirTodas();
}

TEST_F(IndicesPrivados, DefinicoesDaTabelaSeguemComoSemOIndice) {
    conferirTodas();
    nasDuas(*db, "ALTER TABLE # ALTER COLUMN V TEXT(30)");
    nasDuas(*db, "UPDATE # SET V = 'abcdefghijklmnopqrstuvwxyz' WHERE ID = 3");
    conferirTodas();
    nasDuas(*db, "ALTER TABLE # DROP COLUMN C");
    nasDuas(*db, "ALTER TABLE # ADD COLUMN C TEXT(6)");
    conferirTodas();
    db->TableDefs()("SEM").Name("SEM2");
    db->TableDefs()("SEM2").Name("SEM");
    conferirTodas();
    db->Execute("DROP INDEX IV ON COM", dbFailOnError);
    db->Execute("ALTER TABLE SEM DROP COLUMN V", dbFailOnError);
    EXPECT_EQ(numeroDoErro([&] { linhas("SEM", "LEFT(V,2) = 'ab'"); }), 3061);
}

}  // namespace
}  // namespace motor::teste
