// Collections of table and query definitions, links and pass-through definitions read back,
// and objects used after their database closed.
#include "Apoio.h"

namespace motor::teste {
namespace {

class Objetos : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(*db, {"CREATE TABLE TABELA_B (X LONG)", "CREATE TABLE TABELA_A (X LONG)"});
    }
    std::unique_ptr<Database> reabrir() {
        db->Close();
        return motor.OpenDatabase(pasta / "Talvo.mdb");
    }
    std::unique_ptr<Database> db;
};

TEST_F(Objetos, TableDefsPorNomeEPorPosicao) {
    TableDefs& t = db->TableDefs();
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t(0).Name(), "TABELA_A");
    EXPECT_EQ(t("tabela_b").Name(), "TABELA_B");
    EXPECT_EQ(numeroDoErro([&] { t("TABELA_C"); }), 3265);
    EXPECT_EQ(numeroDoErro([&] { t(2); }), 3265);
    EXPECT_EQ(motor.Errors()(0).Number(), 3265);
    EXPECT_EQ(numeroDoErro([&] { db->Execute("DELETE FROM TABELA_NADA"); }), 3078);
    EXPECT_EQ(numeroDoErro([&] { t("TABELA_A").Fields()("NADA"); }), 3265);
    EXPECT_EQ(motor.Errors()(0).Number(), 3265) << "every failure fills the error list";
    EXPECT_EQ(motor.Errors().Count(), 1);
    t.Delete("TABELA_A");
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(numeroDoErro([&] { t.Delete("TABELA_A"); }), 3265);
}

TEST_F(Objetos, RefreshMostraTabelasDeOutraAbertura) {
    auto outra = motor.OpenDatabase(pasta / "Talvo.mdb");
    TableDef& b = db->TableDefs()("TABELA_B");
    outra->Execute("CREATE TABLE TABELA_C (Y TEXT(3))", dbFailOnError);
    EXPECT_EQ(db->TableDefs().Count(), 2);
    db->TableDefs().Refresh();
    EXPECT_EQ(db->TableDefs().Count(), 3);
    EXPECT_EQ(b.Name(), "TABELA_B") << "a reference taken before Refresh stays valid";
}

TEST_F(Objetos, ConsultasGuardadasELidasDeVolta) {
    QueryDef& q = db->CreateQueryDef("ConsultaLocal", "SELECT X FROM TABELA_A");
    EXPECT_EQ(q.Connect(), "");
    EXPECT_EQ(numeroDoErro([&] { db->CreateQueryDef("consultalocal", "SELECT 1"); }), 3012);
    QueryDef& p =
        db->CreateQueryDef("AlterarCClassTribConsultaPadrao", "SELECT VERSAO FROM TABELA_CONFIG");
    p.Connect("ODBC;DRIVER={SQL Server};SERVER=srv;UID=u;PWD=p;DATABASE=talvo");
    p.ReturnsRecords(true);
    p.ODBCTimeout(270);
    p.SQL("SELECT * FROM TABELA_PRO");

    auto reaberto = reabrir();
    QueryDefs& qs = reaberto->QueryDefs();
    ASSERT_EQ(qs.Count(), 2);
    QueryDef& lida = qs("alterarcclasstribconsultapadrao");
    EXPECT_EQ(lida.SQL(), "SELECT * FROM TABELA_PRO");
    EXPECT_EQ(lida.Connect(), "ODBC;DRIVER={SQL Server};SERVER=srv;UID=u;PWD=p;DATABASE=talvo");
    EXPECT_TRUE(lida.ReturnsRecords());
    EXPECT_EQ(lida.ODBCTimeout(), 270);
    EXPECT_EQ(numeroDoErro([&] { lida.OpenRecordset(dbOpenSnapshot); }), 3151);
    EXPECT_EQ(qs("ConsultaLocal").OpenRecordset()->Name(), "ConsultaLocal");
    qs.Delete("ConsultaLocal");
    EXPECT_EQ(qs.Count(), 1);
    EXPECT_EQ(numeroDoErro([&] { qs("ConsultaLocal"); }), 3265);
}

