// Traducao: the translator's entry points.
#include "platform/engine/sql/Traducao.h"

#include <array>
#include <stdexcept>

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/Lexico.h"

namespace motor::sql {

Instrucao traduzir(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada,
                   const TipoDaColuna& tipoDaColuna) {
    return Analisador(sqlAccess, colunaIndexada, false, tipoDaColuna).instrucao();
}

Instrucao traduzirComParametros(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada,
                                const TipoDaColuna& tipoDaColuna) {
    return Analisador(sqlAccess, colunaIndexada, true, tipoDaColuna).instrucao();
}

std::optional<FaixaDeIndice> faixaDoPrefixo(const PrefixoIndexado& p, std::string_view valor) {
    if (p.tamanhoEsquerda > 0 && valor.size() > static_cast<size_t>(p.tamanhoEsquerda))
        return std::nullopt;
    const std::string_view prefixo =
        p.tamanhoEsquerda > 0 ? valor : valor.substr(0, valor.find_first_of("*?#["));
    if (prefixo.empty()) return std::nullopt;
    for (char c : prefixo)
        if (static_cast<unsigned char>(c) >= 0x7F || c == '\0') return std::nullopt;
    // Every text whose prefix equals `prefixo` in the engine's comparison sorts from `prefixo`
    // up to the text whose last character sorts right after the prefix's last letter (letters
    // sort by their upper-case form, and no character sorts as a lower-case ASCII letter).
    FaixaDeIndice f{std::string(prefixo), std::string(prefixo)};
    char& ultimo = f.ate.back();
    ultimo = static_cast<char>(ultimo >= 'a' && ultimo <= 'z' ? ultimo - 'a' + 'A' : ultimo) + 1;
    if (ultimo == 0x7F) return std::nullopt;
    if (ultimo > '`' && ultimo <= 'z') ultimo = '{';
    return f;
}

namespace {
// The characters that open a literal, a [name] or a #date#: one look-up per character of the
// text between them.
constexpr auto abreTrecho = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : {'[', '#', '\'', '"'}) t[c] = true;
    return t;
}();
}  // namespace

FormaInstrucao formaDe(std::string_view sqlAccess) {
    // The text as written, each text literal's content taken out (its quotes stay). Outside
    // literals, [names] and #dates#, a quote always begins a literal, as it does for the
    // tokenizer, so the literals are the statement's text tokens, in order, and two statements
    // of one key differ in their values only. Written text that the tokenizer refuses (a
    // literal, name or date left open) gets its error.
    FormaInstrucao f;
    f.chave.reserve(sqlAccess.size());
    const size_t n = sqlAccess.size();
    auto recusar = [&] {
        separarTokens(sqlAccess);
        throw std::logic_error("formaDe: o separador aceitou um texto aberto");
    };
    for (size_t i = 0; i < n;) {
        const char c = sqlAccess[i];
        if (c == '[' || c == '#') {
            const size_t fecha = sqlAccess.find(c == '[' ? ']' : '#', i + 1);
            if (fecha == std::string_view::npos || (c == '[' && fecha == i + 1)) recusar();
            f.chave.append(sqlAccess.substr(i, fecha + 1 - i));
            i = fecha + 1;
        } else if (c == '\'' || c == '"') {
            std::string& texto = f.textos.emplace_back();
            size_t j = i + 1;
            while (true) {
                const size_t aspa = sqlAccess.find(c, j);
                if (aspa == std::string_view::npos) recusar();
                texto.append(sqlAccess.substr(j, aspa - j));
                if (aspa + 1 < n && sqlAccess[aspa + 1] == c) {
                    texto += c;
                    j = aspa + 2;
                    continue;
                }
                i = aspa + 1;
                break;
            }
            f.chave += c;
            f.chave += c;
        } else {
            size_t fim = i + 1;
            while (fim < n && !abreTrecho[static_cast<unsigned char>(sqlAccess[fim])]) ++fim;
            f.chave.append(sqlAccess.substr(i, fim - i));
            i = fim;
        }
    }
    return f;
}

std::string traduzirExpressao(std::string_view expressaoAccess) {
    return Analisador(expressaoAccess).expressaoIsolada();
}

}  // namespace motor::sql
