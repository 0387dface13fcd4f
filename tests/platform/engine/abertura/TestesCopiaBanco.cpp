// A database file copied while another connection is in the middle of writing it: the copy
// is the file as last committed, never a mixture of old and new pages.
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/engine/Apoio.h"
#include "platform/engine/OutroProcesso.h"

namespace motor::teste {
namespace {

class CopiaBanco : public TesteMotor {
  protected:
    void SetUp() override {
        auto db = criar();
        executar(*db, {"CREATE TABLE T (N LONG, S TEXT(200))"});
        db->BeginTrans();
        for (int i = 0; i < 2000; ++i)
            db->Execute("INSERT INTO T (N, S) VALUES (" + std::to_string(i) + ", '" +
                            std::string(150, 'x') + "')",
                        dbFailOnError);
        db->CommitTrans();
        db->Close();
        antes = ::teste::ler(pasta / "Talvo.mdb");
    }

    // Another connection changes every row with a cache so small that its pages reach the
    // file before it commits: the file on the disk is half old, half new, and only the hot
    // journal beside it can put it back.
    sqlite3* escritorNoMeio() {
        sqlite3* c = nullptr;
        EXPECT_EQ(sqlite3_open((pasta / "Talvo.mdb").c_str(), &c), SQLITE_OK);
        sqlite3_exec(c, "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
        EXPECT_EQ(sqlite3_exec(c, "BEGIN; UPDATE T SET S = replace(S, 'x', 'y')", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        EXPECT_NE(::teste::ler(pasta / "Talvo.mdb"), antes) << "the writer's pages are in the file";
        return c;
    }

    // Rows of the copy, as the engine reads them, and SQLite's verdict on it.
    void conferirCopia() {
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open((pasta / "copia.mdb").c_str(), &c), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
        sqlite3_close(c);
        auto db = motor.OpenDatabase(pasta / "copia.mdb");
        auto rs = db->OpenRecordset(
            "SELECT COUNT(*) AS N, SUM(IIF(S LIKE '*y*', 1, 0)) AS Y FROM T", dbOpenSnapshot);
        EXPECT_EQ(rs->Fields("N").Value(), base::Valor(int32_t{2000}));
        EXPECT_EQ(rs->Fields("Y").Value(), base::Valor(int32_t{0}));
    }

    std::string antes;
};

// The copy waits for the writer (here it gives up after 300 ms) and takes the committed file.
TEST_F(CopiaBanco, EsperaOEscritorECopiaOQueFoiGravado) {
    escrever(pasta / "copia.mdb", "um arquivo antigo no lugar da copia");
    sqlite3* escritor = escritorNoMeio();
    std::thread desistir([escritor] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(escritor, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    motor.CopiarBanco(pasta / "Talvo.mdb", pasta / "copia.mdb");
    desistir.join();
    sqlite3_close(escritor);
    conferirCopia();
    EXPECT_EQ(::teste::ler(pasta / "copia.mdb"), antes);
}

// A writer that died in the middle of its commit leaves a hot journal: the copy is of the file
// the journal puts back.
TEST_F(CopiaBanco, EscritorMortoTemOJornalDesfeitoAntes) {
    sqlite3* escritor = escritorNoMeio();
    const std::string meio = ::teste::ler(pasta / "Talvo.mdb");
    const std::string jornal = ::teste::ler(pasta / "Talvo.mdb-journal");
    sqlite3_exec(escritor, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(escritor);
    escrever(pasta / "Talvo.mdb", meio);
    escrever(pasta / "Talvo.mdb-journal", jornal);
    motor.CopiarBanco(pasta / "Talvo.mdb", pasta / "copia.mdb");
    conferirCopia();
}

// A writer that keeps the file past the busy time-out: the copy fails with the busy number and
// leaves nothing behind; a missing file is 3024.
TEST_F(CopiaBanco, OcupadoOuAusenteFalhaSemDeixarNada) {
    motor.DefinirTempoEspera(100);
    sqlite3* escritor = escritorNoMeio();
    EXPECT_EQ(numeroDoErro([&] { motor.CopiarBanco(pasta / "Talvo.mdb", pasta / "copia.mdb"); }),
              3218);
    sqlite3_exec(escritor, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(escritor);
    EXPECT_FALSE(existe(pasta / "copia.mdb"));
    EXPECT_EQ(numeroDoErro([&] { motor.CopiarBanco(pasta / "nada.mdb", pasta / "copia.mdb"); }),
              3024);
    EXPECT_FALSE(existe(pasta / "copia.mdb"));
}

// The copy written back: over a file nobody changed since the copy it goes in whole, and a
// connection that had the file open all along reads the new content; over a file another
// process changed meanwhile it is refused and that process's change stays.
TEST_F(CopiaBanco, DevolveSoSobreOArquivoSemMudanca) {
    const std::string original = pasta / "Talvo.mdb";
    const std::string copia = pasta / "copia.mdb";
    auto aberta = motor.OpenDatabase(original);
    MarcaArquivo marca = motor.CopiarBanco(original, copia);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        {
            auto c = motor.OpenDatabase(copia);
            c->Execute("INSERT INTO T (N, S) VALUES (" + std::to_string(10000 + vez) + ", 'c')",
                       dbFailOnError);
        }
        const std::optional<MarcaArquivo> nova = motor.DevolverBanco(copia, original, marca);
        ASSERT_TRUE(nova.has_value());
        EXPECT_NE(*nova, marca);
        marca = *nova;
        auto rs =
            aberta->OpenRecordset("SELECT COUNT(*) AS N FROM T WHERE S = 'c'", dbOpenSnapshot);
        EXPECT_EQ(rs->Fields("N").Value(), base::Valor(int32_t{vez}));
    }
    aberta->Execute("INSERT INTO T (N, S) VALUES (20000, 'outra estacao')", dbFailOnError);
    aberta->Close();
    {
        auto c = motor.OpenDatabase(copia);
        c->Execute("DELETE FROM T", dbFailOnError);
    }
    const std::string antesDaRecusa = ::teste::ler(original);
    EXPECT_FALSE(motor.DevolverBanco(copia, original, marca).has_value());
    EXPECT_EQ(::teste::ler(original), antesDaRecusa);
    auto db = motor.OpenDatabase(original);
    auto rs = db->OpenRecordset("SELECT COUNT(*) AS N FROM T", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("N").Value(), base::Valor(int32_t{2003}));
}

// Another process commits whenever it can lock the file: each copy is still one state of the
// file, the one its mark describes, as the shared lock holds from the mark to the last byte
// copied. (The bytes are read through SQLite's own handle of the file: a descriptor of the
// copy's own, once closed, would release the process's locks on the file.)
TEST_F(CopiaBanco, EscritorIncansavelNaoEntraNoMeioDaCopia) {
    {
        auto db = motor.OpenDatabase(pasta / "Talvo.mdb");
        db->BeginTrans();
        for (int i = 2000; i < 8000; ++i)
            db->Execute("INSERT INTO T (N, S) VALUES (" + std::to_string(i) + ", '" +
                            std::string(190, 'z') + "')",
                        dbFailOnError);
        db->CommitTrans();
        db->Close();
    }
    OutroProcesso escritor({"escrever", pasta / "Talvo.mdb"});
    ASSERT_EQ(escritor.linha(), "A");
    for (int vez = 0; vez < 20; ++vez) {
        const MarcaArquivo marca = motor.CopiarBanco(pasta / "Talvo.mdb", pasta / "copia.mdb");
        EXPECT_EQ(motor.CopiarBanco(pasta / "copia.mdb", pasta / "outra.mdb").resumo, marca.resumo)
            << "cópia " << vez << " tem uma escrita feita durante ela";
    }
    escritor.matar();
}

}  // namespace
}  // namespace motor::teste
