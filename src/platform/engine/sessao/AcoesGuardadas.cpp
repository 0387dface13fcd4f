// AcoesGuardadas: translated and prepared data changes, by the shape of their text.
#include "platform/engine/sessao/AcoesGuardadas.h"

#include <optional>
#include <variant>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

namespace {

// The serial CVDATE gives a date text; the last one kept, as the function keeps it (a run writes
// the same date for every product).
double serialDoTexto(const std::string& texto, const base::Regional& regional) {
    struct Lida {
        base::Regional regional;
        std::string texto;
        double serial;
    };
    thread_local std::optional<Lida> ultima;
    if (!ultima || ultima->texto != texto || ultima->regional != regional)
        ultima = Lida{regional, texto, base::Valor(texto).data(regional).dias};
    return ultima->serial;
}

}  // namespace

AcoesGuardadas::Guardada* AcoesGuardadas::preparar(Sessao& sessao, const sql::FormaInstrucao& forma,
                                                   const std::string& sql, bool selecao) {
    Guardada* g = nullptr;
    auto it = guardadas_.find(forma.chave);
    // A private index serves only the catalog version it was made under: the other openings of
    // this process commit their pending changes first, so that the version it is checked against
    // (and a new translation's) already counts them.
    if (it == guardadas_.end() || !it->second.prefixos.empty() || !it->second.semIndice.empty())
        sessao.antesDeLer();
    if (it != guardadas_.end() && it->second.versao == sessao.versaoCatalogo()) {
        bool serve = true;
        for (const sql::PrefixoIndexado& p : it->second.prefixos)
            serve = serve &&
                    sql::faixaDoPrefixo(p, forma.textos[p.texto]).has_value() == (p.parametro != 0);
        // The shape runs again on columns no index serves: with their private indexes its next
        // translation reads only the rows of its ranges.
        if (serve && !it->second.semIndice.empty()) {
            sessao.criarIndicesPrivados(it->second.semIndice);
            serve = false;
        }
        if (serve) g = &it->second;
    }
    if (g == nullptr) {
        sql::Instrucao instrucao = sessao.traduzir(sql, true);
        auto* consulta = std::get_if<sql::ConsultaTraduzida>(&instrucao);
        if (consulta == nullptr) return nullptr;
        if (consulta->retornaLinhas && !selecao) throw erroMotor(erro::NaoEConsultaDeAcao);
        if (!consulta->retornaLinhas && selecao)
            throw erroMotor(erro::OperacaoInvalida, "A instrução não é uma consulta de seleção.");
        // The links are checked once per catalog version, as the entry lives.
        for (const auto& t : consulta->tabelas)
            if (auto conexao = sessao.conexaoDaTabela(t))
                verificarConexaoConsulta(t, sessao.segredos().abrir(*conexao));
        if (nomeiaVinculos(sessao, consulta->tabelas)) return nullptr;
        Guardada nova;
        nova.preparada = std::make_unique<Instrucao>(sessao.db(), consulta->sql);
        nova.prefixos = consulta->prefixos;
        nova.semIndice = consulta->colunasSemIndice;
        nova.datasDeTexto = consulta->datasDeTexto;
        nova.colunasDeData = consulta->colunasDeData;
        nova.versao = sessao.versaoCatalogo();
        if (guardadas_.size() >= maximo) guardadas_.clear();
        g = &(guardadas_[forma.chave] = std::move(nova));
    }
    return g;
}

Instrucao& AcoesGuardadas::ligar(Guardada& g, const sql::FormaInstrucao& forma,
                                 const base::Regional& regional) {
    Instrucao& s = *g.preparada;
    s.reiniciar();
    const int parametros = sqlite3_bind_parameter_count(s.get());
    // The texts live in `forma`, which the caller keeps until it has read the statement and
    // reset it.
    for (size_t i = 0; i < forma.textos.size() && static_cast<int>(i) < parametros; ++i)
        s.ligarSemCopia(static_cast<int>(i) + 1, forma.textos[i]);
    for (size_t k : g.datasDeTexto)
        s.ligar(static_cast<int>(k), serialDoTexto(forma.textos[k - 1], regional));
    for (const sql::PrefixoIndexado& p : g.prefixos) {
        if (p.parametro == 0) continue;
        const auto faixa = sql::faixaDoPrefixo(p, forma.textos[p.texto]);
        s.ligar(p.parametro, faixa->de);
        s.ligar(p.parametro + 1, faixa->ate);
    }
    return s;
}

int32_t AcoesGuardadas::executar(Sessao& sessao, Guardada& g, const sql::FormaInstrucao& forma) {
    Instrucao& s = ligar(g, forma, sessao.regional());
    s.executar();
    const int32_t afetadas = sqlite3_changes(sessao.db());
    s.reiniciar();
    return afetadas;
}

}  // namespace motor::detalhe
