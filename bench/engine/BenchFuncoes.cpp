// bench_motor funcoes: the engine's LEFT and its JET comparison, the two that every rule query
// evaluates on every product of a file without an index on NCM, beside SQLite's own substr and
// comparisons on the same rows in the same run, in alternating blocks.
#include "bench/engine/BenchFuncoes.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "platform/engine/sql/Traducao.h"

namespace bench {

namespace {

using Conexao = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;

void executar(sqlite3* c, const std::string& sql) {
    if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(c));
}

// The rows in memory (no disk in the figures): NCMs of ten digits and codes of six.
Conexao abrir(int linhas) {
    sqlite3* bruta = nullptr;
    if (sqlite3_open(":memory:", &bruta) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Conexao c(bruta, sqlite3_close_v2);
    motor::sql::registrarFuncoes(bruta, base::Regional::brasileiro(),
                                 [] { return base::DataSerial{46374}; });
    executar(bruta, "CREATE TABLE T (NCM TEXT, C TEXT)");
    executar(bruta, "BEGIN");
    for (int i = 0; i < linhas; ++i)
        executar(bruta, "INSERT INTO T VALUES ('" + std::to_string(1000000000 + i * 7919 % 900000) +
                            "', '" + std::to_string(100000 + i % 12) + "')");
    executar(bruta, "COMMIT");
    return c;
}

// Seconds of one run of `sql` (a count over the table); its count in `contagem`.
double rodar(sqlite3* c, const std::string& sql, long& contagem) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(c, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(sql + ": " + sqlite3_errmsg(c));
    const auto inicio = std::chrono::steady_clock::now();
    if (sqlite3_step(s) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(c));
    contagem = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Par {
    const char* nome;
    std::string motor;
    std::string sqlite;
};

}  // namespace

int medirFuncoes(int linhas, int rodadas) {
    Conexao c = abrir(linhas);
    const std::string contar = "SELECT count(*) FROM T WHERE ";
    const Par pares[] = {
        {"LEFT / substr", contar + "jet_left(NCM, 8) = '10000791'",
         contar + "substr(NCM, 1, 8) = '10000791'"},
        {"JET / BINARY", contar + "C <> '100003' COLLATE JET", contar + "C <> '100003'"},
        {"JET / NOCASE", contar + "C <> '100003' COLLATE JET",
         contar + "C <> '100003' COLLATE NOCASE"},
    };
    std::printf("%d linhas em memória, %d rodada(s); segundos por varredura\n", linhas, rodadas);
    std::printf("  %-16s %9s %9s   %9s %9s   %6s\n", "", "mín", "mediana", "SQLite", "mediana",
                "razão");
    for (const Par& p : pares) {
        std::vector<double> nosso, deles;
        for (int r = 0; r < rodadas; ++r) {
            long a = 0;
            long b = 0;
            // The order turns with the round, so that the machine's drift falls on both.
            if (r % 2 == 0) {
                nosso.push_back(rodar(c.get(), p.motor, a));
                deles.push_back(rodar(c.get(), p.sqlite, b));
            } else {
                deles.push_back(rodar(c.get(), p.sqlite, b));
                nosso.push_back(rodar(c.get(), p.motor, a));
            }
            if (a != b) throw std::runtime_error(std::string(p.nome) + ": contagens diferentes");
        }
        std::printf("  %-16s %9.4f %9.4f   %9.4f %9.4f   %6.2f\n", p.nome,
                    *std::min_element(nosso.begin(), nosso.end()), mediana(nosso),
                    *std::min_element(deles.begin(), deles.end()), mediana(deles),
                    mediana(nosso) / mediana(deles));
    }
    return 0;
}

}  // namespace bench
