// RAII handles for SQLite connections and statements, and the small helpers around them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/Valor.h"

namespace motor::detalhe {

struct FecharConexao {
    void operator()(sqlite3* c) const { sqlite3_close_v2(c); }
};
using ConexaoSqlite = std::unique_ptr<sqlite3, FecharConexao>;

struct FinalizarInstrucao {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// One prepared statement. Every failing call raises the engine's error for the SQLite result
// (errosqlite.h), so callers only see success.
class Instrucao {
  public:
    Instrucao(sqlite3* conexao, std::string_view sql);

    Instrucao& ligar(int posicao, std::string_view texto);
    // The same without SQLite's copy: `texto` must outlive the statement's next reset.
    Instrucao& ligarSemCopia(int posicao, std::string_view texto);
    Instrucao& ligar(int posicao, int64_t numero);
    Instrucao& ligar(int posicao, double numero);
    Instrucao& ligarNulo(int posicao);
    // Binds a value as SQLite stores the engine's types: Booleans as -1/0, Currency and dates
    // as their Double, Empty and Null as NULL.
    Instrucao& ligarValor(int posicao, const base::Valor& valor);

    // Steps once: true while there is a row.
    bool passo();
    // Steps to the end (for statements that return no rows).
    void executar();
    void reiniciar();

    int colunas() const { return sqlite3_column_count(stmt_.get()); }
    bool nulo(int coluna) const;
    int64_t inteiro(int coluna) const { return sqlite3_column_int64(stmt_.get(), coluna); }
    double real(int coluna) const { return sqlite3_column_double(stmt_.get(), coluna); }
    std::string texto(int coluna) const;
    sqlite3_stmt* get() const { return stmt_.get(); }

  private:
    sqlite3* conexao_;
    std::unique_ptr<sqlite3_stmt, FinalizarInstrucao> stmt_;
};

// Runs SQL text that returns no rows (one or more statements).
void executarSql(sqlite3* conexao, const std::string& sql);

// A name as a quoted SQLite identifier ("a""b").
std::string citar(std::string_view nome);
// A text as a quoted SQLite literal ('a''b').
std::string literal(std::string_view texto);

}  // namespace motor::detalhe
