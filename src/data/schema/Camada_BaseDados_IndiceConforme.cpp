// Index conformity repair: an existing index that stands in the way of a queued index
// creation is removed through a schema-change run.
#include <string>

#include "base/Valor.h"
#include "data/Camada_BaseDados.h"

namespace dados {

void Camada_BaseDados::Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(
    std::string& vMensagem) {
    std::string motivos;
    try {
        const base::Regional& r = sistema_.regional();
        const size_t total = EstruturaIndice.size();
        for (size_t i = 0; i < total; ++i) {
            // A copy: the queue is replaced below.
            const Camada_BaseDados_Estrutura entrada = EstruturaIndice[i];
            if (entrada.TipoOperacao != 0) continue;
            const bool primario = entrada.Primario;
            const bool unico = entrada.Unico;
            const bool ignoraNulos = false;
            if (Func_Tabela_tem_este_Indice(entrada.Tabela, entrada.Indice, motivos, primario,
                                            unico, ignoraNulos)) {
                continue;
            }
            EstruturaIndice = {};
            Est_Indice_Deletar(entrada.Tabela, entrada.Indice, true);
            ESTRUTURA_Executar(false);
            vMensagem = "Deletar Índice não conforme. (" + entrada.Tabela + "." + entrada.Indice +
                        ") - {Unique: " + base::Valor(unico).texto(r) +
                        "; Primario: " + base::Valor(primario).texto(r) +
                        "; IgnoreNulls: " + base::Valor(ignoraNulos).texto(r) + "} => " + motivos;
            // The entries that followed went with the old queue: the walk ends here.
            return;
        }
    } catch (const base::Erro& e) {
        mostrarErroRotina(
            e, "Camada_BaseDados.Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar");
    }
}

}  // namespace dados
