// A process killed in the middle of a stream of updates leaves a consistent file that opens
// again and holds every update whose Execute had returned; a busy file gives the busy number.
#include <sqlite3.h>

#include "Apoio.h"
#include "OutroProcesso.h"

namespace motor::teste {
namespace {

using Durabilidade = TesteMotor;

TEST_F(Durabilidade, ProcessoMortoNaoPerdeNadaQueRetornou) {
    std::string arquivo = pasta / "Talvo.mdb";
    {
        auto db = criar();
        executar(*db, {"CREATE TABLE LINHAS (N LONG CONSTRAINT PK PRIMARY KEY)",
                       "CREATE TABLE CONTADOR (N LONG)", "INSERT INTO CONTADOR (N) VALUES (0)"});
    }
    long ultimo = 0;
    {
        OutroProcesso escritor({"atualizar", arquivo});
        for (int i = 0; i < 300; ++i) ultimo = std::stol(escritor.linha());
        escritor.matar();
    }
    ASSERT_EQ(ultimo, 300);
    auto db = motor.OpenDatabase(arquivo, true);
    auto contador = db->OpenRecordset("SELECT N FROM CONTADOR", dbOpenSnapshot);
    int32_t n = contador->Fields("N").Value().longo(base::Regional::brasileiro());
    EXPECT_GE(n, ultimo);
    auto linhas = db->OpenRecordset(
        "SELECT COUNT(*) AS C, MIN(N) AS MENOR, MAX(N) AS MAIOR FROM LINHAS", dbOpenSnapshot);
    int32_t quantas = linhas->Fields("C").Value().longo(base::Regional::brasileiro());
    EXPECT_GE(quantas, ultimo);
    EXPECT_EQ(linhas->Fields("MENOR").Value(), base::Valor(int32_t{1}));
    EXPECT_EQ(linhas->Fields("MAIOR").Value(), base::Valor(quantas))
        << "no row is missing in between";
    db->Close();

    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open_v2(arquivo.c_str(), &c, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
    sqlite3_finalize(s);
    sqlite3_close(c);
}

TEST_F(Durabilidade, BaseOcupadaDaONumeroDeBloqueio) {
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG)"});
    motor.DefinirTempoEspera(100);
    auto outra = motor.OpenDatabase(pasta / "Talvo.mdb");
    sqlite3* bruta = nullptr;
    ASSERT_EQ(sqlite3_open((pasta / "Talvo.mdb").c_str(), &bruta), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(bruta, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(numeroDoErro([&] { outra->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError); }),
              3260);
    EXPECT_EQ(motor.Errors()(0).Number(), 3260);
    sqlite3_exec(bruta, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(bruta);
    outra->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError);
    EXPECT_EQ(outra->RecordsAffected(), 1);
}

TEST_F(Durabilidade, RecordsetAbertoNaoSeguraOArquivo) {
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG)", "INSERT INTO T (N) VALUES (1)",
                   "INSERT INTO T (N) VALUES (2)"});
    motor.DefinirTempoEspera(100);
    auto tabela = db->OpenRecordset("T");
    auto consulta = db->OpenRecordset("SELECT N FROM T", dbOpenSnapshot);
    tabela->MoveNext();
    auto outra = motor.OpenDatabase(pasta / "Talvo.mdb");
    outra->Execute("UPDATE T SET N = N + 10", dbFailOnError);
    EXPECT_EQ(outra->RecordsAffected(), 2);
    EXPECT_EQ(tabela->Fields("N").Value(), base::Valor(int32_t{2}))
        << "a table-type row is read when reached";
    tabela->MoveFirst();
    EXPECT_EQ(tabela->Fields("N").Value(), base::Valor(int32_t{11}));
    EXPECT_EQ(consulta->Fields("N").Value(), base::Valor(int32_t{1}))
        << "a snapshot keeps what it read";
}

}  // namespace
}  // namespace motor::teste
