// The test server's connect string and the per-test schema.
#include "ServidorTeste.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/engine/odbc/Manipuladores.h"

namespace motor::odbc::teste {

// Takes the test server's connect string and password from the environment, and gives the running
// test a PostgreSQL schema that lasts from SetUp to TearDown. criar must succeed before `conexao`
// is used, because it fills `base`, `esquema` and `conexao`, and apagar works from those same
// fields. The ComServidor helpers send statements through the one `servidores` object and report
// an unexpected server error, or a missing one, as a test failure.
std::string senhaDoServidor() {
    const char* arquivo = std::getenv("MOTOR_ODBC_TESTE_SENHA_ARQUIVO");
    if (!arquivo || !*arquivo) return {};
    std::ifstream in(arquivo);
    std::string senha;
    std::getline(in, senha);
    return senha;
}

std::string conexaoSemSenha() {
    const char* c = std::getenv("MOTOR_ODBC_TESTE_CONEXAO");
    // A connect string without a password counts as no server at all, so callers need only test
    // for an empty string.
    return c && *c && !senhaDoServidor().empty() ? std::string(c) : std::string();
}

std::string conexaoDoServidor() {
    const std::string c = conexaoSemSenha();
    return c.empty() ? c : c + ";PWD=" + senhaDoServidor();
}

bool servidorEsperado() {
    const char* e = std::getenv("MOTOR_ODBC_SERVIDOR_ESPERADO");
    // Unset, empty and "0" mean not expected; any other text, even "false", means expected.
    return e && *e && std::string(e) != "0";
}

std::string EsquemaDeTeste::criar() {
    base = conexaoDoServidor();
    if (base.empty()) {
        return servidorEsperado()
                   ? "o servidor de teste é esperado, mas MOTOR_ODBC_TESTE_CONEXAO ou a senha "
                     "não estão definidos"
                   : "sem servidor PostgreSQL de teste: rode scripts/testar.sh, ou "
                     "eval \"$(scripts/servidor-postgresql.sh iniciar)\" antes dos testes";
    }
    // GoogleTest has a current test only while one runs, SetUp included, so criar cannot be called
    // outside a test.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id first: it must survive the cut to PostgreSQL's name length.
    std::string nome =
        "t" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    // The name goes into the SQL unquoted, so it is reduced to a-z, 0-9 and underscore:
    // "t812_Erros_DeadlockDa1205" becomes "t812_erros_deadlockda1205".
    for (char& c : nome) {
        c = (c >= 'A' && c <= 'Z')                               ? static_cast<char>(c + 32)
            : ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c
                                                                 : '_';
    }
    // PostgreSQL cuts identifiers at 63 bytes; staying below that keeps `esquema` equal to the
    // name the server stores.
    nome = nome.substr(0, 60);
    try {
        servidores.executar(base, "CREATE SCHEMA " + nome, 30);
    } catch (const ErroServidor& e) {
        return "o servidor de teste não responde: " + e.entradas().front().descricao;
    }
    // Set only once the schema exists: apagar takes an empty name to mean there is nothing to
    // drop.
    esquema = nome;
    conexao = base + ";ConnSettings=SET search_path TO " + esquema;
    return {};
}

std::string EsquemaDeTeste::apagar() {
    if (esquema.empty()) return {};
    // Transact-SQL drops a schema only when it is empty.
    try {
        servidores.fechar();
        Resultado r =
            servidores.executar(conexao, "SELECT name FROM sysobjects WHERE xtype = 'U'", 30);
        for (const auto& linha : r.primeiro()->linhas) {
            // The connection's search path is the test's schema, and the list was read whole
            // before the first drop.
            servidores.executar(
                conexao, "DROP TABLE [" + linha[0].texto(base::Regional::brasileiro()) + "]", 30);
        }
        servidores.executar(base, "DROP SCHEMA " + esquema, 30);
        // A second call then does nothing, while after a failure the name stays and the drop can
        // be tried again.
        esquema.clear();
    } catch (const base::Erro& e) {
        return "o esquema " + esquema + " ficou no servidor: " + e.descricao();
    }
    return {};
}

void EsquemaDeTeste::rodarSemTraducao(const std::string& sql) const {
    Ambiente ambiente = novoAmbiente();
    SQLHDBC c = SQL_NULL_HDBC;
    SQLAllocHandle(SQL_HANDLE_DBC, ambiente.get(), &c);
    ManipuladorConexao dbc(c);
    // Drops the leading "ODBC;" (5 characters), which is the engine's prefix and no part of what
    // the driver manager expects.
    std::basic_string<SQLWCHAR> texto = paraLargo(conexao.substr(5));
    SQLHSTMT h = SQL_NULL_HSTMT;
    // The statement handle is allocated only if the connection succeeded, as ODBC requires.
    const bool ligou =
        sucesso(SQLDriverConnectW(c, nullptr, texto.data(), static_cast<SQLSMALLINT>(texto.size()),
                                  nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)) &&
        sucesso(SQLAllocHandle(SQL_HANDLE_STMT, c, &h));
    if (!ligou) throw base::Erro(3151, "o servidor de teste não aceitou a conexão", "teste");
    ManipuladorInstrucao instrucao(h);
    std::basic_string<SQLWCHAR> largo = paraLargo(sql);
    if (!sucesso(SQLExecDirectW(h, largo.data(), static_cast<SQLINTEGER>(largo.size()))))
        throw base::Erro(3146, "falhou no servidor: " + sql, "teste");
}

void ComServidor::SetUp() {
    // Kept in a variable because the macro evaluates its argument more than once.
    const std::string motivo = teste_.criar();
    SEM_SERVIDOR_PULA_OU_FALHA(motivo);
}

void ComServidor::TearDown() {
    // GoogleTest calls TearDown even after SetUp skipped or failed; apagar then finds no schema
    // and returns "".
    const std::string sobra = teste_.apagar();
    if (!sobra.empty()) ADD_FAILURE() << sobra;
}

Resultado ComServidor::rodar(const std::string& sql, int32_t segundos) {
    try {
        return servidores.executar(conexao, sql, segundos);
    } catch (const ErroServidor& e) {
        ADD_FAILURE() << sql << "\n  falhou: " << e.entradas().front().numero << " "
                      << e.entradas().front().descricao;
        // The test goes on after the failure, so callers must check primeiro() before using it.
        return {};
    }
}

ErroServidor ComServidor::falha(const std::string& sql, int32_t segundos) {
    try {
        servidores.executar(conexao, sql, segundos);
    } catch (const ErroServidor& e) {
        return e;
    }
    ADD_FAILURE() << sql << "\n  não falhou";
    return ErroServidor({});
}

base::Valor ComServidor::valor(const std::string& sql) {
    Resultado r = rodar(sql);
    if (!r.primeiro() || r.primeiro()->linhas.empty() || r.primeiro()->linhas[0].empty()) {
        ADD_FAILURE() << sql << "\n  não deu linhas";
        return {};
    }
    return r.primeiro()->linhas[0][0];
}

}  // namespace motor::odbc::teste
