// BancoDeTeste: an in-memory SQLite connection with the engine's functions registered, and
// helpers that run translated Access SQL on it.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "NomeCaso.h"
#include "base/Erro.h"
#include "base/Regional.h"

namespace motor::sql::teste {

// The fixed clock of the tests: 18/12/2026 10:20:30.
inline constexpr double agoraDosTestes = 46374.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0;

class BancoDeTeste {
  public:
    BancoDeTeste();

    // Runs SQLite SQL that returns nothing; a failure fails the test's assertion helper by
    // throwing base::Erro (the function's own, or 0 with SQLite's message).
    void executar(std::string_view sqlite);
    // Runs one Access statement through the translator; returns the rows changed.
    int executarAccess(std::string_view access);
    // Rows of an Access SELECT, each cell as texto() writes it, joined by "|".
    std::vector<std::string> linhas(std::string_view access);
    // The value of one Access expression, as texto() writes it.
    std::string avaliar(std::string_view expressaoAccess);
    // SQLite's plan for SQLite SQL, its details joined by "; ".
    std::string plano(std::string_view sqlite);

    // A value as the tests write it: Nulo; an integer in digits; a real with a point
    // (46374.0, 0.5); a text in apostrophes.
    static std::string texto(sqlite3_stmt* st, int coluna);

    sqlite3* conexao() const { return db_.get(); }

  private:
    struct Fechar {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::vector<std::vector<std::string>> consultar(std::string_view sqlite);
    std::unique_ptr<sqlite3, Fechar> db_;
};

// One row of an expression table: an Access expression and the value it gives, as
// BancoDeTeste::texto writes it. GoogleTest names a failing row by its expression.
struct Caso {
    const char* expressao;
    const char* esperado;
};
inline void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.expressao;
}

// The case's name: its expression in letters, digits and underscores, and its index.
inline std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& info) {
    return ::teste::nomeCaso(info.param.expressao, info.index);
}

// A products table like the one the program works on, with the collation on its texts.
void criarTabelaProdutos(BancoDeTeste& banco);

}  // namespace motor::sql::teste
