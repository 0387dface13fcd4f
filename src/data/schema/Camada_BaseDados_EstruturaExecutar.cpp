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

}  // namespace

// One run over the three queues, each entry's actions carried out under the run's error policy.
class Camada_BaseDados::ExecucaoEstrutura {
  public:
    ExecucaoEstrutura(Camada_BaseDados& camada, bool vMostrarErro)
        : c_(camada), mostrarErro_(vMostrarErro) {}

    // The queues of tables, fields and indexes, then the refresh of the table links; the
    // whole run again from the start when a busy database is retried.
    void executar() {
        Desfecho d = Desfecho::Recomecar;
        while (d == Desfecho::Recomecar) {
            d = percorrer(c_.EstruturaTabela, FilaEstrutura::Tabela);
            if (d == Desfecho::Seguir) d = percorrer(c_.EstruturaCampo, FilaEstrutura::Campo);
            if (d == Desfecho::Seguir) d = percorrer(c_.EstruturaIndice, FilaEstrutura::Indice);
            if (d != Desfecho::Seguir) continue;
            detalhe_ = "Atualizando os vínculos das tabelas!";
            passo_ = PassoEstrutura::CriarCampo;
            d = tentar([&] { c_.Est_Tabela_AtualizarVinculos(); });
        }
    }

  private:
    // One queue, emptied once every entry has been carried out.
    Desfecho percorrer(std::vector<Camada_BaseDados_Estrutura>& fila, FilaEstrutura qual) {
        const size_t total = fila.size();
        for (size_t i = 0; i < total; ++i) {
            erroAnotado_ = 0;
            ignorar_ = fila[i].IgnorarErro;
            const std::optional<PassoEstrutura> passo = PassoDaEntrada(qual, fila[i].TipoOperacao);
            if (!passo) continue;
            const Desfecho d = aplicarEntrada(fila[i], *passo);
            if (d != Desfecho::Seguir) return d;
        }
        fila = {};
        return Desfecho::Seguir;
    }

    // One change: its actions in order; a new table on SQL Server is linked after them.
    Desfecho aplicarEntrada(Camada_BaseDados_Estrutura& e, PassoEstrutura passo) {
        passo_ = passo;
        detalhe_ = DetalheEstrutura(passo, e);
        // A change whose statement cannot be composed has no actions: nothing older is run in
        // its place.
        std::vector<AcaoEstrutura> acoes;
        Desfecho d = tentar([&] { acoes = AcoesEstrutura(passo, e, c_.dialeto()); });
        for (size_t i = 0; d == Desfecho::Seguir && i < acoes.size(); ++i) {
            if (acoes[i].tipo == AcaoEstrutura::Tipo::Instrucao) instrucao_ = acoes[i].texto;
            d = tentar([&] { aplicar(acoes[i], e); });
        }
        if (d != Desfecho::Seguir) return d;
        e.Criado = true;
        if (passo == PassoEstrutura::CriarTabela && c_.eSqlServer() && erroAnotado_ == 0) {
            return tentar([&] { c_.Est_Tabela_Vincular(e.Tabela); });
        }
        return Desfecho::Seguir;
    }

    // One action: a statement, or a direct change of the table's definition.
    void aplicar(const AcaoEstrutura& acao, const Camada_BaseDados_Estrutura& e) {
        using Tipo = AcaoEstrutura::Tipo;
        if (acao.tipo == Tipo::Instrucao) {
            std::string sql = acao.texto;
            c_.COMANDO_Executar(sql, true, false, false, tempo::Consulta);
            return;
        }
        motor::TableDef& tabela = c_.banco().TableDefs()(e.Tabela);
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
    }

    // The run's error policy: a primary index in the way is swapped for the new one (both in
    // one transaction, so the old stays unless the new is in place); a busy database asks
    // Retry/Cancel; an error that means the change is in place, or any error of an entry with
    // IgnorarErro, is let pass; any other is reported and stops.
    Desfecho tentar(const std::function<void()>& acao) {
        try {
            try {
                acao();
            } catch (const base::Erro& e) {
                if (e.numero() != motor::erro::ChavePrimariaJaExiste) throw;
                trocarIndicePrimario(acao, e);
            }
            return Desfecho::Seguir;
        } catch (const base::Erro& e) {
            const auto [numero, descricao] = numeroEDescricao(e);
            erroAnotado_ = numero;
            if (EOcupadoEstrutura(c_.TipoBancoDados, numero)) {
                const ui::Resposta resposta = c_.mostrarRegistrando(
                    numero, {kOcupada, ui::Icone::Erro, ui::Botoes::RepetirCancelar, 1, {}});
                if (resposta == ui::Resposta::Repetir) return Desfecho::Recomecar;
            } else if (ignorar_ || ErroToleradoEstrutura(passo_, c_.TipoBancoDados, numero)) {
                return Desfecho::Seguir;
            }
            relatar(numero, descricao);
            return Desfecho::Parar;
        }
    }

    // Drops the table's primary index and runs the failed creation again, in one transaction.
    // Raises the repeated creation's error, or `original` when there is no primary index.
    void trocarIndicePrimario(const std::function<void()>& acao, const base::Erro& original) {
        motor::Database& db = c_.banco();
        db.BeginTrans();
        try {
            if (!c_.pExcluirIndicePrimario(instrucao_)) throw original;
            acao();
        } catch (...) {
            db.Rollback();
            throw;
        }
        db.CommitTrans();
    }

    // On SQL Server the server's own error heads the engine's list; a failure that did not
    // come from the engine (a field definition that cannot be mapped) leaves an older list
    // there, so the list is taken only when it ends with the raised error.
    std::pair<int32_t, std::string> numeroEDescricao(const base::Erro& e) const {
        const motor::Errors& lista = c_.motor_.Errors();
        if (c_.eSqlServer() && lista.Count() > 0 &&
            lista(lista.Count() - 1).Number() == e.numero()) {
            return {lista(0).Number(), lista(0).Description()};
        }
        return {e.numero(), e.descricao()};
    }

    void relatar(int32_t numero, const std::string& descricao) {
        c_.ErroNumero = numero;
        c_.ErroDescricao = descricao;
        c_.Erro_Tratar(mostrarErro_, kRotina, detalhe_, true, false, true, {});
    }

    Camada_BaseDados& c_;
    const bool mostrarErro_;
    PassoEstrutura passo_ = PassoEstrutura::Nenhum;
    std::string instrucao_;
    std::string detalhe_;
    bool ignorar_ = false;
    int32_t erroAnotado_ = 0;
};

void Camada_BaseDados::ESTRUTURA_Executar(bool vMostrarErro) {
    if (!BancoDados) return;
    // The outcome is read from the error fields: a run that succeeds leaves them clear.
    Erro_Limpar();
    ExecucaoEstrutura(*this, vMostrarErro).executar();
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
