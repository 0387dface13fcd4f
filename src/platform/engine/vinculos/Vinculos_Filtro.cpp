// FiltroVinculo: the part of a statement's WHERE that the server can apply while a link is read,
// so that a lookup by key copies a few rows instead of the whole table.
#include <optional>

#include "base/Texto.h"
#include "platform/engine/odbc/tsql/Traducao.h"
#include "platform/engine/sql/Lexico.h"
#include "platform/engine/tipos/TiposCampo.h"
#include "platform/engine/vinculos/Remoto.h"
#include "platform/engine/vinculos/Vinculos.h"

namespace motor::detalhe {

namespace {

using sql::TipoToken;
using sql::Token;

bool numerico(int16_t tipo) {
    switch (static_cast<TipoCampo>(tipo)) {
        case TipoCampo::Byte:
        case TipoCampo::Inteiro:
        case TipoCampo::Longo:
        case TipoCampo::InteiroGrande:
        case TipoCampo::Moeda:
        case TipoCampo::Simples:
        case TipoCampo::Duplo:
        case TipoCampo::Decimal:
            return true;
        default:
            return false;
    }
}

bool texto(int16_t tipo) {
    return tipo == static_cast<int16_t>(TipoCampo::Texto) ||
           tipo == static_cast<int16_t>(TipoCampo::Memo);
}

// One condition of tokens [a, b): [T.]field = literal, literal = [T.]field, [T.]field IS NULL,
// written for the server; none for anything else.
std::optional<std::string> condicao(const std::vector<Token>& t, size_t a, size_t b,
                                    const Vinculo& v) {
    auto campo = [&](size_t& i) -> const DefinicaoCampo* {
        if (i >= b || (t[i].tipo != TipoToken::Nome && t[i].tipo != TipoToken::NomeColchete) ||
            t[i].reservada)
            return nullptr;
        if (i + 2 < b && t[i + 1].tipo == TipoToken::Simbolo && t[i + 1].texto == ".") i += 2;
        return v.def.campo(t[i++].texto);
    };
    auto valor = [&](size_t& i, const DefinicaoCampo& f) -> std::optional<std::string> {
        bool menos = i < b && t[i].tipo == TipoToken::Simbolo && t[i].texto == "-";
        if (menos) ++i;
        if (i >= b) return std::nullopt;
        if (t[i].tipo == TipoToken::Numero && numerico(f.tipo))
            return (menos ? "-" : "") + t[i++].texto;
        if (t[i].tipo == TipoToken::Texto && !menos && texto(f.tipo))
            return odbc::literal(t[i++].texto);
        return std::nullopt;
    };
    auto igual = [&](size_t i) {
        return i < b && t[i].tipo == TipoToken::Simbolo && t[i].texto == "=";
    };
    size_t i = a;
    if (const DefinicaoCampo* f = campo(i)) {
        if (i + 2 == b && sql::ePalavra(t[i], "IS") && sql::ePalavra(t[i + 1], "NULL"))
            return colchetes(f->nome) + " IS NULL";
        if (!igual(i)) return std::nullopt;
        ++i;
        auto x = valor(i, *f);
        if (x && i == b) return colchetes(f->nome) + " = " + *x;
        return std::nullopt;
    }
    // literal = field
    size_t j = a;
    while (j < b && !igual(j)) ++j;
    if (j >= b) return std::nullopt;
    size_t k = j + 1;
    const DefinicaoCampo* f = campo(k);
    if (f == nullptr || k != b) return std::nullopt;
    size_t l = a;
    auto x = valor(l, *f);
    if (x && l == j) return colchetes(f->nome) + " = " + *x;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> filtroDoServidor(std::string_view sqlAccess, const Vinculo& v) {
    std::vector<Token> t;
    int nivel = 0;
    try {
        t = sql::separarTokens(sqlAccess);
    } catch (const base::Erro&) {
        return std::nullopt;
    }
    // One table read once: a sub-query, a join, a second table or a UNION would read the link
    // again, and those rows must not be narrowed by this WHERE.
    int selecoes = 0;
    int nivelFrom = -1;
    nivel = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == "(") ++nivel;
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == ")") --nivel;
        if (sql::ePalavra(t[i], "SELECT")) ++selecoes;
        if (sql::ePalavra(t[i], "JOIN") || sql::ePalavra(t[i], "UNION") || selecoes > 1)
            return std::nullopt;
        if (sql::ePalavra(t[i], "FROM")) nivelFrom = nivel;
        if (sql::ePalavra(t[i], "WHERE")) nivelFrom = -1;
        if (nivelFrom == nivel && t[i].tipo == TipoToken::Simbolo && t[i].texto == ",")
            return std::nullopt;
    }
    // The WHERE of the statement up to ORDER BY, GROUP BY or the end.
    size_t onde = t.size();
    size_t fim = t.size() - 1;
    nivel = 0;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == "(") ++nivel;
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == ")") --nivel;
        if (nivel != 0) continue;
        if (sql::ePalavra(t[i], "WHERE")) onde = i + 1;
        bool corte = sql::ePalavra(t[i], "ORDER") || sql::ePalavra(t[i], "GROUP") ||
                     sql::ePalavra(t[i], "HAVING") || sql::ePalavra(t[i], "UNION") ||
                     (t[i].tipo == TipoToken::Simbolo && t[i].texto == ";");
        if (corte && onde < t.size() && i >= onde) {
            fim = i;
            break;
        }
    }
    if (onde >= fim) return std::nullopt;
    // Only a chain of ANDs: the conditions the server can take narrow the rows, the engine
    // still applies the whole WHERE to what comes back.
    std::vector<std::pair<size_t, size_t>> partes;
    size_t inicio = onde;
    nivel = 0;
    for (size_t i = onde; i < fim; ++i) {
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == "(") ++nivel;
        if (t[i].tipo == TipoToken::Simbolo && t[i].texto == ")") --nivel;
        if (nivel != 0) continue;
        if (sql::ePalavra(t[i], "OR") || sql::ePalavra(t[i], "BETWEEN")) return std::nullopt;
        if (sql::ePalavra(t[i], "AND")) {
            partes.emplace_back(inicio, i);
            inicio = i + 1;
        }
    }
    partes.emplace_back(inicio, fim);
    std::string r;
    for (const auto& [a, b] : partes)
        if (auto c = condicao(t, a, b, v)) r += (r.empty() ? "" : " AND ") + *c;
    if (r.empty()) return std::nullopt;
    return r;
}

bool semLeitura(std::string_view sqlAccess) {
    try {
        for (const Token& t : sql::separarTokens(sqlAccess))
            if (sql::ePalavra(t, "SELECT")) return false;
    } catch (const base::Erro&) {
        return false;
    }
    return true;
}

}  // namespace motor::detalhe
