// Desfazer: undoing an update run from its journal, the same for the window and the console.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "platform/engine/Database.h"
#include "updater/Diario.h"

namespace atualizador {

struct ResultadoDesfazer {
    int32_t restaurados = 0;  // products that got their values from before the run back
    int32_t mantidos = 0;     // products that no longer carried a code the run gave them
};

// One product of a journal: the values it held before the run (its first line) and every code
// the run gave it (one per line: a product that two rows of one NCM changed has two).
struct ProdutoDiario {
    LinhaDiario primeira;
    std::vector<std::string> codigosDaExecucao;
};

// The journal's products, in the order of their first lines.
std::vector<ProdutoDiario> produtosDoDiario(const std::vector<LinhaDiario>& linhas);

// Gives one product its values from before the run back when it still carries one of the codes
// the run gave it; returns whether it did.
using RestaurarProduto = std::function<bool(const ProdutoDiario&)>;

// Restores each of the journal's products through `restaurar`, once. A product is judged by
// the code it carries now, so one whose last change never reached the disk (a run cut off) is
// restored too, and running the undo again after it was cut off restores the rest and leaves
// the restored ones as they are. Raises base::Erro 3001 when the journal is already undone, and
// the errors of lerDiario and of `restaurar`. The caller marks the journal once the restored
// products are kept (marcarDesfeito).
ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar);

// "CODIGO = <key> AND CCLASSTRIB IN (<the run's codes>)": the product while it carries one of
// the codes the run gave it.
std::string condicaoDoProduto(const ProdutoDiario& produto);

// Marks the journal undone by renaming it (caminhoDesfeito), so it is never applied again.
// Raises base::Erro 75 when it cannot be renamed.
void marcarDesfeito(const std::string& caminho);

// `restaurar` on a database file through the engine: one UPDATE of the product's key whose
// condition also asks for one of the run's codes. Dates are written as CVDATE of their text in
// `regional`, which must be the engine's regional settings.
RestaurarProduto restaurarNoBanco(motor::Database& banco, const base::Regional& regional);

}  // namespace atualizador
