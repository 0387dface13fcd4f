// Index conformity repair: an existing index that stands in the way of a queued index
// creation is replaced by it through a schema-change run, once the new one is known to fit.
#include <string>

#include "base/Valor.h"
#include "data/Camada_BaseDados.h"
#include "data/schema/InstrucoesEstrutura.h"

namespace dados {

void Camada_BaseDados::provarTrocaDeIndice(const Camada_BaseDados_Estrutura& entrada) {
    motor::Database& db = banco();
    db.BeginTrans();
    try {
        db.Execute("DROP INDEX " + entrada.Indice + " ON " + entrada.Tabela, motor::dbFailOnError);
        for (const AcaoEstrutura& acao :
             AcoesEstrutura(PassoEstrutura::CriarIndice, entrada, {0, sistema_.regional()})) {
            try {
                db.Execute(acao.texto, motor::dbFailOnError);
            } catch (const base::Erro& e) {
                // As the run does: a new primary index takes the place of the table's own.
                if (e.numero() != motor::erro::ChavePrimariaJaExiste ||
                    !pExcluirIndicePrimario(acao.texto))
                    throw;
                db.Execute(acao.texto, motor::dbFailOnError);
            }
        }
    } catch (...) {
        db.Rollback();
        throw;
    }
    db.Rollback();
}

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
            // The old index goes only when the new one can take its place: on Access the swap
            // is tried first in a transaction that is always rolled back, and its failure (a
            // key that repeats) ends the routine with the old index and the queue as they were.
            if (!eSqlServer()) provarTrocaDeIndice(entrada);
            EstruturaIndice = {};
            Est_Indice_Deletar(entrada.Tabela, entrada.Indice, true);
            EstruturaIndice.push_back(entrada);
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
