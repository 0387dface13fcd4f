// LimitesSqlite: raw SQLite versions of the window's start-up, query run and update run, as lower
// bounds for the benchmark: the engine's journal mode, synchronous setting and grouping of
// implicit transactions, SQLite's own functions in the queries.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct Medida {
    double segundos = 0;
    long quantidade = 0;      // rules pre-checked, products found or products changed
    double consultas = 0;     // update run: the part spent in the rule queries
    double atualizacoes = 0;  // and in the UPDATEs
};

// The start-up's grouped query, walked once per rule as the window walks it. With `senha`, the
// opening first verifies it against the file's stored password hash with libsodium, as an
// engine that keeps the password as a safe verifier must; raises when it does not match.
Medida partidaBruta(const std::string& caminho, const std::optional<std::string>& senha);
// The same 319 queries, every row read; `comIndice`: the file has an index on NCM, which the
// queries then use through a range on NCM.
Medida consultaBruta(const std::string& caminho, bool comIndice);
// One read of every product's CODIGO, NCM and CCLASSTRIB: what a query run costs at the least
// on a file without an index on NCM, whatever index the engine keeps for itself.
Medida varreduraBruta(const std::string& caminho);
// Per rule its query, then one prepared UPDATE per product found.
Medida atualizacaoBruta(const std::string& caminho, bool comIndice, double hoje);

}  // namespace bench
