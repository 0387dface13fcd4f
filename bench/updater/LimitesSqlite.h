// LimitesSqlite: the two lower bounds of an update run, measured on raw SQLite with the engine's
// durability settings: one set-based UPDATE per rule, and a loop of prepared per-product UPDATEs.
#pragma once

#include <string>

namespace bench {

// Runs every built-in rule on the file at `caminho` and returns the rows changed.
long atualizarPorRegra(const std::string& caminho, double hoje);
long atualizarPorProduto(const std::string& caminho, double hoje);

}  // namespace bench
