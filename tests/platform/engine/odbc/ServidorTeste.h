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

// True when the test run started the server (the tests must then fail, not skip, without it).
bool servidorEsperado();

// Creates a schema named after the running test on the server of `base` and returns it (raises
// ErroServidor when the server does not answer); the connect string for it is
// conexaoDoEsquema(base, esquema).
std::string criarEsquema(Servidores& servidores, const std::string& base);
std::string conexaoDoEsquema(const std::string& base, const std::string& esquema);
// Drops the schema with its tables (a test failure when it cannot).
void apagarEsquema(Servidores& servidores, const std::string& base, const std::string& esquema);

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

    std::string base_;    // the server's connect string
    std::string conexao;  // the same, for the test's schema
    std::string esquema;
    Servidores servidores;
};

}  // namespace motor::odbc::teste
