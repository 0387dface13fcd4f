// Conexao: a SQLite connection of the engine, with the settings and functions every one has
// (a database file's, a Jet file's private copy, a check's).
#pragma once

#include <string>

#include "platform/engine/apoio/Sqlite.h"

namespace motor::detalhe {

struct EstadoMotor;

// The journal mode and synchronous setting every connection uses (docs/durabilidade.md says
// why).
inline constexpr const char* modoJornal = "DELETE";
inline constexpr const char* modoSincrono = "FULL";

// A connection to `caminho` with SQLite's open flags `modo`, and the settings and functions
// every connection of the engine has.
ConexaoSqlite conectar(const std::string& caminho, int modo);
// The busy time-out and the engine's SQL functions and collation, which read nothing of the
// file; configurar adds the settings, which read its schema.
void registrarNaConexao(sqlite3* c, const EstadoMotor& estado);
void configurar(sqlite3* c, const EstadoMotor& estado, bool somenteLeitura);

}  // namespace motor::detalhe
