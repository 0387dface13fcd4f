// Lexico: splits Access SQL text into tokens (names, bracketed names, texts, numbers, #dates#,
// symbols), without interpreting keywords.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace motor::sql {

enum class TipoToken {
    Nome,          // a plain word: a keyword or a name
    NomeColchete,  // [a name]
    Texto,         // 'text' or "text", with the doubled quotes undone
    Numero,        // 12, 12.5, .5, 1E3
    Data,          // #12/31/2026#, already a day serial in `texto`
    Simbolo,       // ( ) , . ! ; * / \ ^ + - & = <> < > <= >=
    Fim,
};

struct Token {
    TipoToken tipo = TipoToken::Fim;
    std::string texto;       // the value (a text's content, a name without brackets, a symbol)
    bool reservada = false;  // a word that is never a name (FROM, WHERE, AND ...)
    size_t inicio = 0;       // byte range in the statement
    size_t fim = 0;
};

// The tokens of `sql`, ending with one Fim token. Fails with base::Erro 3075 for a text or a
// #date# without its closing mark or a date that cannot be read, and 3126 for a [name] without
// its closing bracket.
std::vector<Token> separarTokens(std::string_view sql);

// True when the token is the plain word `palavra` (compared without regard to ASCII case).
inline bool ePalavra(const Token& t, std::string_view palavra) {
    if (t.tipo != TipoToken::Nome || t.texto.size() != palavra.size()) return false;
    for (size_t i = 0; i < palavra.size(); ++i) {
        char a = t.texto[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 'a' + 'A');
        if (a != palavra[i]) return false;
    }
    return true;
}

// Upper-case ASCII form of a word, for keyword and function-name look-ups.
std::string maiusculasAscii(std::string_view s);

}  // namespace motor::sql
