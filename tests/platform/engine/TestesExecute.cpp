// Execute: rows affected, all-or-nothing failures, duplicate keys and the statement kinds.
#include "Apoio.h"
#include "NomeCaso.h"

namespace motor::teste {
namespace {

class Execute : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(*db,
                 {"CREATE TABLE TABELA_PRO (CODIGO LONG CONSTRAINT PK PRIMARY KEY, NCM TEXT(8), "
                  "DESCRICAO TEXT(10), PRECO CURRENCY)"});
        for (int i = 1; i <= 20; ++i)
            db->Execute("INSERT INTO TABELA_PRO (CODIGO, NCM, DESCRICAO, PRECO) VALUES (" +
                            std::to_string(i) + ", '" + (i <= 12 ? "22030000" : "22021000") +
                            "', 'P" + std::to_string(i) + "', 1.5)",
                        dbFailOnError);
    }
    int32_t contar(const std::string& onde) {
        auto rs =
            db->OpenRecordset("SELECT COUNT(*) AS N FROM TABELA_PRO WHERE " + onde, dbOpenSnapshot);
        return rs->Fields("N").Value().longo(base::Regional::brasileiro());
    }
    std::unique_ptr<Database> db;
};

TEST_F(Execute, RecordsAffectedContaAsLinhas) {
    db->Execute("UPDATE TABELA_PRO SET NCM = '22030001' WHERE NCM = '22030000'", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 12);
    db->Execute("DELETE FROM TABELA_PRO WHERE CODIGO > 18", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 2);
    db->Execute("UPDATE TABELA_PRO SET NCM = 'X' WHERE CODIGO = 999", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 0);
}

TEST_F(Execute, DdlDeixaRecordsAffectedEmZero) {
    db->Execute("UPDATE TABELA_PRO SET NCM = '1'", dbFailOnError);
    ASSERT_EQ(db->RecordsAffected(), 20);
    db->Execute("CREATE INDEX IX_NCM ON TABELA_PRO (NCM)", dbFailOnError);
    EXPECT_EQ(db->RecordsAffected(), 0);
}

TEST_F(Execute, FalhaNoMeioNaoMudaNada) {
    // The 13th row's new description is longer than the field: nothing at all changes.
    EXPECT_EQ(
        numeroDoErro([&] {
            db->Execute(
                "UPDATE TABELA_PRO SET DESCRICAO = IIF(CODIGO = 13, 'texto longo demais', 'novo')",
                dbFailOnError);
        }),
        3163);
    EXPECT_EQ(contar("DESCRICAO = 'novo'"), 0);
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("UPDATE TABELA_PRO SET CODIGO = 5 WHERE CODIGO >= 4", dbFailOnError);
              }),
              3022);
    EXPECT_EQ(contar("CODIGO = 5"), 1);
    EXPECT_EQ(motor.Errors()(0).Number(), 3022);
}

TEST_F(Execute, NumerosEscritosComoTextoSaoConvertidos) {
    db->Execute("UPDATE TABELA_PRO SET CODIGO = '2147483647', PRECO = '2.5' WHERE CODIGO = 1",
                dbFailOnError);
    EXPECT_EQ(contar("CODIGO = 2147483647 AND PRECO = 2.5"), 1);
}

TEST_F(Execute, ChaveDuplicada) {
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO TABELA_PRO (CODIGO, NCM) VALUES (3, '1')",
                              dbFailOnError);
              }),
              3022);
    EXPECT_EQ(contar("CODIGO = 3"), 1);
}

struct CasoErro {
    const char* sql;
    int32_t numero;
};

void PrintTo(const CasoErro& caso, std::ostream* saida) {
    *saida << "\"" << caso.sql << "\" -> erro " << caso.numero;
}

class ErrosDeExecute : public Execute, public ::testing::WithParamInterface<CasoErro> {};

TEST_P(ErrosDeExecute, TemSeuNumero) {
    EXPECT_EQ(numeroDoErro([&] { db->Execute(GetParam().sql, dbFailOnError); }), GetParam().numero)
        << GetParam().sql;
    EXPECT_EQ(motor.Errors()(0).Number(), GetParam().numero);
}

