// Traducao: the translator's entry points.
#include "platform/engine/sql/Traducao.h"

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/Lexico.h"

namespace motor::sql {

Instrucao traduzir(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada) {
    return Analisador(sqlAccess, colunaIndexada).instrucao();
}

Instrucao traduzirComParametros(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada) {
    return Analisador(sqlAccess, colunaIndexada, true).instrucao();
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

FormaInstrucao formaDe(std::string_view sqlAccess) {
    FormaInstrucao f;
    for (Token& t : separarTokens(sqlAccess)) {
        f.chave += static_cast<char>('0' + static_cast<int>(t.tipo));
        if (t.tipo == TipoToken::Texto)
            f.textos.push_back(std::move(t.texto));
        else
            f.chave += t.texto;
        f.chave += '\x1f';
    }
    return f;
}

std::string traduzirExpressao(std::string_view expressaoAccess) {
    return Analisador(expressaoAccess).expressaoIsolada();
}

}  // namespace motor::sql
