// NumerosSql: numbers written as SQLite literals.
#pragma once

#include <string>

namespace motor::sql {

// The shortest text that reads back as `valor`, always with a decimal point or an exponent so
// that SQLite takes it as a real number (46374.0, 0.5, 1e+20).
std::string textoSqlDeDuplo(double valor);

}  // namespace motor::sql
