// ValoresJet: the values of a Jet row, column by column, in the form SQLite keeps them in a
// database file of this engine (docs/formato-arquivo.md): yes/no as -1/0, currency and dates
// as REAL (day serials), texts as UTF-8, memos followed to their pages.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/jet/ArquivoJet.h"

namespace motor::detalhe::jet {

struct CelulaJet {
    enum class Tipo { Nulo, Inteiro, Real, Texto, Bytes } tipo = Tipo::Nulo;
    int64_t inteiro = 0;
    double real = 0;
    std::string texto;  // UTF-8 text, or the bytes of a binary value
};

// The value of column `c` of row `l` (a row of a table whose variable columns number
// `t.colunasVariaveis`). Raises 3049 when the row's bytes cannot hold it.
void valorJet(ArquivoJet& a, const TabelaJet& t, const LinhaJet& l, const ColunaJet& c,
              CelulaJet& v);

// The engine's field type for a Jet column type.
int16_t tipoCampoJet(uint8_t tipo);

}  // namespace motor::detalhe::jet
