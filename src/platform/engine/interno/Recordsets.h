// Recordsets: opening a recordset on a table name, a query definition or an SQL text.
#pragma once

#include <memory>
#include <string>

namespace motor {
class Recordset;
}

namespace motor::detalhe {

class Sessao;

// Raises 3151 for a server connect text ("ODBC;..."), 3170 for another non-empty one.
void verificarConexaoConsulta(const std::string& nome, const std::string& conexao);

// Opens the rows of an engine-SQL SELECT; the recordset is named `nome`.
std::unique_ptr<Recordset> abrirRecordset(const std::shared_ptr<Sessao>& sessao,
                                          const std::string& sql, const std::string& nome, int tipo,
                                          int opcoes);

// Opens `origem`: a table's name, a query definition's name, or an SQL text
// (Database::OpenRecordset).
std::unique_ptr<Recordset> abrirOrigem(const std::shared_ptr<Sessao>& sessao,
                                       const std::string& origem, int tipo, int opcoes);

}  // namespace motor::detalhe
