// Servidores: the engine's way to the servers of linked tables and pass-through query
// definitions: one open connection per connect string, kept for later calls.
//
// How the engine uses it (one instance for the engine, living as long as it):
//
//   motor::odbc::Servidores servidores;
//   // QueryDef with Connect "ODBC;..." — OpenRecordset (ReturnsRecords True) or Execute:
//   motor::odbc::Resultado r = servidores.executar(qd.Connect(), qd.SQL(), qd.ODBCTimeout());
//   const motor::odbc::ConjuntoLinhas* linhas = r.primeiro();  // rows of the recordset
//   // Database::RecordsAffected of an Execute: r.registrosAfetados
//   // TableDef::RefreshLink / Append of a link: the source table's columns
//   std::vector<motor::odbc::Coluna> c = servidores.colunasDaTabela(td.Connect(),
//   td.SourceTableName(), 60);
//   // Opening a link: the T-SQL "SELECT * FROM [source]" through executar().
//
// Failures are motor::odbc::ErroServidor (a base::Erro): publish e.entradas() as the engine's
// Errors (the server's entries first, then 3146 or 3151) and rethrow it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/odbc/Conexao.h"
#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/Manipuladores.h"
#include "platform/engine/odbc/Resultado.h"

namespace motor::odbc {

class Servidores {
  public:
    Servidores();
    ~Servidores();
    Servidores(const Servidores&) = delete;
    Servidores& operator=(const Servidores&) = delete;

    // Runs the Transact-SQL batch `sql` on the server of `conexao` ("ODBC;" followed by what
    // goes to the driver manager unchanged; the prefix in any case), with a time-out of
    // `segundos` per statement (0: none). Connects on first use of that connect string and
    // keeps the connection open. Returns every result set and the row count of the last
    // statement. Raises ErroServidor: 3170 for a connect text without "ODBC;", 3151 when no
    // connection can be made, 3146 (after the server's entries) when the batch fails; a
    // connection that was lost (entries 3151 or 10054) is dropped, and the next call
    // connects again.
    Resultado executar(const std::string& conexao, const std::string& sql, int32_t segundos);
    // The same with values for the "?" markers of `sql` (see ParametrosLigados): what the
    // engine writes back to a linked table. On PostgreSQL `sql` must be one statement.
    Resultado executar(const std::string& conexao, const std::string& sql,
                       const std::vector<base::Valor>& parametros, int32_t segundos);

    // The columns of table `tabela` on the server of `conexao` (a linked table's
    // SourceTableName), as a result set of it would have them. Raises ErroServidor as
    // executar, with 3011 "... não encontrou o objeto ..." last when the server has no such
    // table.
    std::vector<Coluna> colunasDaTabela(const std::string& conexao, const std::string& tabela,
                                        int32_t segundos);

    // Which server the connect string reaches (connecting when needed).
    Dialeto dialeto(const std::string& conexao);

    // Closes every connection (the next call connects again).
    void fechar();
    size_t conexoesAbertas() const { return conexoes_.size(); }

  private:
    // The connection for `conexao`, opened on first use; its key is the text after "ODBC;".
    Conexao& obter(const std::string& conexao, std::string& chave);

    Ambiente ambiente_;
    std::map<std::string, std::unique_ptr<Conexao>> conexoes_;
};

}  // namespace motor::odbc
