// IndicesPrivados: indexes a connection keeps in memory for itself, of text columns that no index
// of the file begins with, so that the same prefix condition run again and again on such a column
// (the rule queries on the NCM of a file without an index on it) reads the rows of its range
// instead of the whole table. Each is a table of an attached in-memory database (the keys of the
// column's values in the engine's order, sql::chaveDeOrdem, and the rows' rowids, in byte order
// so that building it compares no text through the collation), filled by one read of the table and
// kept right by TEMP triggers as this connection changes the table. It serves only the catalog
// version it was made under: a commit by another connection moves that version, and the index is
// then dropped.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace motor::detalhe {

class IndicesPrivados {
  public:
    struct Indice {
        std::string nome;  // SQL, qualified; empty: the table gets none (a virtual table)
        uint64_t versao = 0;
    };

    // Attaches the in-memory database the indexes live in.
    explicit IndicesPrivados(sqlite3* db);

    // The index of `coluna` of `tabela` made under catalog version `versao`; null when there is
    // none (one made under another version is dropped then).
    const Indice* procurar(std::string_view tabela, std::string_view coluna, uint64_t versao);
    // Makes the index of `coluna` of the local table `tabela` under `versao`, unless one serves
    // it already. All or nothing; raises SQLite's failure.
    void criar(const std::string& tabela, const std::string& coluna, uint64_t versao);

  private:
    void apagar(const Indice& i);

    sqlite3* db_;
    std::map<std::string, Indice, std::less<>> indices_;
    int proximo_ = 0;
};

}  // namespace motor::detalhe
