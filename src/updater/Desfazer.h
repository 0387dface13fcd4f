// Desfazer: undoing an update run from its journal, the same for the window and the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Regional.h"
#include "platform/engine/Database.h"
#include "updater/Diario.h"

namespace atualizador {

struct ResultadoDesfazer {
    int32_t restaurados = 0;  // lines whose product got its old code and dates back
    int32_t mantidos = 0;     // lines whose product no longer carried the run's code
};

// Gives one product its old code and dates back when it still carries the line's new code;
// returns whether it did.
using RestaurarProduto = std::function<bool(const LinhaDiario&)>;

// Walks the journal's lines from the last to the first (a product changed twice in the run
// gets back, step by step, what it held before the first change), restoring each through
// `restaurar`. Raises base::Erro 3001 when the journal is already undone, and the errors of
// lerDiario and of `restaurar`. The caller marks the journal once the restored products are
// kept (marcarDesfeito).
ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar);

// Marks the journal undone by renaming it (caminhoDesfeito), so it is never applied again.
// Raises base::Erro 75 when it cannot be renamed.
void marcarDesfeito(const std::string& caminho);

// `restaurar` on a database file through the engine: one UPDATE of the product's key whose
// condition also asks for the line's new code. Dates are written as CVDATE of their text in
// `regional`, which must be the engine's regional settings.
RestaurarProduto restaurarNoBanco(motor::Database& banco, const base::Regional& regional);

}  // namespace atualizador
