// TextoConexao: connect texts read and written by ODBC's grammar (items separated by ";",
// each a keyword, "=" and a value; a value in braces may hold ";" and "=", and "}}" inside it
// is one "}"), what the engine does to one before the driver manager sees it, and the form in
// which one may be shown. The database password and the server passwords the engine encrypts
// are found this way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace motor::odbc {

// The setting that names the installed SQL Server driver the Windows driver names reach.
inline constexpr const char* VariavelDriverSqlServer = "TALVO_DRIVER_SQL_SERVER";
// Its value when unset: the FreeTDS entry of odbcinst.ini.
inline constexpr const char* DriverSqlServerPadrao = "FreeTDS";

// The connect text `texto` (what follows "ODBC;") as it goes to SQLDriverConnect. A DRIVER
// written on Windows for SQL Server ({SQL Server}, {SQL Native Client}, {SQL Server Native
// Client 10.0/11.0}, {ODBC Driver 11/13/17/18 for SQL Server}, in any case) becomes
// `driverSqlServer`; everything else stays as written. Raises ErroServidor (the reason, then
// 3151) for a key the SQL Server driver cannot honour here: Trusted_Connection=yes or
// Integrated Security=SSPI (a Windows login), a named-pipes Network library, AttachDBFileName.
std::string textoParaODriver(const std::string& texto, const std::string& driverSqlServer);

// The installed driver of the setting TALVO_DRIVER_SQL_SERVER, or FreeTDS.
std::string driverSqlServerInstalado();

// The connect text with the value of every password item (PWD=, PASSWORD=, any case, blanks
// around the keyword, a value in braces) shown as ***.
std::string semSenha(const std::string& texto);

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

// True when the connect text has a password item (PWD=, PASSWORD=, any case and blanks), even
// one with an empty value.
bool TemItemDeSenha(std::string_view texto);

// The connect text with ";PWD=" and `senha` written as ValorConexao writes it (braced when it
// holds ";" or braces), so that any password is read back whole.
std::string ComSenha(const std::string& texto, const std::string& senha);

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
