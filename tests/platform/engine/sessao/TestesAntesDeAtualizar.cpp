// Database::AntesDeAtualizar: the old values of every row a statement updates, before it does,
// and an action's failure failing that statement alone.
#include "platform/engine/Apoio.h"

namespace motor::teste {
namespace {

class AntesDeAtualizar : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(*db, {"CREATE TABLE TABELA_PRO (CODIGO TEXT(10) CONSTRAINT PK PRIMARY KEY, "
                       "NCM TEXT(8), PRECO CURRENCY, DATA_WEB DATETIME)",
                       "CREATE TABLE OUTRA (CODIGO TEXT(10))",
                       "INSERT INTO TABELA_PRO VALUES ('A1', '22030000', 1.5, #12/18/2026#)",
                       "INSERT INTO TABELA_PRO VALUES ('A2', '22030000', 2, NULL)",
                       "INSERT INTO TABELA_PRO VALUES ('B1', '22021000', NULL, NULL)",
                       "INSERT INTO OUTRA VALUES ('A1')"});
        motor.Idle();
    }
    // Watches TABELA_PRO's DATA_WEB, CODIGO and PRECO, in that order.
    bool observar(std::function<void(const std::vector<base::Valor>&)> acao = {}) {
        if (!acao) acao = [this](const std::vector<base::Valor>& v) { vistos.push_back(v); };
        return db->AntesDeAtualizar("tabela_pro", {"DATA_WEB", "Codigo", "PRECO"}, std::move(acao));
    }
    std::string ncm(const std::string& codigo) {
        auto rs = db->OpenRecordset("SELECT NCM FROM TABELA_PRO WHERE CODIGO = '" + codigo + "'",
                                    dbOpenSnapshot);
        return rs->Fields("NCM").Value().texto(base::Regional::brasileiro());
    }

    std::unique_ptr<Database> db;
    std::vector<std::vector<base::Valor>> vistos;
};

TEST_F(AntesDeAtualizar, CadaLinhaAtualizadaChegaComOQueTinhaAntes) {
    ASSERT_TRUE(observar());
    db->Execute("UPDATE TABELA_PRO SET PRECO = 9, DATA_WEB = NULL WHERE NCM = '22030000'",
                dbFailOnError);
    ASSERT_EQ(vistos.size(), 2u);
    std::sort(vistos.begin(), vistos.end(), [](const auto& a, const auto& b) {
        return a[1].texto(base::Regional::brasileiro()) < b[1].texto(base::Regional::brasileiro());
    });
    EXPECT_EQ(vistos[0],
              (std::vector<base::Valor>{base::Valor(base::DataSerial{46374}), base::Valor("A1"),
                                        base::Valor(base::Moeda{15000})}));
    EXPECT_EQ(vistos[1], (std::vector<base::Valor>{base::Valor::nulo(), base::Valor("A2"),
                                                   base::Valor(base::Moeda{20000})}));

    // The second update of a row shows what the first gave it; a recordset's update is seen
    // too; no row changed, a DELETE, an INSERT and another table's UPDATE are not.
    vistos.clear();
    db->Execute("UPDATE TABELA_PRO SET PRECO = 3 WHERE CODIGO = 'a1'", dbFailOnError);
    auto rs = db->OpenRecordset("TABELA_PRO");
    while (rs->Fields("CODIGO").Value() != base::Valor("B1")) rs->MoveNext();
    rs->Edit();
    rs->Fields("NCM").Value(base::Valor("1"));
    rs->Update();
    executar(*db,
             {"UPDATE TABELA_PRO SET PRECO = 1 WHERE CODIGO = 'Z9'",
              "DELETE FROM TABELA_PRO WHERE CODIGO = 'A2'",
              "INSERT INTO TABELA_PRO (CODIGO) VALUES ('C1')", "UPDATE OUTRA SET CODIGO = 'X'"});
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[0][2], base::Valor(base::Moeda{90000}));
    EXPECT_EQ(vistos[1][1], base::Valor("B1"));
    EXPECT_TRUE(vistos[1][2].eNulo());
}

