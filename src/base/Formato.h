// Formato: the runtime's Format, IsNumeric, IsDate and Val.
#pragma once

#include <string>
#include <string_view>

#include "base/Regional.h"
#include "base/Valor.h"

namespace base {

// Format(valor, padrao): the text of `valor` by `padrao` under the settings `r`.
// - "" gives the plain text form (Valor::texto); Null and Empty give "".
// - Number patterns of "0" (a digit always written), "#" (a digit written when significant),
//   "." (the regional decimal separator) and "," (thousands grouping when between digit
//   places, as in "#,##0.00"); other characters are copied. The value is rounded half away
//   from zero to the pattern's decimals: Format(5, "00") = "05", Format(1234.5, "#,##0.00")
//   = "1.234,50" under Brazilian settings. A negative number is preceded by "-".
// - Named formats (any letter case): "Standard" (thousands separators, two decimals) and
//   "Currency" ("R$ 1.234,56", negative "-R$ 1,00" under Brazilian settings; "$" otherwise).
// - Date patterns: D DD M MM MMM MMMM (Portuguese month names in lower case) YY YYYY Q W WW
//   H HH N NN S SS, letters in any case; "M"/"MM" right after "H:" or "HH:" mean minutes; any
//   other character is copied as it is.
// A text that reads as a number (or, with a date pattern, as a date) is formatted as that;
// any other text is returned unchanged. Booleans are -1 or 0 in number patterns.
std::string Format(const Valor& valor, std::string_view padrao, const Regional& r);

// IsNumeric: True for numbers, and for a text that reads as a number under the settings (blanks
// around it, a sign, the regional decimal and thousands separators, an exponent). False for
// "", Null, Empty, dates and other texts.
bool IsNumeric(const Valor& valor, const Regional& r);

// IsDate: True for dates and for a text that LerData accepts; False otherwise.
bool IsDate(const Valor& valor, const Regional& r);

// Val: the number at the start of `s`, read with "." as the decimal point and blanks skipped
// anywhere in it ("1 2.5" is 12.5); "12abc" is 12, "abc" and "" are 0. Never fails.
double Val(std::string_view s);

}  // namespace base
