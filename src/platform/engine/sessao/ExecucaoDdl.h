// ExecucaoDdl: the schema statements the SQL reader gives, carried out on the open file.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

// Carries out one schema statement (any alternative of sql::Instrucao but a query) inside the
// caller's write transaction. Raises the engine's schema errors (Esquema.h).
void executarDdl(sqlite3* c, const sql::Instrucao& instrucao);

// The table a statement changes (its target for a data change), for the busy message.
std::string tabelaDaInstrucao(const sql::Instrucao& instrucao);

}  // namespace motor::detalhe
