// Real failures on the PostgreSQL test server and the SQL Server numbers the engine's error
// list carries for them: the server's entry first, then 3146 (or 3151 for a connection).
#include <chrono>
#include <thread>

#include "ServidorTeste.h"

namespace motor::odbc::teste {

namespace {

// Provokes failures on the server and checks the numbers they are reported with, the order of the
// error entries and whether the connection can still be used afterwards. Most statements go
// through the fixture's helpers on the test's own schema; tests that need a second session create
// further Servidores objects. The server process id ties a connection to its backend, so that a
// test can end it, see that it was replaced or watch it wait for a lock.
class Erros : public ComServidor {
  protected:
    int32_t pidDoServidor(Servidores& s, const std::string& c) {
        Resultado r = s.executar(c, "SELECT pg_backend_pid()", 30);
        return r.primeiro()->linhas.at(0).at(0).longo(base::Regional::brasileiro());
    }
};

TEST_F(Erros, CadaFalhaDoServidorTemONumeroDoSqlServer) {
    rodar(
        "CREATE TABLE CHAVES (ID INT NOT NULL, COD NVARCHAR(5), CONSTRAINT PK_CHAVES PRIMARY "
        "KEY (ID))");
    rodar("CREATE UNIQUE INDEX IX_COD ON CHAVES (COD)");
    // The row the cases collide with. (1, 'b') repeats only the ID and gives 2627 from the
    // constraint; (2, 'a') repeats only the COD and gives 2601 from the index.
    rodar("INSERT INTO CHAVES (ID, COD) VALUES (1, 'a')");
    struct Caso {
        const char* instrucao;
        int32_t numero;
    } casos[] = {
        {"INSERT INTO CHAVES (ID, COD) VALUES (1, 'b')", 2627},  // primary key constraint
        {"INSERT INTO CHAVES (ID, COD) VALUES (2, 'a')", 2601},  // unique index
        {"UPDATE CHAVES SET COD = 'abcdefgh'", 8152},
        {"INSERT INTO CHAVES (COD) VALUES ('z')", 515},
        {"SELECT NAO_EXISTE FROM CHAVES", 207},
        {"SELECT * FROM NAO_EXISTE", 208},
        {"SELECT 1 / 0", 8134},
        {"SELECT CAST('abc' AS INT)", 245},
        {"SELECT FUNCAO_NENHUMA(1)", 195},
        {"SELECT FROM WHERE", 102},
        {"CREATE UNIQUE INDEX IX_ID ON CHAVES (COD)\r\nCREATE UNIQUE INDEX IX_ID ON CHAVES (COD)",
         1913},
        {"CREATE TABLE CHAVES (A INT)", 2714},
        {"DROP TABLE NAO_EXISTE", 3701},
        {"ALTER TABLE CHAVES DROP COLUMN NAO_EXISTE", 4924},
        {"ALTER TABLE CHAVES ADD ID INT", 2705},
        {"ALTER TABLE CHAVES DROP CONSTRAINT [VP_CHAVES_COD]", 3728},
        {"ALTER TABLE CHAVES ADD CONSTRAINT [VP_CHAVES_X] DEFAULT 0 FOR X", 1752},
        {"CREATE INDEX IX_X ON NAO_EXISTE (A)", 1088},
        {"CREATE CLUSTERED INDEX IX_X ON NAO_EXISTE (A)", 1088},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.instrucao);
        ErroServidor e = falha(c.instrucao);
        // Stops here on a short list, before front() and back() are read. For "SELECT 1 / 0" the
        // list starts with 8134 and ends with 3146.
        ASSERT_GE(e.entradas().size(), 2u);
        EXPECT_EQ(e.entradas().front().numero, c.numero);
        EXPECT_FALSE(e.entradas().front().descricao.empty());
        EXPECT_EQ(e.entradas().back(), (EntradaErro{3146, "ODBC--falha na chamada."}));
        // The error as a whole carries the engine's number; the server's own is found only in the
        // entries.
        EXPECT_EQ(e.numero(), 3146);
    }
    // Still the single row from the start: no failed INSERT left anything behind, and the
    // connection still answers.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CHAVES"), base::Valor(int32_t{1}));
}

TEST_F(Erros, TempoEsgotadoDaConsulta) {
    // The statement sleeps for five seconds under a limit of one, so the limit has to end it.
    ErroServidor e = falha("SELECT pg_sleep(5)", 1);
    EXPECT_EQ(e.entradas().front().numero, TempoEsgotado);
    EXPECT_EQ(valor("SELECT 1"), base::Valor(int32_t{1}));  // the connection goes on
}

TEST_F(Erros, ConexaoPerdidaDa10054EAProximaChamadaReconecta) {
    rodar("CREATE TABLE X (A INT)");
    int32_t pid = pidDoServidor(servidores, conexao);
    // A separate object has a connection of its own, so it can end the other backend without
    // cutting itself off.
    Servidores outro;
    outro.executar(base_, "SELECT pg_terminate_backend(" + std::to_string(pid) + ")", 30);
    // `servidores` learns of the loss only when it next uses the connection, so this call is the
    // one that fails.
    ErroServidor e = falha("SELECT * FROM X");
    EXPECT_EQ(e.entradas().front().numero, ConexaoReiniciada);
    EXPECT_TRUE(e.conexaoPerdida());
    // Finding X takes more than a new connection: the search path has to be set on it again, which
    // the ConnSettings item in `conexao` does.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM X"), base::Valor(int32_t{0}));
    EXPECT_NE(pidDoServidor(servidores, conexao), pid);
}

TEST_F(Erros, ConexaoQueNaoSeFazDa3151SemMostrarASenha) {
    const std::string senha = "senha-errada-123";
    // SetUp has already connected, so the count is compared with this value and not with zero.
    size_t abertas = servidores.conexoesAbertas();
    // `nome` is what the message must show: the DSN where the text has one, otherwise the SERVER.
    struct Caso {
        std::string conexao;
        const char* nome;
    } casos[] = {
        {"ODBC;DSN=motor_teste;UID=motor_teste;PWD=" + senha, "motor_teste"},
        {"ODBC;DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;Port=1;DATABASE=x;UID=u;PWD=" + senha,
         "127.0.0.1"},
        {"ODBC;DSN=fonte_que_nao_existe;PWD=" + senha, "fonte_que_nao_existe"},
        {"ODBC;DRIVER={FreeTDS};SERVER=127.0.0.1;PORT=1;DATABASE=x;UID=u;PWD=" + senha,
         "127.0.0.1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            servidores.executar(c.conexao, "SELECT 1", 10);
            ADD_FAILURE() << "conectou";
        } catch (const ErroServidor& e) {
            EXPECT_EQ(e.numero(), ConexaoOdbcFalhou);
            EXPECT_EQ(e.descricao(), std::string("ODBC--falha na conexão com '") + c.nome + "'.");
            // Every entry is searched, not just the summary, since a driver's own message could
            // repeat parts of the connect string.
            for (const EntradaErro& x : e.entradas()) {
                EXPECT_EQ(x.descricao.find(senha), std::string::npos) << x.descricao;
            }
        }
    }
    EXPECT_EQ(servidores.conexoesAbertas(), abertas);
}

TEST_F(Erros, TextoDeConexaoQueNaoEOdbc) {
    try {
        // Without the "ODBC;" prefix the text is refused as an unknown kind of database.
        servidores.executar("DSN=motor_teste", "SELECT 1", 10);
        ADD_FAILURE() << "aceitou";
    } catch (const ErroServidor& e) {
        EXPECT_EQ(e.numero(), IsamNaoEncontrado);
    }
}

TEST_F(Erros, UmaConexaoPorTextoDeConexao) {
    rodar("SELECT 1");
    rodar("SELECT 2");
    size_t abertas = servidores.conexoesAbertas();
    // The same text with its prefix in lower case must find the connection already open, so the
    // count stays as it was.
    servidores.executar("odbc;" + conexao.substr(5), "SELECT 3", 10);
    EXPECT_EQ(servidores.conexoesAbertas(), abertas);
    EXPECT_EQ(servidores.dialeto(conexao), Dialeto::PostgreSql);
}

// Two connections that each wait for a row the other holds: the server ends one of them.
TEST_F(Erros, DeadlockDa1205) {
    rodar("CREATE TABLE D (ID INT, V INT)");
    rodar("INSERT INTO D (ID, V) VALUES (1, 0)\r\nINSERT INTO D (ID, V) VALUES (2, 0)");
    // Two objects give two sessions; on a single shared connection the updates could not block
    // each other.
    Servidores a, b;
    // The transactions stay open after these calls, so A keeps the lock on row 1 and B the lock on
    // row 2.
    a.executar(conexao, "BEGIN TRAN\r\nUPDATE D SET V = 1 WHERE ID = 1", 30);
    b.executar(conexao, "BEGIN TRAN\r\nUPDATE D SET V = 1 WHERE ID = 2", 30);
    // Asked before the thread starts, because from then on A's connection is busy waiting.
    int32_t pidA = pidDoServidor(a, conexao);
    int32_t numeroA = 0, numeroB = 0;
    std::thread t([&] {
        try {
            a.executar(conexao, "UPDATE D SET V = 2 WHERE ID = 2", 60);
        } catch (const ErroServidor& e) {
            numeroA = e.entradas().front().numero;
        }
    });
    // Wait until A waits for B's row lock.
    Servidores observador;
    // Polls for at most 600 pauses of 50 ms, about 30 seconds plus the queries, on a third
    // connection that takes no part in the locks.
    for (int i = 0; i < 600; ++i) {
        Resultado r = observador.executar(
            base_,
            "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pidA) +
                " AND wait_event_type = 'Lock'",
            10);
        if (r.primeiro()->linhas[0][0] == base::Valor(int32_t{1})) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    try {
        // Closes the circle: B now wants row 1, which A holds, while A waits for row 2.
        b.executar(conexao, "UPDATE D SET V = 2 WHERE ID = 1", 60);
    } catch (const ErroServidor& e) {
        numeroB = e.entradas().front().numero;
    }
    // `numeroA` is written by the thread, so it may be read only after the join.
    t.join();
    // The victim's transaction is rolled back, so the other one went through.
    EXPECT_TRUE((numeroA == 1205 && numeroB == 0) || (numeroA == 0 && numeroB == 1205))
        << numeroA << " " << numeroB;
    // Ends the survivor's transaction too, so no lock on D is left to hold up the DROP TABLE in
    // TearDown.
    a.executar(conexao, "ROLLBACK", 30);
    b.executar(conexao, "ROLLBACK", 30);
}

}  // namespace

}  // namespace motor::odbc::teste
