// DiarioPelaAtualizacao: on a database file, the engine hands the run's journal each product's
// values just before its UPDATE changes them (Database::AntesDeAtualizar), so the journal reads
// nothing of its own and its lines hold exactly what each UPDATE replaced. A server's products
// are changed on the server, where the engine sees no row: there the run reads them first.
#pragma once

#include <memory>
#include <string>

#include "base/Regional.h"
#include "updater/Diario.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

class DiarioPelaAtualizacao {
  public:
    // Set on the data layer's open database for TABELA_PRO, unless it is a server's.
    DiarioPelaAtualizacao(std::unique_ptr<Diario>& diario, const base::Regional& regional);
    // Removed.
    ~DiarioPelaAtualizacao();
    DiarioPelaAtualizacao(const DiarioPelaAtualizacao&) = delete;
    DiarioPelaAtualizacao& operator=(const DiarioPelaAtualizacao&) = delete;

    // False where the engine cannot see the products' rows: the run reads them itself.
    bool ativo() const { return ativo_; }
    // The rule, and its row text, whose products the next UPDATEs change.
    void definirRegra(const RegraDaLinha& regra, const std::string& textoLinha);
    // The date the next UPDATE writes.
    void definirData(const base::Valor& data) { linha_.dataNova = data; }

  private:
    bool ativo_ = false;
    LinhaDiario linha_;  // the line of the product being changed; the rule's parts set
};

}  // namespace atualizador
