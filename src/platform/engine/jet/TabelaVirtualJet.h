// TabelaVirtualJet: the tables of a Jet file served to SQLite as virtual tables (module
// "jet"): rows read page by page as a statement walks them, a row found by its rowid (its
// page and its number on the page) without a walk. The tables only answer reads.
#pragma once

#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/engine/jet/ArquivoJet.h"

namespace motor::detalhe::jet {

// Registers the module over `arquivo` on `c`. A table is then made with
// `CREATE VIRTUAL TABLE nome USING jet(i)`, `i` its position in arquivo->tabelas().
void registrarModuloJet(sqlite3* c, const std::shared_ptr<ArquivoJet>& arquivo);

// The statement that serves table `i` of the file as `nome` (in schema `esquema`).
std::string criacaoTabelaJet(const std::string& esquema, const std::string& nome, size_t i);

}  // namespace motor::detalhe::jet
