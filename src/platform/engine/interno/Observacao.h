// Observacao: what runs for each row of a local table that a statement of one connection is
// about to update (Database::AntesDeAtualizar). A TEMP trigger of the connection hands the row's
// old values to a function of the same connection, so that an action's failure fails the
// statement, which SQLite then undoes by itself, and the transaction goes on.
#pragma once

#include <sqlite3.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/interno/Catalogo.h"

namespace motor::detalhe {

using AcaoAntesDeAtualizar = std::function<void(const std::vector<base::Valor>&)>;

class Observacao {
  public:
    // Watches `tabela` for `campos` (each one of its fields; 3265 otherwise).
    Observacao(sqlite3* conexao, const DefinicaoTabela& tabela,
               const std::vector<std::string>& campos, AcaoAntesDeAtualizar acao);
    ~Observacao();
    Observacao(const Observacao&) = delete;
    Observacao& operator=(const Observacao&) = delete;

    // The failure the action raised in the statement just run, taken (null when none).
    std::exception_ptr tomarFalha() { return std::exchange(falha_, nullptr); }

  private:
    static void chamar(sqlite3_context* contexto, int n, sqlite3_value** valores);

    sqlite3* conexao_;
    std::vector<int16_t> tipos_;
    AcaoAntesDeAtualizar acao_;
    std::exception_ptr falha_;
    std::vector<base::Valor> valores_;
};

}  // namespace motor::detalhe
