// Pass-through query definitions and ODBC linked tables against the test server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "platform/engine/Apoio.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/ServidorTeste.h"

namespace motor::teste {
namespace {

// Runs a local database file against a live ODBC server, through query definitions that send their
// SQL to the server and through tables linked to it. The fixture makes a new file and a server
// table with two rows; each test then works through the engine and checks the recordset, the file
// or the engine's error list. In that list the cause reported by the server or driver comes first
// and the engine's own error last. Some tests close and reopen the file to tell what was stored
// from what was held in memory.
const base::Regional kRegional = base::Regional::brasileiro();

// Turns the value into text with the Brazilian settings, so that numbers and texts are compared
// alike: CODIGO 1 reads as "1". Callers vary the case of the field name on purpose, as the lookup
// must ignore it.
std::string texto(Recordset& rs, const char* campo) {
    return rs.Fields(campo).Value().texto(kRegional);
}

class Servidor : public odbc::teste::ComServidor {
  protected:
    void SetUp() override {
        ComServidor::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked about here. Without this, the lines below would go on to use a server that may
        // not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        db = motor.CreateDatabase(pasta / "Talvo.mdb");
        rodar("CREATE TABLE TABELA_PRO (CODIGO INT, NOME VARCHAR(40))");
        // Two rows let the tests tell the count of rows reached so far from the full count, and
        // the accented name in the second must come back from the server intact.
        rodar("INSERT INTO TABELA_PRO (CODIGO, NOME) VALUES (1, 'Arroz')");
        rodar("INSERT INTO TABELA_PRO (CODIGO, NOME) VALUES (2, 'Feijão')");
    }
    // Records must be asked for, since OpenRecordset refuses a definition that returns none. The
    // reference belongs to the open database: after a Close, fetch the definition again by name.
    QueryDef& passagem(const std::string& nome, const std::string& sql) {
        QueryDef& q = db->CreateQueryDef(nome, sql);
        q.Connect(conexao);
        q.ReturnsRecords(true);
        q.ODBCTimeout(30);
        return q;
    }
    // The numbers of the engine's error list, in order.
    std::vector<int32_t> numerosDosErros() const {
        std::vector<int32_t> r;
        for (int32_t i = 0; i < motor.Errors().Count(); ++i)
            r.push_back(motor.Errors()(i).Number());
        return r;
    }