const CasoErro casosErro[] = {
    {"SELECT * FROM TABELA_PRO", 3065},
    {"UPDATE TABELA_NADA SET X = 1", 3078},
    {"CREATE TABLE TABELA_PRO (A LONG)", 3010},
    {"DROP TABLE TABELA_NADA", 3376},
    {"ALTER TABLE TABELA_PRO ADD COLUMN NCM TEXT(8)", 3380},
    {"ALTER TABLE TABELA_PRO DROP COLUMN NADA", 3381},
    {"ALTER TABLE TABELA_NADA DROP COLUMN NADA", 3371},
    {"CREATE INDEX PK ON TABELA_PRO (NCM)", 3375},
    {"CREATE UNIQUE INDEX OUTRA ON TABELA_PRO (NCM) WITH PRIMARY", 3283},
    {"CREATE UNIQUE INDEX U_NCM ON TABELA_PRO (NCM)", 3022},
    {"DROP INDEX NADA ON TABELA_PRO", 3372},
    {"DROP INDEX NADA ON TABELA_NADA", 3371},
    {"INSERT INTO TABELA_PRO (CODIGO) VALUES (NULL)", 3314},
    {"INSERT INTO TABELA_PRO (CODIGO) VALUES ('x')", 3421},
    {"UPDATE TABELA_PRO SET CODIGO = 2147483648 WHERE CODIGO = 1", 3421},
    {"UPDATE TABELA_PRO SET CODIGO = 1.5 WHERE CODIGO = 1", 3421},
    {"UPDATE TABELA_PRO SET PRECO = 'abc' WHERE CODIGO = 1", 3421},
    {"UPDATE TABELA_PRO SET DESCRICAO = 'longo demais' WHERE CODIGO = 1", 3163},
};

// Numbers past a field's range are refused as the recordset refuses them (3421), and nothing is
// written; the limits themselves are stored and read back.
TEST_F(Execute, ValoresForaDoIntervaloDoTipoSaoRecusados) {
    executar(*db, {"CREATE TABLE VALORES (M CURRENCY, D DATETIME, S SINGLE, X DOUBLE)"});
    struct Caso {
        const char* campo;
        const char* valor;
        const char* lido;  // nullptr: refused
    };
    const Caso casos[] = {
        {"M", "1E20", nullptr},
        {"M", "-1E20", nullptr},
        {"M", "1E300 * 1E300", nullptr},
        {"M", "900000000000000", "900000000000000"},
        {"M", "-900000000000000", "-900000000000000"},
        {"D", "1E300 * 1E300", nullptr},
        {"D", "-1E300 * 1E300", nullptr},
        {"D", "2958466", nullptr},
        {"D", "-657435", nullptr},
        {"D", "#12/31/9999 23:59:59#", "31/12/9999 23:59:59"},
        {"D", "#01/01/100#", "01/01/0100"},
        {"S", "1E39", nullptr},
        {"S", "1E38", "1E+38"},
        {"X", "1E300 * 1E300", nullptr},
        {"X", "1E300", "1E+300"},
    };
    const base::Regional r = base::Regional::brasileiro();
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " = " + c.valor);
        db->Execute("DELETE FROM VALORES", dbFailOnError);
        const std::string inserir =
            std::string("INSERT INTO VALORES (") + c.campo + ") VALUES (" + c.valor + ")";
        if (c.lido == nullptr) {
            EXPECT_EQ(numeroDoErro([&] { db->Execute(inserir, dbFailOnError); }), 3421);
            db->Execute("INSERT INTO VALORES (M) VALUES (1)", dbFailOnError);
            EXPECT_EQ(numeroDoErro([&] {
                          db->Execute(
                              std::string("UPDATE VALORES SET ") + c.campo + " = " + c.valor,
                              dbFailOnError);
                      }),
                      3421);
            auto rs = db->OpenRecordset("SELECT M FROM VALORES", dbOpenSnapshot);
            EXPECT_EQ(rs->Fields(0).Value().texto(r), "1");
            continue;
        }
        db->Execute(inserir, dbFailOnError);
        auto rs =
            db->OpenRecordset(std::string("SELECT ") + c.campo + " FROM VALORES", dbOpenSnapshot);
        EXPECT_EQ(rs->Fields(0).Value().texto(r), c.lido);
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, ErrosDeExecute, ::testing::ValuesIn(casosErro),
                         [](const auto& info) {
                             return ::teste::nomeCaso(info.param.sql, info.index);
                         });

}  // namespace
}  // namespace motor::teste
