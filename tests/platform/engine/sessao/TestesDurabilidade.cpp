// A process killed in the middle of a stream of updates leaves a consistent file that opens
// again and loses at most its last group of implicit transactions; a busy file gives the busy
// number; another opening that waits for the file has the pending group committed.
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/engine/Apoio.h"
#include "platform/engine/OutroProcesso.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::teste {
namespace {

using Durabilidade = TesteMotor;

// A writer killed in the middle of a stream of statements: how often it calls DBEngine::Idle
// (0: never, so only the group's own size and age commit it).
struct CasoMorto {
    const char* nome;
    int gravarACada;
};

class ProcessoMorto : public TesteMotor, public ::testing::WithParamInterface<CasoMorto> {};

void PrintTo(const CasoMorto& c, std::ostream* os) {
    *os << c.nome;
}

TEST_P(ProcessoMorto, PerdeNoMaximoOUltimoGrupoEOArquivoFicaConsistente) {
    std::string arquivo = pasta / "Talvo.mdb";
    {
        auto db = criar();
        executar(*db, {"CREATE TABLE LINHAS (N LONG CONSTRAINT PK PRIMARY KEY)",
                       "CREATE TABLE CONTADOR (N LONG)", "INSERT INTO CONTADOR (N) VALUES (0)"});
    }
    // More pairs than one group holds, so that groups were committed by their size too.
    constexpr int pares = detalhe::instrucoesPorGrupo * 3 / 2;
    long ultimo = 0, gravado = 0;
    {
        OutroProcesso escritor({"atualizar", arquivo, std::to_string(GetParam().gravarACada)});
        for (int i = 0; i < pares; ++i) {
            std::istringstream linha(escritor.linha());
            linha >> ultimo >> gravado;
        }
        escritor.matar();
    }
    ASSERT_EQ(ultimo, pares);
    auto db = motor.OpenDatabase(arquivo, true);
    const base::Regional r = base::Regional::brasileiro();
    auto contador = db->OpenRecordset("SELECT N FROM CONTADOR", dbOpenSnapshot);
    const long n = contador->Fields("N").Value().longo(r);
    auto linhas = db->OpenRecordset(
        "SELECT COUNT(*) AS C, MIN(N) AS MENOR, MAX(N) AS MAIOR FROM LINHAS", dbOpenSnapshot);
    const long quantas = linhas->Fields("C").Value().longo(r);
    if (quantas > 0) {
        EXPECT_EQ(linhas->Fields("MENOR").Value(), base::Valor(int32_t{1}));
        EXPECT_EQ(linhas->Fields("MAIOR").Value(), base::Valor(static_cast<int32_t>(quantas)))
            << "no row is missing in between";
    }
    EXPECT_TRUE(n == quantas || n == quantas - 1)
        << "each statement whole: " << quantas << " rows, counter " << n;
    EXPECT_GE(n, gravado) << "every statement of a committed group is there";
    EXPECT_LE(2 * ultimo - quantas - n, detalhe::instrucoesPorGrupo)
        << "at most the last group is missing";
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

INSTANTIATE_TEST_SUITE_P(Casos, ProcessoMorto,
                         ::testing::Values(CasoMorto{"SemIdle", 0},
                                           CasoMorto{"IdleACada50Pares", 50}),
                         [](const auto& info) { return std::string(info.param.nome); });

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

// Another process holding the file past the busy time-out: a data change fails with 3218 (a
// locked record) and a schema change with 3211 (the table in use, named), the numbers the
// desktop engine gives and the layer treats as busy; once the file is free each one runs.
TEST_F(Durabilidade, BaseOcupadaDaONumeroDeBloqueio) {
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG)"});
    motor.DefinirTempoEspera(100);
    auto outra = motor.OpenDatabase(pasta / "Talvo.mdb");
    struct Caso {
        const char* nome;
        std::function<void()> mudar;
        int32_t numero;
    };
    const Caso casos[] = {
        {"INSERT", [&] { outra->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError); }, 3218},
        {"UPDATE", [&] { outra->Execute("UPDATE T SET N = 2", dbFailOnError); }, 3218},
        {"ALTER TABLE", [&] { outra->Execute("ALTER TABLE T ADD COLUMN A LONG", dbFailOnError); },
         3211},
        {"CREATE INDEX", [&] { outra->Execute("CREATE INDEX IX ON T (N)", dbFailOnError); }, 3211},
        {"CREATE TABLE", [&] { outra->Execute("CREATE TABLE U (N LONG)", dbFailOnError); }, 3211},
        {"Fields.Append",
         [&] {
             TableDef& t = outra->TableDefs()("T");
             t.Fields().Append(t.CreateField("B", TipoCampo::Longo));
         },
         3211},
        {"TableDefs.Delete", [&] { outra->TableDefs().Delete("U"); }, 3211},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sqlite3* bruta = nullptr;
        ASSERT_EQ(sqlite3_open((pasta / "Talvo.mdb").c_str(), &bruta), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(bruta, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(numeroDoErro(c.mudar), c.numero);
        EXPECT_EQ(motor.Errors()(0).Number(), c.numero);
        if (c.numero == 3211) {
            const std::string d = motor.Errors()(0).Description();
            EXPECT_TRUE(d.find("'T'") != std::string::npos || d.find("'U'") != std::string::npos)
                << d;
        }
        sqlite3_exec(bruta, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(bruta);
        EXPECT_EQ(numeroDoErro(c.mudar), 0);
        motor.Idle();  // its group committed, the file is free for the next case
    }
}

// The raw count of rows of T, as another program reading the file sees it.
long linhasNoDisco(const std::string& arquivo) {
    sqlite3* c = nullptr;
    sqlite3_open_v2(arquivo.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM T", -1, &s, nullptr);
    long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    sqlite3_close(c);
    return n;
}

TEST_F(Durabilidade, GrupoPendenteEGravadoQuandoOutraAberturaEsperaEEmIdle) {
    const std::string arquivo = pasta / "Talvo.mdb";
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG)"});
    motor.DefinirTempoEspera(100);
    auto outra = motor.OpenDatabase(arquivo);
    db->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError);
    EXPECT_EQ(linhasNoDisco(arquivo), 0) << "the statement waits in its group";
    outra->Execute("INSERT INTO T (N) VALUES (2)", dbFailOnError);
    EXPECT_EQ(outra->RecordsAffected(), 1);
    EXPECT_EQ(linhasNoDisco(arquivo), 1) << "the waiting opening had the first group committed";
    motor.Idle();
    EXPECT_EQ(linhasNoDisco(arquivo), 2);
    db->Execute("INSERT INTO T (N) VALUES (3)", dbFailOnError);
    db->Close();
    EXPECT_EQ(linhasNoDisco(arquivo), 3) << "closing commits";
}

// When the file was last written and its size, read without opening it (a descriptor closed
// by this process would drop the engine's locks on it).
std::pair<int64_t, off_t> marcaDoArquivo(const std::string& arquivo) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) != 0) return {-1, -1};
    return {int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, st.st_size};
}

