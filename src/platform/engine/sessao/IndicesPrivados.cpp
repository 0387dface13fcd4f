// IndicesPrivados: in-memory indexes of a connection over text columns the file has no index on.
#include "platform/engine/sessao/IndicesPrivados.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/apoio/Sqlite.h"

namespace motor::detalhe {

namespace {

// Keeps each private index as a table of an attached in-memory database, filled once and then
// maintained by TEMP triggers. criar asks procurar first, builds the table and triggers inside a
// savepoint, and records the name only when all of it stands. procurar drops an entry whose
// catalog version differs from the caller's.
constexpr const char* banco = "jet_privado";

std::string chaveDe(std::string_view tabela, std::string_view coluna) {
    // The null character keeps the two names apart: without it, AB with C and A with BC would
    // share a key.
    return base::UCase(std::string(tabela)) + '\0' + base::UCase(std::string(coluna));
}

// SQLite allows no triggers on a virtual table, so an index on one could not be maintained.
bool tabelaVirtual(sqlite3* db, const std::string& tabela) {
    Instrucao s(db, "SELECT sql FROM main.sqlite_schema WHERE type = 'table' AND name = ?1");
    s.ligar(1, tabela);
    return s.passo() && base::IguaisSemCaixa(base::Left(s.texto(0), 14), "CREATE VIRTUAL");
}

// The index `n` of column `c` of table `t`: the keys of the engine's order (jet_chave) of its
// values, in byte order, and their rows; and the triggers that keep it right.
std::string sqlDoIndice(const std::string& n, const std::string& t, const std::string& c) {
    // SQLite forbids a qualified table name in a trigger's INSERT or DELETE, so n stands alone
    // here and has to be unique in the connection.
    const std::string tira =
        "DELETE FROM " + n + " WHERE v = jet_chave(old." + c + ") AND r = old.rowid;";
    const std::string poe = "INSERT INTO " + n + " SELECT jet_chave(new." + c +
                            "), new.rowid WHERE new." + c + " IS NOT NULL;";
    std::string sql = "CREATE TABLE " + std::string(banco) + "." + n +
                      " (v TEXT NOT NULL, r INTEGER NOT NULL, PRIMARY KEY (v, r)) WITHOUT ROWID;";
    sql += "INSERT INTO " + std::string(banco) + "." + n + " SELECT jet_chave(" + c +
           "), rowid FROM " + t + " WHERE " + c + " IS NOT NULL ORDER BY 1, 2;";
    sql += "CREATE TEMP TRIGGER " + n + "_i AFTER INSERT ON " + t + " BEGIN " + poe + " END;";
    // The old key goes first: an update that leaves the key unchanged would otherwise collide with
    // its own row.
    sql += "CREATE TEMP TRIGGER " + n + "_a AFTER UPDATE OF " + c + " ON " + t + " BEGIN " + tira +
           poe + " END;";
    sql += "CREATE TEMP TRIGGER " + n + "_e AFTER DELETE ON " + t + " BEGIN " + tira + " END;";
    return sql;
}

}  // namespace

IndicesPrivados::IndicesPrivados(sqlite3* db) : db_(db) {
    executarSql(db_, std::string("ATTACH ':memory:' AS ") + banco);
}

const IndicesPrivados::Indice* IndicesPrivados::procurar(std::string_view tabela,
                                                         std::string_view coluna, uint64_t versao) {
    const auto it = indices_.find(chaveDe(tabela, coluna));
    if (it == indices_.end()) return nullptr;
    if (it->second.versao == versao) return &it->second;
    // Before the erase, which destroys the entry passed here by reference.
    apagar(it->second);
    indices_.erase(it);
    return nullptr;
}

void IndicesPrivados::criar(const std::string& tabela, const std::string& coluna, uint64_t versao) {
    if (procurar(tabela, coluna, versao)) return;
    // The empty name is recorded for a virtual table too, so it is not examined again under this
    // version.
    Indice novo{"", versao};
    if (!tabelaVirtual(db_, tabela)) {
        const std::string n = "jet_indice_privado_" + std::to_string(++proximo_);
        executarSql(db_, "SAVEPOINT jet_indice_privado");
        try {
            executarSql(db_, sqlDoIndice(n, "main." + citar(tabela), citar(coluna)));
        } catch (const base::Erro&) {
            // Called directly, so that a failure here cannot replace the error being raised.
            // ROLLBACK TO leaves the savepoint in place, hence the RELEASE.
            sqlite3_exec(db_, "ROLLBACK TO jet_indice_privado; RELEASE jet_indice_privado", nullptr,
                         nullptr, nullptr);
            throw;
        }
        executarSql(db_, "RELEASE jet_indice_privado");
        novo.nome = std::string(banco) + "." + n;
    }
    indices_[chaveDe(tabela, coluna)] = std::move(novo);
}

void IndicesPrivados::apagar(const Indice& i) {
    if (i.nome.empty()) return;
    // The triggers live in temp, so only the part after the dot names them.
    const std::string n = i.nome.substr(i.nome.find('.') + 1);
    executarSql(db_, "DROP TRIGGER IF EXISTS temp." + n + "_i; DROP TRIGGER IF EXISTS temp." + n +
                         "_a; DROP TRIGGER IF EXISTS temp." + n + "_e; DROP TABLE IF EXISTS " +
                         i.nome + ";");
}

}  // namespace motor::detalhe
