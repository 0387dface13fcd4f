// RotinasJanela: focus and progress-step routines.
#include "common/RotinasJanela.h"

#include "base/Erro.h"

namespace comum {

void DefinirFoco(ui::Controle& vControle) {
    if (vControle.habilitado() && vControle.visivel()) vControle.focar();
}

void AvancarProgresso(os::Sistema& sistema, ui::BarraProgresso& pgbProcesso) {
    sistema.processarEventos();
    try {
        pgbProcesso.definirValor(pgbProcesso.valor() + 1);
    } catch (const base::Erro&) {
        // A bar already at its maximum stays there.
    }
}

}  // namespace comum
