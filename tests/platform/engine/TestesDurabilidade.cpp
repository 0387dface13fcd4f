// A process killed in the middle of a stream of updates leaves a consistent file that opens
// again and holds every update whose Execute had returned; a busy file gives the busy number.
#include <sqlite3.h>

#include <filesystem>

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

// The file and its journal as a process that died in the middle of a write leaves them: a
// copy of both taken while a large UPDATE had spilled pages into the file, before COMMIT.
void copiarNoMeioDeUmaEscrita(const std::string& origem, const std::string& destino) {
    sqlite3* c = nullptr;
    ASSERT_EQ(sqlite3_open(origem.c_str(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, "PRAGMA cache_size = 2; BEGIN IMMEDIATE; UPDATE T SET S = 'y' || S",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    std::filesystem::copy_file(origem, destino);
    std::filesystem::copy_file(origem + "-journal", destino + "-journal");
    sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(c);
}

class JornalPendente : public TesteMotor, public ::testing::WithParamInterface<bool> {};

TEST_P(JornalPendente, EDesfeitoNaAberturaSomenteLeituraOuNao) {
    const bool somenteLeitura = GetParam();
    {
        auto db = criar();
        executar(*db, {"CREATE TABLE T (N LONG, S MEMO)"});
        db->BeginTrans();
        for (int i = 0; i < 300; ++i)
            db->Execute("INSERT INTO T (N, S) VALUES (" + std::to_string(i) + ", '" +
                            std::string(150, 'x') + "')",
                        dbFailOnError);
        db->CommitTrans();
    }
    const std::string caido = pasta / "Caido.mdb";
    copiarNoMeioDeUmaEscrita(pasta / "Talvo.mdb", caido);
    ASSERT_TRUE(existe(caido + "-journal"));
    auto db = motor.OpenDatabase(caido, false, somenteLeitura);
    auto rs = db->OpenRecordset("SELECT COUNT(*) AS N FROM T WHERE S LIKE 'y*'", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("N").Value(), base::Valor(int32_t{0}))
        << "the unfinished UPDATE is undone";
    rs = db->OpenRecordset("SELECT COUNT(*) AS N FROM T", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("N").Value(), base::Valor(int32_t{300}));
}

INSTANTIATE_TEST_SUITE_P(Casos, JornalPendente, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "SomenteLeitura" : "Escrita");
                         });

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
