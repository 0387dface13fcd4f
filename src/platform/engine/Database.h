// Database: one open database file, its tables, query definitions and statements.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/QueryDef.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"

namespace motor {

namespace detalhe {
class Sessao;
}

// Made by DBEngine::OpenDatabase or CreateDatabase. It owns its TableDefs and QueryDefs (the
// references they hand out live as long as the Database object). Once closed, every object
// that came from it (recordsets included, whoever owns them) raises 3420 when used; the
// Database itself raises 3420 too, except for Close and Name.
class Database {
  public:
    ~Database();  // closes
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The path it was opened with.
    const std::string& Name() const;

    // Closes the file: the pending group of implicit transactions is committed, an explicit
    // transaction rolled back, any open recordset closed and the lock file released (removed
    // when no one else has the file open). Every committed change is in the file itself (the
    // rollback journal keeps nothing needed once a transaction has ended), so a copy of a
    // closed file is complete. Closing twice is harmless.
    void Close();

    // Runs one action statement in the engine's SQL (INSERT, UPDATE, DELETE, or DDL) as a
    // whole: on any failure nothing is changed and the engine's error is raised (3022
    // duplicate key, 3010/3376/3380/3381/3375/3372/3371/3283/3284 schema errors; when another
    // process holds the file past the busy time-out, 3218 for a data change and 3211 (the
    // table in use) for a schema change, as table definitions' changes also raise; 3065 for a
    // SELECT, 3075 for a statement it cannot read). `opcoes` takes dbFailOnError (128); every
    // statement is all-or-nothing whatever it says. Outside BeginTrans a statement that returned is
    // final for this and every later statement and reaches the disk with its group of implicit
    // transactions: within about 100 ms or 1000 statements, at DBEngine::Idle, when another
    // opening waits for the file, and at Close (docs/durabilidade.md).
    void Execute(const std::string& sql, int opcoes = 0);
    // Rows changed by the last successful Execute (0 after DDL).
    int32_t RecordsAffected() const;
    // Raises the 3027 that a write would raise, with its reason (an Access file, a read-only
    // folder), when the database was opened read-only; lets a caller refuse a job before it
    // starts writing anything of its own for it.
    void ExigirAtualizavel() const;
    // Sets what runs for each row of the local table `tabela` that a statement of this database
    // (Execute, a recordset's Update) is about to update: `acao` gets what the row holds in
    // `campos`, in their order, as a read gives them. An error `acao` raises fails the
    // statement and rolls back, with it, the transaction it runs in (the group of implicit
    // transactions, or BeginTrans's), as a failed commit does: nothing `acao` could not take
    // stays. It is what the statement raises (3265 when another program has rebuilt the table
    // meanwhile). False, and nothing set, when `tabela` is not a local table of this file (a
    // server link's rows are changed on the server). An empty `acao` removes it, as closing the
    // database does. Raises 3265 for a field `tabela` does not have.
    bool AntesDeAtualizar(const std::string& tabela, const std::vector<std::string>& campos,
                          std::function<void(const std::vector<base::Valor>&)> acao);

    // A transaction around several statements and record updates: each of them still succeeds
    // or changes nothing, and CommitTrans keeps them all, Rollback none. BeginTrans inside a
    // transaction raises 3219, CommitTrans and Rollback outside one 3034. Closing the database
    // inside a transaction rolls it back.
    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Opens `origem`: a local table's name (table-type by default), a query definition's name,
    // or an SELECT text. `tipo`: 0 for the default (table-type for a local table, dynaset
    // otherwise), dbOpenTable 1, dbOpenDynaset 2, dbOpenSnapshot 4; `opcoes` takes dbSeeChanges
    // (512). Raises 3251 for table-type on something that is not a local table, 3078 when a
    // name is neither a table nor a query definition, 3075 for SQL it cannot read. The name of
    // a server link or pass-through definition gives a read-only snapshot read from the server
    // (errors as QueryDef::OpenRecordset; 3219 for table-type); SQL text that names a server
    // link is not sent to the server and raises 3151.
    std::unique_ptr<Recordset> OpenRecordset(const std::string& origem, int tipo = 0,
                                             int opcoes = 0);

    // Stores a query definition and returns it (3012 when the name is taken, 3001 for an empty
    // name).
    QueryDef& CreateQueryDef(const std::string& nome, const std::string& sql = {});

    // Changes the file's password: `antiga` must be the current one (3031 otherwise; any text
    // for a file without a password); "" as `nova` removes the password. Only on an exclusive
    // opening (3621 otherwise).
    void NewPassword(const std::string& antiga, const std::string& nova);

    // A new table definition, not yet stored (TableDefs::Append stores it).
    std::unique_ptr<TableDef> CreateTableDef(const std::string& nome = {}, int32_t atributos = 0,
                                             const std::string& tabelaOrigem = {},
                                             const std::string& conexao = {});

    motor::TableDefs& TableDefs();
    motor::QueryDefs& QueryDefs();

    // Engine use.
    explicit Database(std::shared_ptr<detalhe::Sessao> sessao);
    detalhe::Sessao& sessao() const;

  private:
    void verificarValido() const;

    std::shared_ptr<detalhe::Sessao> sessao_;
    std::string nome_;
    std::unique_ptr<motor::TableDefs> tabelas_;
    std::unique_ptr<motor::QueryDefs> consultas_;
};

}  // namespace motor
