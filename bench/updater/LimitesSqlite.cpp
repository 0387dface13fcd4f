// LimitesSqlite: raw SQLite versions of the update run, as lower bounds for the benchmark.
#include "bench/updater/LimitesSqlite.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Texto.h"
#include "platform/engine/interno/Abertura.h"
#include "platform/engine/sql/Traducao.h"
#include "updater/RegrasEmbutidas.h"

namespace bench {

namespace {

struct FecharConexao {
    void operator()(sqlite3* c) const { sqlite3_close(c); }
};
struct FinalizarInstrucao {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Conexao = std::unique_ptr<sqlite3, FecharConexao>;
using Instrucao = std::unique_ptr<sqlite3_stmt, FinalizarInstrucao>;

void exigir(sqlite3* c, int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(c));
}

// The engine's settings: its journal mode and synchronous setting, collation and functions.
Conexao abrir(const std::string& caminho) {
    sqlite3* bruta = nullptr;
    const int rc = sqlite3_open_v2(caminho.c_str(), &bruta, SQLITE_OPEN_READWRITE, nullptr);
    Conexao c(bruta);
    exigir(c.get(), rc);
    motor::sql::registrarFuncoes(c.get(), base::Regional::brasileiro(),
                                 [] { return base::DataSerial{}; });
    const std::string duravel = std::string("PRAGMA journal_mode = ") + motor::detalhe::modoJornal +
                                "; PRAGMA synchronous = " + motor::detalhe::modoSincrono;
    exigir(c.get(), sqlite3_exec(c.get(), duravel.c_str(), nullptr, nullptr, nullptr));
    return c;
}

Instrucao preparar(sqlite3* c, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    exigir(c, sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr));
    return Instrucao(s);
}

// The rule's products that need its code, as the run selects them.
std::string condicao(const atualizador::Regra& r) {
    std::string sql = "substr(NCM, 1, 8) = '" + std::string(r.ncm) + "' AND (CCLASSTRIB <> '" +
                      std::string(r.cClassTrib) + "' OR CCLASSTRIB IS NULL)";
    if (!r.palavras.empty()) {
        std::string filtro;
        for (const auto& termo : base::Split(r.palavras, ","))
            filtro += (filtro.empty() ? "" : " OR ") + std::string("DESCRICAO LIKE '%") +
                      base::Trim(termo) + "%'";
        sql += " AND (" + filtro + ")";
    }
    return sql;
}

const char* const Atribuicoes =
    "UPDATE TABELA_PRO SET CCLASSTRIB = ?1, DATA_ATUALIZADO = ?2, DATA_QVR = ?2, DATA_WEB = ?2 ";

}  // namespace

long atualizarPorRegra(const std::string& caminho, double hoje) {
    Conexao c = abrir(caminho);
    long total = 0;
    for (const auto& r : atualizador::RegrasEmbutidas) {
        Instrucao u = preparar(c.get(), std::string(Atribuicoes) + "WHERE " + condicao(r));
        sqlite3_bind_text(u.get(), 1, r.cClassTrib.data(), static_cast<int>(r.cClassTrib.size()),
                          SQLITE_STATIC);
        sqlite3_bind_double(u.get(), 2, hoje);
        exigir(c.get(), sqlite3_step(u.get()));
        total += sqlite3_changes(c.get());
    }
    return total;
}

long atualizarPorProduto(const std::string& caminho, double hoje) {
    Conexao c = abrir(caminho);
    Instrucao u = preparar(c.get(), std::string(Atribuicoes) + "WHERE CODIGO = ?3");
    long total = 0;
    for (const auto& r : atualizador::RegrasEmbutidas) {
        Instrucao s = preparar(c.get(), "SELECT CODIGO FROM TABELA_PRO WHERE " + condicao(r));
        std::vector<std::string> codigos;
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            codigos.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        for (const auto& codigo : codigos) {
            sqlite3_reset(u.get());
            sqlite3_bind_text(u.get(), 1, r.cClassTrib.data(),
                              static_cast<int>(r.cClassTrib.size()), SQLITE_STATIC);
            sqlite3_bind_double(u.get(), 2, hoje);
            sqlite3_bind_text(u.get(), 3, codigo.c_str(), -1, SQLITE_TRANSIENT);
            exigir(c.get(), sqlite3_step(u.get()));
            total += sqlite3_changes(c.get());
        }
    }
    return total;
}

}  // namespace bench