TEST_F(Objetos, VinculoGuardadoELidoDeVolta) {
    auto vinculo = db->CreateTableDef("TABELA_CONFIG");
    vinculo->Attributes(0x20000);
    vinculo->SourceTableName("TABELA_CONFIG");
    vinculo->Connect("ODBC;SERVER=srv;UID=u;PWD=p;DATABASE=talvo");
    db->TableDefs().Append(std::move(vinculo));

    auto reaberto = reabrir();
    TableDef& t = reaberto->TableDefs()("TABELA_CONFIG");
    EXPECT_EQ(t.Connect(), "ODBC;SERVER=srv;UID=u;PWD=p;DATABASE=talvo");
    EXPECT_EQ(t.SourceTableName(), "TABELA_CONFIG");
    EXPECT_EQ(t.Attributes(), 0x20000 | atributo_tabela::VinculadaOdbc);
    EXPECT_EQ(numeroDoErro([&] { t.RefreshLink(); }), 3151);
    EXPECT_EQ(numeroDoErro([&] { reaberto->OpenRecordset("TABELA_CONFIG", dbOpenSnapshot); }),
              3151);
    EXPECT_EQ(numeroDoErro([&] { reaberto->OpenRecordset("SELECT * FROM TABELA_CONFIG"); }), 3151);
    EXPECT_EQ(numeroDoErro([&] { reaberto->Execute("UPDATE TABELA_CONFIG SET VERSAO = '11'"); }),
              3151);
    reaberto->TableDefs().Delete("TABELA_CONFIG");
    EXPECT_EQ(reaberto->TableDefs().Count(), 2);
}

TEST_F(Objetos, ObjetosDeBaseFechadaFalhamCom3420) {
    auto rs = db->OpenRecordset("TABELA_A");
    TableDef& t = db->TableDefs()("TABELA_A");
    QueryDef& q = db->CreateQueryDef("Q", "SELECT * FROM TABELA_A");
    Field& f = t.Fields()("X");
    db->Close();
    EXPECT_EQ(numeroDoErro([&] { rs->Eof(); }), 3420);
    EXPECT_EQ(numeroDoErro([&] { t.Name(); }), 3420);
    EXPECT_EQ(numeroDoErro([&] { q.SQL(); }), 3420);
    EXPECT_EQ(numeroDoErro([&] { f.Type(); }), 3420);
    EXPECT_EQ(numeroDoErro([&] { db->Execute("DELETE FROM TABELA_A"); }), 3420);
    EXPECT_EQ(numeroDoErro([&] { db->TableDefs(); }), 3420);
    db->Close();
    db.reset();
    EXPECT_EQ(numeroDoErro([&] { rs->MoveNext(); }), 3420);
    rs->Close();
}

TEST_F(Objetos, AberturaSomenteLeituraNaoEscreve) {
    db->Close();
    auto leitura = motor.OpenDatabase(pasta / "Talvo.mdb", false, true);
    EXPECT_EQ(numeroDoErro([&] { leitura->Execute("INSERT INTO TABELA_A (X) VALUES (1)"); }), 3027);
    EXPECT_EQ(leitura->TableDefs().Count(), 2);
    EXPECT_FALSE(leitura->OpenRecordset("TABELA_A")->Updatable());
}

TEST_F(Objetos, SimNaoLidoComoBooleano) {
    executar(*db,
             {"CREATE TABLE TABELA_S (ATIVO YESNO)", "INSERT INTO TABELA_S (ATIVO) VALUES (TRUE)"});
    auto rs = db->OpenRecordset("TABELA_S", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("ATIVO").Value(), base::Valor(true));
}

TEST_F(Objetos, OpcoesDoMotor) {
    motor.SetOption(dbMaxLocksPerFile, 120000);
    motor.SetOption(dbMaxBufferSize, 60000);
    EXPECT_EQ(numeroDoErro([&] { motor.SetOption(99, 1); }), 3001);
}

}  // namespace
}  // namespace motor::teste