// What must be on disk before the changes (a run's journal) runs before every commit, the
// group's and CommitTrans's, and the file is not written until it has ended (it takes its time
// here, so a commit that did not wait for it would have written meanwhile); when it fails
// nothing is committed and the failure is reported.
TEST_F(Durabilidade, AntesDeGravarCorreAntesDeCadaGravacaoESuaFalhaNaoGrava) {
    const std::string arquivo = pasta / "Talvo.mdb";
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG)"});
    motor.Idle();
    std::pair<int64_t, off_t> marca;
    std::vector<bool> arquivoIntacto;
    motor.AntesDeGravar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        arquivoIntacto.push_back(marcaDoArquivo(arquivo) == marca);
    });
    db->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError);
    marca = marcaDoArquivo(arquivo);
    motor.Idle();
    EXPECT_EQ(arquivoIntacto, std::vector<bool>{true});
    EXPECT_EQ(linhasNoDisco(arquivo), 1);
    db->BeginTrans();
    db->Execute("INSERT INTO T (N) VALUES (2)", dbFailOnError);
    marca = marcaDoArquivo(arquivo);
    db->CommitTrans();
    EXPECT_EQ(arquivoIntacto, (std::vector<bool>{true, true}));
    EXPECT_EQ(linhasNoDisco(arquivo), 2);

    motor.AntesDeGravar([] { throw base::Erro(75, "o diário não chegou ao disco"); });
    db->Execute("INSERT INTO T (N) VALUES (3)", dbFailOnError);
    EXPECT_EQ(numeroDoErro([&] { motor.GravarPendentes(); }), 75);
    db->BeginTrans();
    db->Execute("INSERT INTO T (N) VALUES (4)", dbFailOnError);
    EXPECT_EQ(numeroDoErro([&] { db->CommitTrans(); }), 75);
    db->Rollback();
    EXPECT_EQ(linhasNoDisco(arquivo), 2);

    // A group committed once it is full: the statement at hand reports the failure.
    int numero = 0;
    for (int i = 0; i <= detalhe::instrucoesPorGrupo && numero == 0; ++i)
        numero = numeroDoErro([&] { db->Execute("INSERT INTO T (N) VALUES (6)", dbFailOnError); });
    EXPECT_EQ(numero, 75);
    EXPECT_EQ(linhasNoDisco(arquivo), 2);

    motor.AntesDeGravar({});
    db->Execute("INSERT INTO T (N) VALUES (5)", dbFailOnError);
    db->Close();
    EXPECT_EQ(linhasNoDisco(arquivo), 3) << "1, 2 and 5";
}

TEST_F(Durabilidade, InstrucaoQueFalhaNoGrupoDesfazSoElaMesma) {
    auto db = criar();
    executar(*db, {"CREATE TABLE T (N LONG CONSTRAINT PK PRIMARY KEY)"});
    db->Execute("INSERT INTO T (N) VALUES (1)", dbFailOnError);
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO T (N) SELECT 2 AS N FROM T UNION ALL SELECT 1 FROM T",
                              dbFailOnError);
              }),
              3022);
    db->Execute("INSERT INTO T (N) VALUES (3)", dbFailOnError);
    db->Close();
    EXPECT_EQ(linhasNoDisco(pasta / "Talvo.mdb"), 2) << "1 and 3, without the failed 2";
}

// Bytes 18 and 19 of a SQLite file: 1 for the rollback journal, 2 once WAL was used.
std::pair<int, int> marcaDoJornal(const std::string& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    char cabecalho[20] = {};
    f.read(cabecalho, sizeof cabecalho);
    return {cabecalho[18], cabecalho[19]};
}

class SemMarcaWal : public TesteMotor, public ::testing::WithParamInterface<bool> {};

TEST_P(SemMarcaWal, ArquivoEscritoNuncaLevaAMarcaDoWal) {
    const std::string arquivo = pasta / "Talvo.mdb";
    criar()->Close();
    {
        auto db = motor.OpenDatabase(arquivo, GetParam());
        executar(*db, {"CREATE TABLE T (N LONG)", "INSERT INTO T (N) VALUES (1)"});
        EXPECT_EQ(marcaDoJornal(arquivo), std::make_pair(1, 1)) << "while open";
    }
    EXPECT_EQ(marcaDoJornal(arquivo), std::make_pair(1, 1)) << "once closed";
}

INSTANTIATE_TEST_SUITE_P(Casos, SemMarcaWal, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "Exclusivo" : "Compartilhado");
});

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
