// Manipuladores: RAII owners of the ODBC handles, and the UTF-8 / UTF-16 conversions of the
// wide ODBC calls.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <memory>
#include <string>
#include <string_view>

namespace motor::odbc {

struct LiberaAmbiente {
    void operator()(SQLHENV h) const;
};
struct LiberaConexao {
    void operator()(SQLHDBC h) const;  // disconnects first when connected
};
struct LiberaInstrucao {
    void operator()(SQLHSTMT h) const;
};

using Ambiente = std::unique_ptr<void, LiberaAmbiente>;
using ManipuladorConexao = std::unique_ptr<void, LiberaConexao>;
using ManipuladorInstrucao = std::unique_ptr<void, LiberaInstrucao>;

// The ODBC 3 environment; raises base::Erro 3146 when the driver manager refuses it.
Ambiente novoAmbiente();

// The wide text of UTF-8 `s` (invalid bytes become U+FFFD), and back.
std::basic_string<SQLWCHAR> paraLargo(std::string_view s);
std::string deLargo(const SQLWCHAR* s, size_t tamanho);

// True for SQL_SUCCESS and SQL_SUCCESS_WITH_INFO.
inline bool sucesso(SQLRETURN r) {
    return r == SQL_SUCCESS || r == SQL_SUCCESS_WITH_INFO;
}

}  // namespace motor::odbc
