// Observacao: what runs for each row of a local table that a statement of one connection is
// about to update (Database::AntesDeAtualizar), from SQLite's pre-update hook, which hands over
// the row's old values as the statement changes it, at no cost to the statement itself.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Erro.h"
#include "base/Valor.h"
#include "platform/engine/sessao/Catalogo.h"

namespace motor::detalhe {

using AcaoAntesDeAtualizar = std::function<void(const std::vector<base::Valor>&)>;

class Observacao {
  public:
    // Watches `tabela`, as catalog version `versao` defines it, for `campos` (each one of its
    // fields; 3265 otherwise).
    Observacao(sqlite3* conexao, const DefinicaoTabela& tabela,
               const std::vector<std::string>& campos, AcaoAntesDeAtualizar acao, uint64_t versao);
    ~Observacao();
    Observacao(const Observacao&) = delete;
    Observacao& operator=(const Observacao&) = delete;

    // Finds the watched fields again in `tabela` (nothing: it is gone) as catalog version
    // `versao` defines it; an update of a table by that name fails until they are found again.
    void mapear(const std::optional<DefinicaoTabela>& tabela, uint64_t versao);
    const std::string& tabela() const { return tabela_; }
    uint64_t versao() const { return versao_; }

    // The failure of the action (or a row of another shape than the table had when it was set)
    // in the statement just run, taken; null when none. The hook cannot stop the statement:
    // the caller undoes it.
    std::exception_ptr tomarFalha() { return std::exchange(falha_, nullptr); }

  private:
    static void antesDaAlteracao(void* eu, sqlite3* conexao, int operacao, const char* banco,
                                 const char* tabela, sqlite3_int64, sqlite3_int64);
    void registrar(sqlite3* conexao);

    sqlite3* conexao_;
    std::string tabela_;
    std::vector<std::string> campos_;
    std::optional<base::Erro> semCampos_;  // what the last mapping did not find
    uint64_t versao_ = 0;
    int colunasTabela_ = 0;
    std::vector<int> colunas_;  // SQLite's place of each field watched
    std::vector<int16_t> tipos_;
    AcaoAntesDeAtualizar acao_;
    std::exception_ptr falha_;
    std::vector<base::Valor> valores_;
};

}  // namespace motor::detalhe
