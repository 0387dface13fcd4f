// NumerosSql: numbers written as SQLite literals.
#include "platform/engine/sql/NumerosSql.h"

#include <charconv>

namespace motor::sql {

std::string textoSqlDeDuplo(double valor) {
    char buf[64];
    auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, valor);
    std::string texto(buf, fim);
    if (texto.find_first_of(".e") == std::string::npos) texto += ".0";
    return texto;
}

}  // namespace motor::sql
