// Recordsets: opening a recordset on a table name, a query definition or an SQL text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace motor {
class Recordset;
}

namespace motor::detalhe {

class Sessao;

// Opens a pass-through query: `sql` runs on the server of `conexao` ("ODBC;...") with a
// time-out of `segundos`, and the first result set with columns becomes a read-only snapshot
// named `nome`. Raises 3219 for a definition that returns no records or a table-type request,
// odbc::ErroServidor (3146 after the server's entries, 3151 without a connection).
std::unique_ptr<Recordset> abrirPassagem(const std::shared_ptr<Sessao>& sessao,
                                         const std::string& nome, const std::string& conexao,
                                         const std::string& sql, bool retornaRegistros,
                                         int32_t segundos, int tipo);

// Opens the rows of an engine-SQL SELECT; the recordset is named `nome`.
std::unique_ptr<Recordset> abrirRecordset(const std::shared_ptr<Sessao>& sessao,
                                          const std::string& sql, const std::string& nome, int tipo,
                                          int opcoes);

// Opens `origem`: a table's name, a query definition's name, or an SQL text
// (Database::OpenRecordset).
std::unique_ptr<Recordset> abrirOrigem(const std::shared_ptr<Sessao>& sessao,
                                       const std::string& origem, int tipo, int opcoes);

}  // namespace motor::detalhe
