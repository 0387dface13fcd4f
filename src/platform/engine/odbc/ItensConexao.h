// ItensConexao: connect texts read and written by ODBC's grammar: items separated by ";", each
// a keyword, "=" and a value; a value in braces may hold ";" and "=", and "}}" inside it is
// one "}". The engine reads the database password from the connect text this way, and the
// server passwords it encrypts are found this way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace motor::odbc {

struct ItemConexao {
    std::string chave;       // as written, blanks included
    std::string valor;       // the value itself: without its braces, "}}" read as "}"
    size_t inicioValor = 0;  // where the value's text (braces included) starts ...
    size_t fimValor = 0;     // ... and ends, in the connect text
};

// The items of a connect text that have a "=", in order.
std::vector<ItemConexao> ItensConexao(std::string_view texto);

// True for a keyword that names a password (PWD or PASSWORD, any case, blanks around).
bool ChaveDeSenha(std::string_view chave);

// The value of the first password item; "" when there is none.
std::string SenhaDaConexao(std::string_view texto);

// A value as it is written after "=": in braces ("}" doubled) when it holds ";", "{", "}" or
// blanks at either end, as it is otherwise.
std::string ValorConexao(std::string_view valor);

// The connect text with the text of every password value replaced by `trocar(item)`.
template <class F>
std::string TrocarSenhas(std::string_view texto, F&& trocar) {
    std::string r;
    size_t depois = 0;
    for (const ItemConexao& item : ItensConexao(texto)) {
        if (!ChaveDeSenha(item.chave)) continue;
        r.append(texto.substr(depois, item.inicioValor - depois));
        r += trocar(item);
        depois = item.fimValor;
    }
    r.append(texto.substr(depois));
    return r;
}

}  // namespace motor::odbc
