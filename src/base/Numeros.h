// Numeros: numbers read from and written to text as the runtime does.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Regional.h"

namespace base {

// Reads a number text under the settings: blanks around it, an optional sign, digits with the
// regional thousands separator anywhere after the first digit of the whole part, the regional
// decimal separator, an optional exponent (E or e, optional sign, digits). Returns the number
// (infinite when it does not fit a Double), or nothing when the text is not a number.
std::optional<double> LerNumero(std::string_view texto, const Regional& r);

// The text of a Double as the runtime writes it: up to 15 significant digits, the regional
// decimal separator, no thousands separator, exponent form below 1E-04 and from 1E+15 on
// ("0,1", "1234,5", "-0,25", "1E+20", "1,5E-05").
std::string TextoNumero(double d, const Regional& r);

// Rounds half to even, as CInt, CLng and CCur do (2,5 -> 2; 3,5 -> 4).
double ArredondarPar(double d);

}  // namespace base
