// ExecucaoDdl: CREATE/DROP TABLE, CREATE/DROP INDEX and ALTER TABLE on the open file.
#include "platform/engine/sessao/ExecucaoDdl.h"

#include <type_traits>

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor::detalhe {

namespace {

// Runs a parsed DDL statement on the open file. executarDdl visits the variant, and the executar
// overload for the statement's type turns its parts into catalog definitions, with campoDe for
// fields and indiceDe for constraints, and hands them to esquema, which checks and carries out the
// change. Nothing is kept between statements, and tabelaDaInstrucao only reads the statement.
DefinicaoCampo campoDe(const sql::DefinicaoCampo& d) {
    DefinicaoCampo f;
    f.nome = d.nome;
    f.tipo = static_cast<int16_t>(d.tipo);
    f.tamanho = d.tamanho;
    f.obrigatorio = d.naoNulo;
    if (d.autoIncremento) f.atributos |= atributo_campo::AutoIncremento;
    f.valorPadrao = d.padrao;
    f.padraoSqlite = d.padraoSqlite;
    // Text fields made by SQL accept the empty text.
    f.permiteVazio = true;
    return f;
}

// An unnamed constraint is named after its fields: a primary key on A and B becomes
// PrimaryKey_A_B, a unique constraint on A becomes Unico_A. descendente stays empty, which
// criarIndice fills as ascending.
DefinicaoIndice indiceDe(const sql::Restricao& r) {
    DefinicaoIndice i;
    i.primario = r.tipo == sql::Restricao::Tipo::ChavePrimaria;
    i.unico = true;
    i.campos = r.campos;
    i.nome = r.nome;
    if (i.nome.empty()) {
        i.nome = i.primario ? "PrimaryKey" : "Unico";
        for (const auto& c : r.campos) i.nome += "_" + c;
    }
    return i;
}

void executar(sqlite3* c, const sql::CriarTabela& d) {
    DefinicaoTabela t;
    t.nome = d.nome;
    for (const auto& f : d.campos) t.campos.push_back(campoDe(f));
    for (const auto& r : d.restricoes) t.indices.push_back(indiceDe(r));
    esquema::criarTabela(c, std::move(t));
}

void executar(sqlite3* c, const sql::ApagarTabela& d) {
    esquema::apagarTabela(c, d.nome);
}

void executar(sqlite3* c, const sql::CriarIndice& d) {
    DefinicaoIndice i;
    i.nome = d.nome;
    i.primario = d.primario;
    i.unico = d.unico || d.primario;
    i.obrigatorio = d.proibirNulos;
    i.ignoraNulos = d.ignorarNulos;
    // The two lists are filled together, so entry k of descendente gives the direction of key k.
    for (const auto& k : d.campos) {
        i.campos.push_back(k.nome);
        i.descendente.push_back(k.descendente);
    }
    esquema::criarIndice(c, d.tabela, std::move(i));
}

void executar(sqlite3* c, const sql::ApagarIndice& d) {
    esquema::apagarIndice(c, d.tabela, d.nome);
}

void executar(sqlite3* c, const sql::AlterarTabela& d) {
    using Acao = sql::AlterarTabela::Acao;
    switch (d.acao) {
        case Acao::AdicionarCampo:
            esquema::adicionarCampo(c, d.tabela, campoDe(d.campo));
            // The constraints come after the field because criarIndice looks up their key fields
            // in the stored table.
            for (const auto& r : d.restricoes) esquema::criarIndice(c, d.tabela, indiceDe(r));
            break;
        case Acao::ApagarCampo:
            esquema::apagarCampo(c, d.tabela, d.nome);
            break;
        case Acao::AlterarCampo: {
            DefinicaoTabela t =
                esquema::tabelaOuErro(c, d.tabela, erro::TabelaOuRestricaoNaoExiste);
            const DefinicaoCampo* atual = t.campo(d.campo.nome);
            if (atual == nullptr) throw erroMotor(erro::ItemNaoEncontrado, d.campo.nome);
            DefinicaoCampo novo = campoDe(d.campo);
            // Keeps the stored spelling, so that changing a type does not also rename the field.
            novo.nome = atual->nome;
            // A statement without a default keeps the present one. The text and its translation
            // are copied as a pair, because completar does not translate again when a translation
            // is there.
            if (novo.valorPadrao.empty()) {
                novo.valorPadrao = atual->valorPadrao;
                novo.padraoSqlite = atual->padraoSqlite;
            }
            // campoDe sets this to true, so the field's present rule has to be put back.
            novo.permiteVazio = atual->permiteVazio;
            esquema::alterarCampo(c, d.tabela, atual->nome, novo);
            break;
        }
        case Acao::AdicionarRestricao:
            for (const auto& r : d.restricoes) esquema::criarIndice(c, d.tabela, indiceDe(r));
            break;
        case Acao::ApagarRestricao: {
            DefinicaoTabela t =
                esquema::tabelaOuErro(c, d.tabela, erro::TabelaOuRestricaoNaoExiste);
            // Looked up first so that a missing constraint raises the error for constraints, not
            // the one apagarIndice raises for an index.
            if (t.indice(d.nome) == nullptr)
                throw erroMotor(erro::TabelaOuRestricaoNaoExiste, d.nome);
            esquema::apagarIndice(c, d.tabela, d.nome);
            break;
        }
    }
}

// The visit needs an overload for the variant's query type too; a query is not DDL, so it raises
// an error.
void executar(sqlite3*, const sql::ConsultaTraduzida&) {
    throw erroMotor(erro::OperacaoInvalida);
}

}  // namespace

void executarDdl(sqlite3* c, const sql::Instrucao& instrucao) {
    std::visit([&](const auto& d) { executar(c, d); }, instrucao);
}

std::string tabelaDaInstrucao(const sql::Instrucao& instrucao) {
    // A query gives its destination table and CREATE or DROP TABLE the statement's own name. For
    // index statements and ALTER TABLE, nome is something else, so tabela is read.
    return std::visit(
        [](const auto& d) -> std::string {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, sql::CriarTabela> ||
                          std::is_same_v<T, sql::ApagarTabela>)
                return d.nome;
            else if constexpr (std::is_same_v<T, sql::ConsultaTraduzida>)
                return d.tabelaDestino;
            else
                return d.tabela;
        },
        instrucao);
}

}  // namespace motor::detalhe
