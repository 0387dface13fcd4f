// Abertura: opening and creating a database file (the checks, the lock file, the connection's
// settings, the password).
#pragma once

#include <memory>
#include <string>

#include "platform/engine/interno/Sessao.h"

namespace motor::detalhe {

// The journal mode and synchronous setting every connection uses (docs/durabilidade.md says
// why).
inline constexpr const char* modoJornal = "DELETE";
inline constexpr const char* modoSincrono = "FULL";

// A connection to `caminho` with SQLite's open flags `modo`, and the settings and functions
// every connection of the engine has.
ConexaoSqlite conectar(const std::string& caminho, int modo);
void configurar(sqlite3* c, const EstadoMotor& estado, bool somenteLeitura);

// Raises the opening errors of DBEngine::OpenDatabase. An Access file is opened read-only
// through CargaAccess.
std::shared_ptr<Sessao> abrirArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, bool exclusivo,
                                     bool somenteLeitura, const std::string& conexao);
// The key of the secrets of a file whose password is `senha` (its salt made and stored when
// the file has none yet).
Segredos segredosDoArquivo(sqlite3* c, const std::string& senha, bool somenteLeitura);
// Raises 3204 when the file exists, 3043 when it cannot be made.
std::shared_ptr<Sessao> criarArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, const std::string& conexao);

}  // namespace motor::detalhe
