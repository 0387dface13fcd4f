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
    int32_t restaurados = 0;    // products that got their values from before the run back
    int32_t jaRestaurados = 0;  // products that held them already (an undo cut off and repeated,
                                // or a change of the run that never reached the disk)
    int32_t mantidos = 0;       // products changed since the run (or gone), left as they are
};

// What the undo did to one product.
enum class Desfecho { Restaurado, JaRestaurado, Mantido };

// One product of a journal: the values it held before the run (its first line), every code the
// run gave it (one per line: a product that two rows of one NCM changed has two) and every date
// the run wrote in its date fields (none in a journal made before journals recorded them).
struct ProdutoDiario {
    LinhaDiario primeira;
    std::vector<std::string> codigosDaExecucao;
    std::vector<base::Valor> datasDaExecucao;
};

// The journal's products, in the order of their first lines.
std::vector<ProdutoDiario> produtosDoDiario(const std::vector<LinhaDiario>& linhas);

// Gives one product its values from before the run back when it still holds what the run wrote,
// and says what it did.
using RestaurarProduto = std::function<Desfecho(const ProdutoDiario&)>;

// Restores each of the journal's products through `restaurar`, once. A product is judged by
// what it holds now, so one whose last change never reached the disk (a run cut off) is
// restored too, and running the undo again after it was cut off restores the rest and counts
// the restored ones apart. Raises base::Erro 3001 when the journal is already undone, and the
// errors of lerDiario and of `restaurar`. The caller marks the journal once the restored
// products are kept (marcarDesfeito).
ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar);

// The condition that holds while the product holds what the run wrote: its key, one of the
// run's codes, its NCM as journaled, and (when the journal records them) one of the run's dates
// in each of its three date fields; `literalData` writes a date in the dialect at hand.
std::string condicaoDoProduto(const ProdutoDiario& produto,
                              const std::function<std::string(const base::Valor&)>& literalData);

// What an undo did to a product its UPDATE did not change: already restored when it holds
// (`atuais`, CamposDiario's values; empty when the product is gone) its code and dates from
// before the run, changed since otherwise.
Desfecho desfechoSemRestaurar(const ProdutoDiario& produto, const std::vector<base::Valor>& atuais,
                              const base::Regional& regional);

// Marks the journal undone by renaming it (caminhoDesfeito), so it is never applied again.
// Raises base::Erro 75 when it cannot be renamed.
void marcarDesfeito(const std::string& caminho);

// `restaurar` on a database file through the engine: one UPDATE of the product's key under
// condicaoDoProduto. Dates are written as CVDATE of their text in `regional`, which must be the
// engine's regional settings.
RestaurarProduto restaurarNoBanco(motor::Database& banco, const base::Regional& regional);

}  // namespace atualizador
