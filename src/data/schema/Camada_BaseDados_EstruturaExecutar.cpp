// Schema-change run: ESTRUTURA_Executar walks the three queues, carries out each change's
// actions under the run's error policy, then refreshes the table links; and the repair that
// drops a table's primary index so that a new one can take its place.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/schema/InstrucoesEstrutura.h"

namespace dados {

namespace {

constexpr const char* kRotina = "Camada_BaseDados.ESTRUTURA_Executar";
constexpr const char* kOcupada =
    "As modificações na base de dados não puderam ser efetuadas pois a base de dados está "
    "ocupada!\r\n\r\nGostaria de tentar fazer a operação novamente?";

// How an action, an entry or a walk ended.
enum class Desfecho { Seguir, Recomecar, Parar };

// The run's working state; none of it outlives the run.
struct EstadoExecucao {
    PassoEstrutura passo = PassoEstrutura::Nenhum;
    std::string sInstrucao;
    std::string sDetalhe;
    bool ignorar = false;
    int32_t erroAnotado = 0;
};

}  // namespace

void Camada_BaseDados::ESTRUTURA_Executar(bool vMostrarErro) {
    if (!BancoDados) return;
    // The outcome is read from the error fields: a run that succeeds leaves them clear.
    Erro_Limpar();
    EstadoExecucao estado;
    const base::Regional& regional = sistema_.regional();

    // On SQL Server the server's own error heads the engine's list; a failure that did not
    // come from the engine (a field definition that cannot be mapped) leaves an older list
    // there, so the list is taken only when it ends with the raised error.
    auto numeroEDescricao = [&](const base::Erro& e) -> std::pair<int32_t, std::string> {
        const motor::Errors& lista = motor_.Errors();
        if (eSqlServer() && lista.Count() > 0 && lista(lista.Count() - 1).Number() == e.numero()) {
            return {lista(0).Number(), lista(0).Description()};
        }
        return {e.numero(), e.descricao()};
    };
    auto relatar = [&](int32_t numero, const std::string& descricao) {
        ErroNumero = numero;
        ErroDescricao = descricao;
        Erro_Tratar(vMostrarErro, kRotina, estado.sDetalhe, true, false, true, {});
    };
    std::function<Desfecho(const std::function<void()>&)> executar =
        [&](const std::function<void()>& acao) -> Desfecho {
        try {
            acao();
            return Desfecho::Seguir;
        } catch (const base::Erro& e) {
            const auto [numero, descricao] = numeroEDescricao(e);
            estado.erroAnotado = numero;
            if (e.numero() == motor::erro::ChavePrimariaJaExiste &&
                pExcluirIndicePrimario(estado.sInstrucao)) {
                return executar(acao);
            }
            if (EOcupadoEstrutura(TipoBancoDados, numero)) {
                const ui::Resposta resposta =
                    caixa_.mostrar({kOcupada, ui::Icone::Erro, ui::Botoes::RepetirCancelar, 1, {}});
                if (resposta == ui::Resposta::Repetir) return Desfecho::Recomecar;
            } else if (estado.ignorar ||
                       ErroToleradoEstrutura(estado.passo, TipoBancoDados, numero)) {
                return Desfecho::Seguir;
            }
            relatar(numero, descricao);
            return Desfecho::Parar;
        }
    };
    auto aplicar = [&](const AcaoEstrutura& acao, const Camada_BaseDados_Estrutura& e) {
        using Tipo = AcaoEstrutura::Tipo;
        if (acao.tipo == Tipo::Instrucao) {
            std::string sql = acao.texto;
            COMANDO_Executar(sql, true, false, false, tempo::Consulta);
            return;
        }
        motor::TableDef& tabela = banco().TableDefs()(e.Tabela);
        switch (acao.tipo) {
            case Tipo::RenomearTabela:
                tabela.Name(acao.texto);
                break;
            case Tipo::RenomearCampo:
                tabela.Fields()(e.Campo).Name(acao.texto);
                break;
            case Tipo::RenomearIndice:
                tabela.Indexes()(e.Indice).Name(acao.texto);
                break;
            case Tipo::DefinirValorPadrao:
                tabela.Fields()(e.Campo).DefaultValue(acao.texto);
                break;
            case Tipo::Instrucao:
                break;
        }
    };
    auto carregarEntrada = [&](Camada_BaseDados_Estrutura& e, PassoEstrutura passo) {
        estado.passo = passo;
        estado.sDetalhe = DetalheEstrutura(passo, e);
        // A change whose statement cannot be composed has no actions: nothing older is run
        // in its place.
        std::vector<AcaoEstrutura> acoes;
        Desfecho d = executar([&] { acoes = AcoesEstrutura(passo, e, TipoBancoDados, regional); });
        for (size_t i = 0; d == Desfecho::Seguir && i < acoes.size(); ++i) {
            if (acoes[i].tipo == AcaoEstrutura::Tipo::Instrucao) estado.sInstrucao = acoes[i].texto;
            d = executar([&] { aplicar(acoes[i], e); });
        }
        if (d != Desfecho::Seguir) return d;
        e.Criado = true;
        if (passo == PassoEstrutura::CriarTabela && eSqlServer() && estado.erroAnotado == 0) {
            return executar([&] { Est_Tabela_Vincular(e.Tabela); });
        }
        return Desfecho::Seguir;
    };
    auto percorrer = [&](std::vector<Camada_BaseDados_Estrutura>& fila, FilaEstrutura qual) {
        const size_t total = fila.size();
        for (size_t i = 0; i < total; ++i) {
            estado.erroAnotado = 0;
            estado.ignorar = fila[i].IgnorarErro;
            const std::optional<PassoEstrutura> passo = PassoDaEntrada(qual, fila[i].TipoOperacao);
            if (!passo) continue;
            const Desfecho d = carregarEntrada(fila[i], *passo);
            if (d != Desfecho::Seguir) return d;
        }
        fila = {};
        return Desfecho::Seguir;
    };

    Desfecho d = Desfecho::Recomecar;
    while (d == Desfecho::Recomecar) {
        d = percorrer(EstruturaTabela, FilaEstrutura::Tabela);
        if (d == Desfecho::Seguir) d = percorrer(EstruturaCampo, FilaEstrutura::Campo);
        if (d == Desfecho::Seguir) d = percorrer(EstruturaIndice, FilaEstrutura::Indice);
        if (d != Desfecho::Seguir) continue;
        estado.sDetalhe = "Atualizando os vínculos das tabelas!";
        estado.passo = PassoEstrutura::CriarCampo;
        d = executar([&] { Est_Tabela_AtualizarVinculos(); });
    }
}

bool Camada_BaseDados::pExcluirIndicePrimario(const std::string& vInstrucao) {
    try {
        const int32_t on = base::InStr(vInstrucao, " ON ");
        if (on == 0) return false;
        const std::string resto = base::Mid(vInstrucao, on + 4);
        const int32_t branco = base::InStr(resto, " ");
        if (branco == 0) return false;
        const std::string tabela = base::Left(resto, branco - 1);
        std::string primario;
        for (const auto& indice : banco().TableDefs()(tabela).Indexes()) {
            if (indice->Primary()) {
                primario = indice->Name();
                break;
            }
        }
        if (primario.empty()) return false;
        banco().Execute("DROP INDEX " + primario + " ON " + tabela, motor::dbFailOnError);
        return true;
    } catch (const base::Erro&) {
        return false;
    }
}

}  // namespace dados
