// The test server: the connect string of the PostgreSQL that scripts/servidor-postgresql.sh
// runs, and a schema of each test's own on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/odbc/Servidores.h"

namespace motor::odbc::teste {

// The connect string ("ODBC;DSN=...;UID=...;PWD=...") of the test server, or "" when the
// environment does not name one.
std::string conexaoDoServidor();
// The same without its PWD= item, and the password alone.
std::string conexaoSemSenha();
std::string senhaDoServidor();

// True when the test run started the server (the tests must then fail, not skip, without it).
bool servidorEsperado();

// A schema of the running test's own on the test server, dropped with its tables at the end.
class EsquemaDeTeste {
  public:
    // Creates it; "" on success, else why not (no server named, or the server did not answer).
    std::string criar();
    // Drops its tables and itself; "" on success, else what was left behind.
    std::string apagar();
    // Runs `sql` on the schema as PostgreSQL's own text, without the translation (as another
    // program, such as a migration, writes to the server); raises base::Erro when it fails.
    void rodarSemTraducao(const std::string& sql) const;

    std::string base;     // the server's connect string
    std::string conexao;  // the same, for the test's schema
    std::string esquema;
    Servidores servidores;
};

// Skips (or fails, when the server is expected) a test that has no server; `motivo` is what
// EsquemaDeTeste::criar said. Use at the start of SetUp: ASSERT_NO_FATAL_FAILURE does not apply.
#define SEM_SERVIDOR_PULA_OU_FALHA(motivo)                           \
    do {                                                             \
        if (!(motivo).empty()) {                                     \
            if (::motor::odbc::teste::conexaoDoServidor().empty() && \
                !::motor::odbc::teste::servidorEsperado())           \
                GTEST_SKIP() << (motivo);                            \
            FAIL() << (motivo);                                      \
        }                                                            \
    } while (false)

// A fixture with a schema of its own: `conexao` reaches the server with that schema first in
// the search path, so tables of one test never meet another's.
class ComServidor : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `sql` on the test's schema; fails the test on an error.
    Resultado rodar(const std::string& sql, int32_t segundos = 30);
    // Runs `sql` and returns the error it raises (fails the test when it raises none).
    ErroServidor falha(const std::string& sql, int32_t segundos = 30);
    // The single value of the first row and column of `sql`.
    base::Valor valor(const std::string& sql);

    EsquemaDeTeste teste_;
    std::string& base_ = teste_.base;
    std::string& conexao = teste_.conexao;
    std::string& esquema = teste_.esquema;
    Servidores& servidores = teste_.servidores;
};

}  // namespace motor::odbc::teste
