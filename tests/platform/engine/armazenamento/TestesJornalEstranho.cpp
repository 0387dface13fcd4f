// A leftover rollback journal beside a database file: applied when it belongs to the file (a
// killed writer), set aside with a clear message when the file was replaced by a backup.
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "platform/engine/Apoio.h"

namespace motor::teste {
namespace {

struct CasoJornal {
    const char* nome;
    // The unfinished change a killed writer left: a big UPDATE whose pages reached the file
    // (the first page not in the journal), or a CREATE TABLE (the first page in it).
    const char* mudanca;
    int cache;
};

void PrintTo(const CasoJornal& c, std::ostream* os) {
    *os << c.nome;
}

class JornalEstranho : public TesteMotor, public ::testing::WithParamInterface<CasoJornal> {
  protected:
    void SetUp() override {
        auto db = criar();
        executar(*db, {"CREATE TABLE T (N LONG, S TEXT(200))"});
        inserir(*db, 0, 500);
        db->Close();
        backup = ::teste::ler(arquivo());
        db = motor.OpenDatabase(arquivo());
        inserir(*db, 500, 1500);
        db->Close();
        // The killed writer: its file and journal as it left them.
        sqlite3* c = nullptr;
        ASSERT_EQ(sqlite3_open(arquivo().c_str(), &c), SQLITE_OK);
        sqlite3_exec(c, ("PRAGMA cache_size = " + std::to_string(GetParam().cache)).c_str(),
                     nullptr, nullptr, nullptr);
        ASSERT_EQ(sqlite3_exec(c, (std::string("BEGIN; ") + GetParam().mudanca).c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        arquivoNoMeio = ::teste::ler(arquivo());
        jornal = ::teste::ler(arquivo() + "-journal");
        sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(c);
        ASSERT_FALSE(jornal.empty());
    }
    static void inserir(Database& db, int de, int ate) {
        db.BeginTrans();
        for (int i = de; i < ate; ++i)
            db.Execute("INSERT INTO T (N, S) VALUES (" + std::to_string(i) + ", '" +
                           std::string(150, 'x') + "')",
                       dbFailOnError);
        db.CommitTrans();
    }
    std::string arquivo() const { return pasta / "Talvo.mdb"; }
    int32_t linhas() {
        auto db = motor.OpenDatabase(arquivo());
        auto rs =
            db->OpenRecordset("SELECT COUNT(*) AS N FROM T WHERE S LIKE 'x*'", dbOpenSnapshot);
        return rs->Fields("N").Value().longo(base::Regional::brasileiro());
    }
    std::string integridade() {
        sqlite3* c = nullptr;
        sqlite3_open_v2(arquivo().c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr);
        std::string r = sqlite3_step(s) == SQLITE_ROW
                            ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0))
                            : "sem resposta";
        sqlite3_finalize(s);
        sqlite3_close(c);
        return r;
    }
    int aparte() const {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(pasta.caminho()))
            n += e.path().filename().string().find("-journal.estranho-") != std::string::npos;
        return n;
    }

    std::string backup, arquivoNoMeio, jornal;
};

// The file the writer left with its own journal: rolled back, every committed row there.
TEST_P(JornalEstranho, DoProprioArquivoEAplicado) {
    escrever(arquivo(), arquivoNoMeio);
    escrever(arquivo() + "-journal", jornal);
    EXPECT_EQ(linhas(), 1500);
    EXPECT_EQ(integridade(), "ok");
    EXPECT_EQ(aparte(), 0);
}

// A backup copied over the file after the killed run: the journal is not applied to it but
// set aside, the opening says so, and the next opening finds the backup as it was.
TEST_P(JornalEstranho, DeOutroArquivoFicaDeLado) {
    escrever(arquivo(), backup);
    escrever(arquivo() + "-journal", jornal);
    try {
        motor.OpenDatabase(arquivo());
        ADD_FAILURE() << "abriu sem aviso";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3049);
        EXPECT_NE(e.descricao().find("não pertence a este arquivo"), std::string::npos)
            << e.descricao();
    }
    EXPECT_EQ(::teste::ler(arquivo()), backup);
    EXPECT_EQ(aparte(), 1);
    EXPECT_FALSE(existe(arquivo() + "-journal"));
    EXPECT_EQ(linhas(), 500);
    EXPECT_EQ(integridade(), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Casos, JornalEstranho,
    ::testing::Values(CasoJornal{"PaginasNoArquivo", "UPDATE T SET S = replace(S, 'x', 'y')", 2},
                      CasoJornal{"PrimeiraPaginaNoJornal",
                                 "CREATE TABLE U (A); UPDATE T SET S = replace(S, 'x', 'y')", 2}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace motor::teste
