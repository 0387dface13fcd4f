// AcoesGuardadas: the data changes of Database::Execute kept translated and prepared, by the
// shape of their text (text literals become parameters), so that a statement run again with
// other values costs what its prepared statement costs. An entry serves only the catalog
// version it was made under.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/interno/Sqlite.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

class Sessao;

class AcoesGuardadas {
  public:
    struct Guardada {
        std::vector<size_t> textosFixos;
        std::vector<std::string> valoresFixos;
        std::unique_ptr<Instrucao> preparada;
        uint64_t versao = 0;
    };

    // The kept statement for `sql` (of shape `forma`): translated, checked and prepared when
    // none is kept for the shape under the current catalog version. Nothing for DDL and for a
    // data change that names a server link (which run otherwise). Raises the statement's
    // errors (3065 for a SELECT, the link errors, the translation's and SQLite's).
    Guardada* preparar(Sessao& sessao, const sql::FormaInstrucao& forma, const std::string& sql);
    // Runs it with the text literals of `forma`, inside the caller's write transaction, and
    // returns the rows it changed.
    int32_t executar(Sessao& sessao, Guardada& g, const sql::FormaInstrucao& forma);
    void esvaziar() { guardadas_.clear(); }

  private:
    static constexpr size_t maximo = 256;
    std::unordered_map<std::string, Guardada> guardadas_;
};

}  // namespace motor::detalhe
