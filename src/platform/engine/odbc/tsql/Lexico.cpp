// The Transact-SQL tokenizer.
#include "platform/engine/odbc/tsql/Lexico.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

namespace {

// Turns Transact-SQL text into a flat list of tokens in one left-to-right pass. separarTokens
// skips blanks and comments, and lerToken then picks a reader by the first character; the readers
// share the index `i` and leave it just past what they consumed. Quotes are undone on the way, and
// a quote or comment left open raises naoTraduzivel. The list ends with a Fim token, which later
// loops use as their stop. The comparing and folding helpers below touch ASCII letters alone, so
// the bytes of accented letters pass through unchanged.
bool letra(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool digito(char c) {
    return c >= '0' && c <= '9';
}
// `@`, `#` and `$` count here but not in letra: `a$b` is one word, while a `$` at the start of a
// token becomes a symbol.
bool parteDeNome(char c) {
    return letra(c) || digito(c) || c == '@' || c == '#' || c == '$';
}

// The quoted run starting at `i` (at the opening mark), with the doubled closing mark undone;
// `i` ends past the closing mark.
std::string entreMarcas(std::string_view s, size_t& i, char fecha, const char* oQue) {
    std::string r;
    ++i;
    while (true) {
        // Tested before each character, so text that ends right after the opening mark or after a
        // doubled mark also fails here instead of reading past the end.
        if (i >= s.size()) throw naoTraduzivel(std::string(oQue) + " sem o fechamento");
        if (s[i] == fecha) {
            // Two closing marks in a row stand for one: 'a''b' gives a'b, and [x]]y] gives x]y.
            if (i + 1 < s.size() && s[i + 1] == fecha) {
                r += fecha;
                i += 2;
                continue;
            }
            ++i;
            return r;
        }
        r += s[i++];
    }
}

// Skips the comment at `i` (-- to the end of the line, or /* */ nested), noting a line break
// inside it; false when no comment starts there.
bool pularComentario(std::string_view s, size_t& i, bool& linhaNova) {
    if (s.substr(i, 2) == "--") {
        while (i < s.size() && s[i] != '\n' && s[i] != '\r') ++i;
        // The line break itself stays unread, so the blank-skipping loop of separarTokens sees it
        // and sets linhaNova for the next token.
        return true;
    }
    if (s.substr(i, 2) != "/*") return false;
    int nivel = 0;
    do {
        if (i >= s.size()) throw naoTraduzivel("comentário sem o fechamento");
        if (s.substr(i, 2) == "/*") {
            ++nivel;
            i += 2;
        } else if (s.substr(i, 2) == "*/") {
            --nivel;
            i += 2;
        } else {
            if (s[i] == '\n' || s[i] == '\r') linhaNova = true;
            ++i;
        }
    } while (nivel > 0);
    return true;
}

// A number (0x hexadecimal, digits with a point, an exponent) starting at `i`.
std::string lerNumero(std::string_view s, size_t& i) {
    const size_t ini = i;
    if (s[i] == '0' && i + 1 < s.size() && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        i += 2;
        while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i]))) ++i;
        return std::string(s.substr(ini, i - ini));
    }
    while (i < s.size() && (digito(s[i]) || s[i] == '.')) ++i;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only when a digit follows. 1E+3 is one number, but in 5EX the
        // number is 5 and EX is left for the next token.
        if (j < s.size() && digito(s[j])) {
            i = j;
            while (i < s.size() && digito(s[i])) ++i;
        }
    }
    return std::string(s.substr(ini, i - ini));
}

// The name that starts at `i` (after a first character already taken as part of it).
std::string lerNome(std::string_view s, size_t& i, size_t ini) {
    while (i < s.size() && parteDeNome(s[i])) ++i;
    return std::string(s.substr(ini, i - ini));
}

// The token that starts at `i`, `i` moved past it.
void lerToken(std::string_view s, size_t& i, Token& t) {
    const char c = s[i];
    // Must come before the test for letters, or the N would be read as a word and the text would
    // lose its unicode mark.
    if ((c == 'N' || c == 'n') && i + 1 < s.size() && s[i + 1] == '\'') {
        ++i;
        t.tipo = TipoToken::Texto;
        t.unicode = true;
        t.texto = entreMarcas(s, i, '\'', "texto");
    } else if (c == '\'') {
        t.tipo = TipoToken::Texto;
        t.texto = entreMarcas(s, i, '\'', "texto");
    } else if (c == '[') {
        t.tipo = TipoToken::NomeEntre;
        t.texto = entreMarcas(s, i, ']', "nome entre colchetes");
    } else if (c == '"') {
        t.tipo = TipoToken::NomeEntre;
        t.texto = entreMarcas(s, i, '"', "nome entre aspas");
    } else if (digito(c) || (c == '.' && i + 1 < s.size() && digito(s[i + 1]))) {
        t.tipo = TipoToken::Numero;
        t.texto = lerNumero(s, i);
    } else if (c == '@' && !(i + 1 < s.size() && s[i + 1] == '@')) {
        t.tipo = TipoToken::Variavel;
        const size_t ini = i++;
        t.texto = lerNome(s, i, ini);
    } else if (letra(c) || c == '@' || c == '#') {
        t.tipo = TipoToken::Palavra;
        t.texto = lerNome(s, i, i);
    } else {
        t.tipo = TipoToken::Simbolo;
        static constexpr std::string_view duplos[] = {"<>", "!=", "<=", ">=", "!<", "!>"};
        // The single character is the fallback, replaced when a pair matches. `i` then moves by
        // one or two, so an unknown character still advances the pass.
        t.texto = std::string(1, c);
        for (std::string_view d : duplos) {
            if (s.substr(i, 2) == d) t.texto = std::string(d);
        }
        i += t.texto.size();
    }
}

}  // namespace

std::vector<Token> separarTokens(std::string_view s) {
    std::vector<Token> r;
    size_t i = 0;
    bool linhaNova = false;
    while (true) {
        size_t antes = i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) {
            if (s[i] == '\n' || s[i] == '\r') linhaNova = true;
            ++i;
        }
        if (i >= s.size()) break;
        // Goes back to the top because more blanks or another comment may follow; `linhaNova`
        // keeps what was seen so far.
        if (pularComentario(s, i, linhaNova)) continue;
        Token t;
        t.colado = i == antes && !r.empty();
        // The first token counts as starting a line even with no break before it.
        t.linhaNova = linhaNova || r.empty();
        linhaNova = false;
        lerToken(s, i, t);
        r.push_back(std::move(t));
    }
    // Empty input still gives this one token, so the result is never empty.
    Token fim;
    fim.linhaNova = true;
    r.push_back(fim);
    return r;
}

// Matches unquoted words alone: [select] or 'select' is never taken for the keyword.
bool e(const Token& t, std::string_view palavra) {
    if (t.tipo != TipoToken::Palavra || t.texto.size() != palavra.size()) return false;
    for (size_t i = 0; i < palavra.size(); ++i) {
        char a = t.texto[i], b = palavra[i];
        if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
        if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
        if (a != b) return false;
    }
    return true;
}

bool eSimbolo(const Token& t, std::string_view simbolo) {
    return t.tipo == TipoToken::Simbolo && t.texto == simbolo;
}

std::string minusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return r;
}

std::string maiusculas(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return r;
}

// The empty test is needed because all_of is true for no characters. 103 passes; -1 and 1.5 do
// not. The length is not limited, so a caller that converts the digits must bound it.
bool inteiroSemSinal(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace motor::odbc
