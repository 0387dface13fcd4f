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

INSTANTIATE_TEST_SUITE_P(Casos, ErrosDeExecute, ::testing::ValuesIn(casosErro),
                         [](const auto& info) {
                             return ::teste::nomeCaso(info.param.sql, info.index);
                         });

}  // namespace
}  // namespace motor::teste
