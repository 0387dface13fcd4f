// Lexico: splits Transact-SQL text into tokens (words, [bracketed] and "quoted" names,
// 'texts' and N'texts', numbers, @variables, symbols), keeping where each line begins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace motor::odbc {

enum class TipoToken {
    Palavra,    // a keyword, a function or a plain name (also @@ROWCOUNT, #temp)
    NomeEntre,  // [name] or "name", the quoting undone
    Texto,      // 'text' (N'text' too), the doubled apostrophes undone
    Numero,     // 12, 12.5, .5, 1E3, 0x1F
    Variavel,   // @name
    Simbolo,    // ( ) , . ; + - * / % = <> != < > <= >= !< !> ~ & | ^
    Fim,
};

struct Token {
    TipoToken tipo = TipoToken::Fim;
    std::string texto;
    bool linhaNova = false;  // a line break stands between this token and the one before
    bool colado = false;     // nothing stands between this token and the one before
    bool unicode = false;    // N'...'
};

// The tokens of `sql`, ending with one Fim token; comments (-- and /* */) are dropped. Fails
// with the ErroServidor of an untranslatable statement for a text, a name or a comment that is
// not closed.
std::vector<Token> separarTokens(std::string_view sql);

// True when `t` is the word `palavra` (ASCII, without regard to case).
bool e(const Token& t, std::string_view palavra);
bool eSimbolo(const Token& t, std::string_view simbolo);

// Lower-case ASCII of a name (PostgreSQL's folding of an unquoted name).
std::string minusculas(std::string_view s);
// Upper-case ASCII, for keyword and function look-ups.
std::string maiusculas(std::string_view s);
// True when `s` is one or more decimal digits and nothing else (a type size, a CONVERT style).
bool inteiroSemSinal(std::string_view s);

}  // namespace motor::odbc
