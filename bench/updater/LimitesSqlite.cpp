// LimitesSqlite: raw SQLite versions of the start-up, query run and update run.
#include "bench/updater/LimitesSqlite.h"

#include <sodium.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Texto.h"
#include "bench/GrupoImplicito.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/engine/sql/Traducao.h"
#include "updater/RegrasEmbutidas.h"

namespace bench {

namespace {

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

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

void executar(sqlite3* c, const char* sql) {
    exigir(c, sqlite3_exec(c, sql, nullptr, nullptr, nullptr));
}

// The engine's settings as the program has them: its VFS (each page's checksum written and
// checked), journal mode, synchronous setting, page cache, and the collation (every text
// column of the file is declared with it).
Conexao abrir(const std::string& caminho) {
    sqlite3* bruta = nullptr;
    const int rc =
        sqlite3_open_v2(caminho.c_str(), &bruta, SQLITE_OPEN_READWRITE, motor::detalhe::vfsSomas());
    Conexao c(bruta);
    exigir(c.get(), rc);
    motor::sql::registrarFuncoes(c.get(), base::Regional::brasileiro(),
                                 [] { return base::DataSerial{}; });
    // The page cache the data layer gives the engine (dbMaxBufferSize 60000 KB).
    const std::string duravel = std::string("PRAGMA journal_mode = ") + motor::detalhe::modoJornal +
                                "; PRAGMA synchronous = " + motor::detalhe::modoSincrono +
                                "; PRAGMA cache_size = -60000";
    executar(c.get(), duravel.c_str());
    return c;
}

Instrucao preparar(sqlite3* c, const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    exigir(c, sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr));
    return Instrucao(s);
}

// The rule's products that need its code (NULL codes included), as the run selects them, with
// SQLite's substr and LIKE; with an index on NCM, a range on NCM first.
std::string consulta(const atualizador::Regra& r, bool comIndice) {
    const std::string ncm(r.ncm);
    std::string sql = "SELECT CODIGO FROM TABELA_PRO WHERE ";
    if (comIndice) {
        std::string depois = ncm;
        ++depois.back();
        sql += "NCM >= '" + ncm + "' AND NCM < '" + depois + "' AND ";
    }
    sql += "substr(NCM, 1, " + std::to_string(ncm.size()) + ") = '" + ncm +
           "' AND (CCLASSTRIB <> '" + std::string(r.cClassTrib) + "' OR CCLASSTRIB IS NULL)";
    if (!r.palavras.empty()) {
        std::string filtro;
        for (const auto& termo : base::Split(r.palavras, ","))
            filtro += (filtro.empty() ? "" : " OR ") + std::string("DESCRICAO LIKE '%") +
                      base::Trim(termo) + "%'";
        sql += " AND (" + filtro + ")";
    }
    return sql;
}

}  // namespace

Medida partidaBruta(const std::string& caminho, const std::optional<std::string>& senha) {
    const auto inicio = Relogio::now();
    Conexao c = abrir(caminho);
    if (senha) {
        Instrucao h =
            preparar(c.get(), "SELECT valor FROM MSysMotorPropriedades WHERE chave = 'senha'");
        if (sqlite3_step(h.get()) != SQLITE_ROW)
            throw std::runtime_error("o arquivo não guarda senha");
        const auto* hash = reinterpret_cast<const char*>(sqlite3_column_text(h.get(), 0));
        if (sodium_init() < 0 || crypto_pwhash_str_verify(hash, senha->data(), senha->size()) != 0)
            throw std::runtime_error("a senha não confere");
    }
    Instrucao s =
        preparar(c.get(), "SELECT NCM, COUNT(CODIGO) AS QUANTOS FROM TABELA_PRO GROUP BY NCM");
    std::vector<std::optional<std::string>> grupos;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        grupos.push_back(t ? std::optional<std::string>(t) : std::nullopt);
    }
    Medida m;
    for (const auto& r : atualizador::RegrasEmbutidas)
        for (const auto& g : grupos)
            if (g && g->compare(0, r.ncm.size(), r.ncm) == 0 && g->size() >= r.ncm.size()) {
                ++m.quantidade;
                break;
            }
    m.segundos = segundosDesde(inicio);
    return m;
}

Medida consultaBruta(const std::string& caminho, bool comIndice) {
    Conexao c = abrir(caminho);
    const auto inicio = Relogio::now();
    Medida m;
    for (const auto& r : atualizador::RegrasEmbutidas) {
        Instrucao s = preparar(c.get(), consulta(r, comIndice));
        while (sqlite3_step(s.get()) == SQLITE_ROW) {
            sqlite3_column_text(s.get(), 0);
            ++m.quantidade;
        }
    }
    m.segundos = segundosDesde(inicio);
    return m;
}

Medida varreduraBruta(const std::string& caminho) {
    Conexao c = abrir(caminho);
    const auto inicio = Relogio::now();
    Medida m;
    Instrucao s = preparar(c.get(), "SELECT CODIGO, NCM, CCLASSTRIB FROM TABELA_PRO");
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        for (int i = 0; i < 3; ++i) sqlite3_column_text(s.get(), i);
        ++m.quantidade;
    }
    m.segundos = segundosDesde(inicio);
    return m;
}

Medida atualizacaoBruta(const std::string& caminho, bool comIndice, double hoje) {
    Conexao c = abrir(caminho);
    const auto inicio = Relogio::now();
    Medida m;
    {
        GrupoImplicito grupo(c.get());
        Instrucao u = preparar(c.get(),
                               "UPDATE TABELA_PRO SET CCLASSTRIB = ?1, DATA_ATUALIZADO = ?2, "
                               "DATA_QVR = ?2, DATA_WEB = ?2 WHERE CODIGO = ?3");
        for (const auto& r : atualizador::RegrasEmbutidas) {
            grupo.vencer();
            Instrucao s = preparar(c.get(), consulta(r, comIndice));
            std::vector<std::string> codigos;
            while (sqlite3_step(s.get()) == SQLITE_ROW)
                codigos.emplace_back(
                    reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
            s.reset();
            for (const auto& codigo : codigos) {
                grupo.antes();
                sqlite3_reset(u.get());
                sqlite3_bind_text(u.get(), 1, r.cClassTrib.data(),
                                  static_cast<int>(r.cClassTrib.size()), SQLITE_STATIC);
                sqlite3_bind_double(u.get(), 2, hoje);
                sqlite3_bind_text(u.get(), 3, codigo.c_str(), -1, SQLITE_TRANSIENT);
                exigir(c.get(), sqlite3_step(u.get()));
                m.quantidade += sqlite3_changes(c.get());
                grupo.depois();
            }
        }
        grupo.gravar();
    }
    m.segundos = segundosDesde(inicio);
    return m;
}

}  // namespace bench