TEST_F(AntesDeAtualizar, FalhaDaAcaoDesfazATransacaoEmQueCorre) {
    db->Execute("UPDATE TABELA_PRO SET NCM = '1' WHERE CODIGO = 'B1'", dbFailOnError);
    motor.Idle();  // committed
    db->Execute("UPDATE TABELA_PRO SET PRECO = 5 WHERE CODIGO = 'A2'", dbFailOnError);
    int chamadas = 0;
    ASSERT_TRUE(observar([&](const std::vector<base::Valor>&) {
        if (++chamadas == 2) throw base::Erro(75, "o diário não pôde ser gravado");
    }));
    // The second row's action fails: the statement raises its error and nothing of its group
    // stays, neither the statement nor the one before it; what was committed does.
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("UPDATE TABELA_PRO SET NCM = '2' WHERE NCM = '22030000'",
                              dbFailOnError);
              }),
              75);
    EXPECT_EQ(motor.Errors()(0).Number(), 75);
    EXPECT_EQ(ncm("A1"), "22030000");
    EXPECT_EQ(ncm("A2"), "22030000");
    EXPECT_EQ(db->OpenRecordset("SELECT PRECO FROM TABELA_PRO WHERE CODIGO = 'A2'")
                  ->Fields("PRECO")
                  .Value(),
              base::Valor(base::Moeda{20000}));
    EXPECT_EQ(ncm("B1"), "1");
    // Inside BeginTrans it is the transaction that goes.
    chamadas = 0;
    db->BeginTrans();
    db->Execute("UPDATE TABELA_PRO SET NCM = '4' WHERE CODIGO = 'B1'", dbFailOnError);
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("UPDATE TABELA_PRO SET NCM = '5' WHERE CODIGO = 'A1'", dbFailOnError);
              }),
              75);
    EXPECT_EQ(numeroDoErro([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(ncm("B1"), "1");
    // The statements after it run and stay.
    db->Execute("UPDATE TABELA_PRO SET NCM = '3' WHERE CODIGO = 'A2'", dbFailOnError);
    db->Close();
    db = motor.OpenDatabase(pasta / "Talvo.mdb");
    EXPECT_EQ(ncm("B1"), "1");
    EXPECT_EQ(ncm("A2"), "3");
}

TEST_F(AntesDeAtualizar, SoParaUmaTabelaLocalDoArquivoEAteSerRemovida) {
    EXPECT_FALSE(db->AntesDeAtualizar("NADA", {"CODIGO"}, [](const auto&) {}));
    EXPECT_EQ(
        numeroDoErro([&] { db->AntesDeAtualizar("TABELA_PRO", {"SUMIU"}, [](const auto&) {}); }),
        3265);
    ASSERT_TRUE(observar());
    db->Execute("UPDATE TABELA_PRO SET PRECO = 1", dbFailOnError);
    EXPECT_EQ(vistos.size(), 3u);
    // Removed: nothing more is seen, and the file holds nothing of it.
    EXPECT_TRUE(db->AntesDeAtualizar("TABELA_PRO", {}, {}));
    db->Execute("UPDATE TABELA_PRO SET PRECO = 2", dbFailOnError);
    EXPECT_EQ(vistos.size(), 3u);
    // The table's definition changed by this database: the fields are found again; one of them
    // dropped, an update fails, and its group (the drop with it) goes; found again after that.
    ASSERT_TRUE(observar());
    vistos.clear();
    executar(*db, {"ALTER TABLE TABELA_PRO ADD COLUMN ANTES TEXT(5)",
                   "UPDATE TABELA_PRO SET PRECO = 4 WHERE CODIGO = 'A1'"});
    ASSERT_EQ(vistos.size(), 1u);
    EXPECT_EQ(vistos[0][1], base::Valor("A1"));
    EXPECT_EQ(vistos[0][2], base::Valor(base::Moeda{20000}));
    motor.Idle();
    executar(*db, {"ALTER TABLE TABELA_PRO DROP COLUMN DATA_WEB"});
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("UPDATE TABELA_PRO SET PRECO = 5 WHERE CODIGO = 'A1'", dbFailOnError);
              }),
              3265);
    EXPECT_EQ(vistos.size(), 1u);
    db->Execute("UPDATE TABELA_PRO SET PRECO = 6 WHERE CODIGO = 'A1'", dbFailOnError);
    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_EQ(vistos[1][2], base::Valor(base::Moeda{40000}));
    db->Close();
    vistos.clear();
    db = motor.OpenDatabase(pasta / "Talvo.mdb");
    db->Execute("UPDATE TABELA_PRO SET PRECO = 3", dbFailOnError);
    EXPECT_TRUE(vistos.empty());
}

}  // namespace
}  // namespace motor::teste
