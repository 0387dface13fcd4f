// Valores: the engine's field values between base::Valor and SQLite's storage.
#pragma once

#include <sqlite3.h>

#include <cstdint>

#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/engine/tipos/Definicoes.h"

namespace motor::detalhe {

// The value of a result column as a field of type `tipo` gives it (Null for NULL; a stored
// value that does not fit its type is given as SQLite holds it).
base::Valor lerValor(sqlite3_stmt* s, int coluna, int16_t tipo);
// The same for an argument of a function of the engine's connections.
base::Valor lerValor(sqlite3_value* v, int16_t tipo);

// The type a result column without a field of its own shows, from SQLite's storage class.
int16_t tipoPorArmazenamento(sqlite3_stmt* s, int coluna);

// `valor` converted to the type of field `campo` (Empty becomes Null). Raises 3421 when it
// cannot be converted, 3163 when a text is longer than the field's size.
base::Valor paraCampo(const base::Valor& valor, const DefinicaoCampo& campo,
                      const base::Regional& r);

}  // namespace motor::detalhe
