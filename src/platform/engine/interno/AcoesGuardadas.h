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
    // Runs `sql` when it is a data change (INSERT, UPDATE, DELETE) and returns the rows it
    // changed; nothing, having run nothing, for any other statement. Raises the statement's
    // errors (3065 for a SELECT, the link errors, the translation's and SQLite's). Runs inside
    // the caller's write transaction.
    std::optional<int32_t> executar(Sessao& sessao, const std::string& sql);
    void esvaziar() { guardadas_.clear(); }

  private:
    struct Guardada {
        std::vector<size_t> textosFixos;
        std::vector<std::string> valoresFixos;
        std::unique_ptr<Instrucao> preparada;
        uint64_t versao = 0;
    };
    static constexpr size_t maximo = 256;
    std::unordered_map<std::string, Guardada> guardadas_;
};

}  // namespace motor::detalhe