    // Members are destroyed in reverse order: the database, then the engine, then the folder that
    // holds their file. Keep this order of declaration.
    PastaTemporaria pasta;
    DBEngine motor;
    std::unique_ptr<Database> db;
};

TEST_F(Servidor, PassagemDaUmInstantaneoSoDeLeitura) {
    QueryDef& q = passagem("ConsultaPadrao", "SELECT CODIGO, NOME FROM TABELA_PRO ORDER BY CODIGO");
    auto verificar = [](std::unique_ptr<Recordset> rs) {
        EXPECT_EQ(rs->Type(), dbOpenSnapshot);
        EXPECT_FALSE(rs->Updatable());
        // RecordCount counts the rows reached so far: 1 after opening, and 2 once the cursor has
        // passed the end.
        EXPECT_EQ(rs->RecordCount(), 1);
        EXPECT_EQ(texto(*rs, "codigo"), "1");
        EXPECT_EQ(texto(*rs, "Nome"), "Arroz");
        EXPECT_EQ(rs->Fields("CODIGO").Type(), static_cast<int16_t>(TipoCampo::Longo));
        EXPECT_EQ(numeroDoErro([&] { rs->Edit(); }), erro::SomenteLeitura);
        rs->MoveNext();
        EXPECT_EQ(texto(*rs, "NOME"), "Feijão");
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
        EXPECT_EQ(rs->RecordCount(), 2);
    };
    verificar(q.OpenRecordset());
    verificar(db->OpenRecordset("consultapadrao"));
    // Opened from the definition, the recordset carries the definition's name; opened through the
    // database, it carries the name as the caller typed it.
    EXPECT_EQ(q.OpenRecordset()->Name(), "ConsultaPadrao");
    EXPECT_EQ(db->OpenRecordset("CONSULTAPADRAO")->Name(), "CONSULTAPADRAO");
}

TEST_F(Servidor, PassagemDoLoteDaCamadaDevolveOsRegistrosAfetados) {
    // The recordset must come from the final SELECT, not from the SET or UPDATE before it. CODIGO
    // >= 1 matches both rows, hence the count of 2.
    QueryDef& q = passagem("ConsultaExecutar",
                           " SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\n"
                           " UPDATE TABELA_PRO SET NOME = 'X' WHERE CODIGO >= 1 \r\n"
                           " SELECT @@RowCount AS RegistroAfetados ");
    auto rs = q.OpenRecordset();
    ASSERT_EQ(rs->Fields().Count(), 1);
    EXPECT_EQ(rs->Fields(0).Name(), "RegistroAfetados");
    EXPECT_EQ(texto(*rs, "registroafetados"), "2");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_PRO WHERE NOME = 'X'"), base::Valor(int32_t{2}));
}

// The SQL and time-out set before every use of a pass-through definition do not write the file
// each time: they reach it with the close (or the next other write), and at once when the
// statement fails, so that the file shows what failed.
TEST_F(Servidor, PassagemUsadaMuitasVezesNaoEscreveOArquivoACadaUso) {
    QueryDef& q = passagem("ConsultaExecutar", "SELECT 0 AS N");
    const std::string arquivo = pasta / "Talvo.mdb";
    // Describes the file and its two possible side files by write time and size, so a write that
    // touches just a journal shows too. A file that does not exist gives "-1:0" instead of an
    // exception.
    auto estado = [&] {
        std::string r;
        for (const char* sufixo : {"", "-journal", "-wal"}) {
            std::error_code erro;
            const auto quando = std::filesystem::last_write_time(arquivo + sufixo, erro);
            r += std::to_string(erro ? -1 : quando.time_since_epoch().count()) + ":" +
                 std::to_string(std::filesystem::exists(arquivo + sufixo)
                                    ? std::filesystem::file_size(arquivo + sufixo)
                                    : 0) +
                 " ";
        }
        return r;
    };
    // The group of implicit transactions that made the definition is committed first, so that
    // only a write by the uses themselves can change the file.
    motor.GravarPendentes();
    const std::string antes = estado();
    // SQL and time-out change on each round, so every use has something new that could be written.
    for (int i = 1; i <= 5; ++i) {
        q.SQL(" SET NOCOUNT ON \r\n UPDATE TABELA_PRO SET NOME = 'N" + std::to_string(i) +
              "' WHERE CODIGO = 1 \r\n SELECT @@RowCount AS RegistroAfetados ");
        q.ODBCTimeout(i);
        EXPECT_EQ(texto(*q.OpenRecordset(), "RegistroAfetados"), "1");
    }
    // Commits whatever the uses left pending, so that a write merely delayed would show in the
    // comparison.
    motor.GravarPendentes();
    EXPECT_EQ(estado(), antes);
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_PRO WHERE CODIGO = 1"), base::Valor("N5"));
    // The definition was created with a column called N, so this name proves that the new SQL is
    // in use before it reaches the file.
    EXPECT_EQ(db->OpenRecordset("ConsultaExecutar")->Fields(0).Name(), "RegistroAfetados");
    db->Close();
    db = motor.OpenDatabase(arquivo);
    EXPECT_NE(db->QueryDefs()("ConsultaExecutar").SQL().find("'N5'"), std::string::npos);
    EXPECT_EQ(db->QueryDefs()("ConsultaExecutar").ODBCTimeout(), 5);

    // Taken anew, because q referred to a definition of the database closed above.
    QueryDef& r = db->QueryDefs()("ConsultaExecutar");
    r.SQL("SELECT * FROM TABELA_QUE_NAO_HA");
    EXPECT_EQ(numeroDoErro([&] { r.OpenRecordset(); }), erro::ChamadaOdbcFalhou);
    // A second engine sees what is in the file, not what the first one holds in memory, while the
    // first still has the database open.
    motor::DBEngine outro;
    EXPECT_EQ(outro.OpenDatabase(arquivo)->QueryDefs()("ConsultaExecutar").SQL(),
              "SELECT * FROM TABELA_QUE_NAO_HA");
}

TEST_F(Servidor, PassagemQueFalhaDeixaOsErrosDoServidorEDepois3146) {
    QueryDef& q = passagem("Falha", "SELECT * FROM TABELA_QUE_NAO_HA");
    try {
        q.OpenRecordset();
        ADD_FAILURE() << "não falhou";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), erro::ChamadaOdbcFalhou);
    }
    std::vector<int32_t> numeros = numerosDosErros();
    // Stops here if there are fewer than two entries, since front and back must be different
    // errors.
    ASSERT_GE(numeros.size(), 2u);
    EXPECT_EQ(numeros.front(), 208);
    EXPECT_EQ(numeros.back(), erro::ChamadaOdbcFalhou);
    EXPECT_EQ(motor.Errors()(motor.Errors().Count() - 1).Description(), "ODBC--falha na chamada.");
    // The definition that returns no records does not open.
    q.SQL("SELECT 1 AS A");
    q.ReturnsRecords(false);
    EXPECT_EQ(numeroDoErro([&] { q.OpenRecordset(); }), erro::OperacaoInvalida);
}

