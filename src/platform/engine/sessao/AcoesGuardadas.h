// AcoesGuardadas: the data changes of Database::Execute and the queries of recordsets kept
// translated and prepared, by the shape of their text (text literals become parameters), so that
// a statement run again with other values costs what its prepared statement costs. An entry
// serves only the catalog version it was made under, and only values whose prefix conditions
// get an index range where its own got one (sql::PrefixoIndexado). A shape run again with prefix
// conditions on columns that no index serves gets their private indexes (IndicesPrivados).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

class Sessao;

class AcoesGuardadas {
  public:
    struct Guardada {
        std::vector<sql::PrefixoIndexado> prefixos;
        std::vector<sql::ColunaSemIndice> semIndice;
        std::vector<size_t> datasDeTexto;
        std::vector<std::string> colunasDeData;
        std::unique_ptr<Instrucao> preparada;
        uint64_t versao = 0;
    };

    // The kept statement for `sql` (of shape `forma`): translated, checked and prepared when
    // none is kept for the shape under the current catalog version. Nothing for DDL and for a
    // statement that names a server link (which run otherwise). Raises the statement's errors
    // (a SELECT where a data change is wanted: 3065; the reverse: 3219; the link errors, the
    // translation's and SQLite's).
    Guardada* preparar(Sessao& sessao, const sql::FormaInstrucao& forma, const std::string& sql,
                       bool selecao = false);
    // Binds the text literals of `forma` and the index ranges they give; the statement is then
    // ready to step. The texts are not copied: `forma` must outlive the steps, up to the reset.
    // A text written as CVDATE's argument is bound as its day serial in `regional`.
    static Instrucao& ligar(Guardada& g, const sql::FormaInstrucao& forma,
                            const base::Regional& regional);
    // Runs a data change with the text literals of `forma`, inside the caller's write
    // transaction, and returns the rows it changed.
    int32_t executar(Sessao& sessao, Guardada& g, const sql::FormaInstrucao& forma);
    void esvaziar() { guardadas_.clear(); }

  private:
    static constexpr size_t maximo = 256;
    std::unordered_map<std::string, Guardada> guardadas_;
};

}  // namespace motor::detalhe
