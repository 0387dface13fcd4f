// Servidores: the engine's way to the servers of linked tables and pass-through query
// definitions: one open connection per connect string, kept for later calls.
//
// How the engine uses it. One instance per engine (for instance in EstadoMotor), living as long
// as the engine; it connects on first use of each connect string.
//
//   // A QueryDef whose Connect starts with "ODBC;": OpenRecordset, or Execute.
//   motor::odbc::Resultado r = servidores.executar(qd.Connect(), qd.SQL(), qd.ODBCTimeout());
//   //   ReturnsRecords True: the recordset's columns and rows are *r.primeiro() (the server's
//   //   first result set with columns, as DAO opens it; none: the query gave no rows to open).
//   //   Execute: RecordsAffected = r.registrosAfetados (the last statement's row count).
//   // TableDef with Connect "ODBC;..." — Append and RefreshLink: the cached fields are
//   std::vector<motor::odbc::Coluna> c =
//       servidores.colunasDaTabela(td.Connect(), td.SourceTableName(), 60);
//   //   (3011 last in the list when the server table is gone: RefreshLink raises 3011.)
//   // Reading a link: executar(td.Connect(), "SELECT * FROM [" + source + "]", segundos);
//   // writing back an edited row: executar(connect, "UPDATE [t] SET [c] = ? WHERE [k] = ?",
//   //   {novo, chave}, segundos) — values are bound, never written into the SQL text.
//
// Failures are motor::odbc::ErroServidor (a base::Erro numbered 3146, 3151 or 3170): publish
// e.entradas() as DBEngine.Errors (each entry's numero and descricao as one motor::Error, in
// order: the server's entries first, the engine's own last) and let the error go on. Do not
// let detalhe::comRegistro replace that list with the single raised entry.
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

    // The indexes of that table (name, key columns, unique, primary), as a linked table keeps
    // them. Raises ErroServidor as executar.
    std::vector<IndiceServidor> indicesDaTabela(const std::string& conexao,
                                                const std::string& tabela, int32_t segundos);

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