TEST_F(Servidor, VinculoAcrescentadoGuardaOsCamposDoServidor) {
    db->TableDefs().Append(db->CreateTableDef("TABELA_PRODUTO", 0x20000, "TABELA_PRO", conexao));
    auto campos = [&](Database& base) {
        std::vector<std::string> r;
        for (const auto& f : base.TableDefs()("tabela_produto").Fields()) r.push_back(f->Name());
        return r;
    };
    // The names come back in lower case, as the server reports them, although the table was
    // created with capitals.
    EXPECT_EQ(campos(*db), (std::vector<std::string>{"codigo", "nome"}));
    const Field& nome = db->TableDefs()("TABELA_PRODUTO").Fields()("NOME");
    EXPECT_EQ(nome.Type(), static_cast<int16_t>(TipoCampo::Texto));
    EXPECT_EQ(nome.Size(), 40);
    db->Close();
    // Reopening shows that the fields were stored with the link.
    db = motor.OpenDatabase(pasta / "Talvo.mdb");
    EXPECT_EQ(campos(*db), (std::vector<std::string>{"codigo", "nome"}));

    // A link opens as a dynaset by default, as any table that is not table-type.
    EXPECT_EQ(db->OpenRecordset("TABELA_PRODUTO")->Type(), dbOpenDynaset);
    auto rs = db->OpenRecordset("TABELA_PRODUTO", dbOpenSnapshot);
    EXPECT_EQ(rs->Type(), dbOpenSnapshot);
    EXPECT_EQ(texto(*rs, "NOME"), "Arroz");
    // Moving to the last row makes the count reach 2.
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_EQ(numeroDoErro([&] { db->OpenRecordset("TABELA_PRODUTO", dbOpenTable); }),
              erro::OperacaoInvalida);

    rodar("ALTER TABLE TABELA_PRO ADD PRECO FLOAT");
    db->TableDefs()("TABELA_PRODUTO").RefreshLink();
    EXPECT_EQ(campos(*db), (std::vector<std::string>{"codigo", "nome", "preco"}));
}

TEST_F(Servidor, VinculoATabelaQueNaoHaDa3011) {
    const int32_t antes = db->TableDefs().Count();
    EXPECT_EQ(
        numeroDoErro([&] {
            db->TableDefs().Append(db->CreateTableDef("TABELA_X", 0, "TABELA_QUE_NAO_HA", conexao));
        }),
        erro::ObjetoNaoEncontrado);
    EXPECT_EQ(numerosDosErros().back(), erro::ObjetoNaoEncontrado);
    // The failed Append must not leave a half-made link in the collection.
    EXPECT_EQ(db->TableDefs().Count(), antes);

    db->TableDefs().Append(db->CreateTableDef("TABELA_PRO", 0, "TABELA_PRO", conexao));
    rodar("DROP TABLE TABELA_PRO");
    EXPECT_EQ(numeroDoErro([&] { db->TableDefs()("TABELA_PRO").RefreshLink(); }),
              erro::ObjetoNaoEncontrado);
}

// A connection the server dropped: 10054 first (the program ends on it), then 3146; the next
// call connects again.
TEST_F(Servidor, ConexaoPerdidaDa10054EAProximaChamadaReconecta) {
    QueryDef& q = passagem("Pid", "SELECT pg_backend_pid() AS PID");
    int32_t pid = q.OpenRecordset()->Fields("PID").Value().longo(kRegional);
    // The ending of the session is sent from a separate set of connections, so the engine finds
    // its own one dead at its next call.
    odbc::Servidores outro;
    outro.executar(base_, "SELECT pg_terminate_backend(" + std::to_string(pid) + ")", 30);
    EXPECT_EQ(numeroDoErro([&] { q.OpenRecordset(); }), erro::ChamadaOdbcFalhou);
    EXPECT_EQ(numerosDosErros().front(), odbc::ConexaoReiniciada);
    // A different process number proves that a new connection was made.
    EXPECT_NE(q.OpenRecordset()->Fields("PID").Value().longo(kRegional), pid);
}

// A server that cannot be reached: the driver's reason first in the list and 3151 last, for
// every way to it; a link to it is kept without fields until RefreshLink reaches it.
TEST_F(Servidor, ServidorForaDeAlcanceDa3151) {
    const std::string fora =
        "ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;Port=1;DATABASE=x;UID=u;PWD=p";
    QueryDef& q = passagem("Fora", "SELECT 1 AS A");
    q.Connect(fora);
    // Append must succeed here, unlike with a table that the reachable server does not have.
    db->TableDefs().Append(db->CreateTableDef("TABELA_FORA", 0, "TABELA_PRO", fora));
    EXPECT_EQ(db->TableDefs()("TABELA_FORA").Fields().Count(), 0);
    for (const auto& chamada : std::vector<std::function<void()>>{
             [&] { q.OpenRecordset(); },
             [&] { db->OpenRecordset("Fora"); },
             [&] { db->OpenRecordset("TABELA_FORA"); },
             [&] { db->TableDefs()("TABELA_FORA").RefreshLink(); },
         }) {
        EXPECT_EQ(numeroDoErro(chamada), erro::ConexaoOdbcFalhou);
        ASSERT_GE(motor.Errors().Count(), 2);
        EXPECT_NE(motor.Errors()(0).Description().find("refused"), std::string::npos)
            << motor.Errors()(0).Description();
        EXPECT_EQ(numerosDosErros().back(), erro::ConexaoOdbcFalhou);
        EXPECT_EQ(motor.Errors()(motor.Errors().Count() - 1).Description(),
                  "ODBC--falha na conexão com '127.0.0.1'.");
    }
    // The new connection has to be set before RefreshLink, which then reads the two fields.
    db->TableDefs()("TABELA_FORA").Connect(conexao);
    db->TableDefs()("TABELA_FORA").RefreshLink();
    EXPECT_EQ(db->TableDefs()("TABELA_FORA").Fields().Count(), 2);
}

}  // namespace
}  // namespace motor::teste
