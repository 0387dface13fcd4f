// Formato: the runtime's Format, IsNumeric, IsDate and Val.
#pragma once

#include <string>
#include <string_view>

#include "base/Regional.h"
#include "base/Valor.h"

namespace base {

// Format(valor, padrao): the text of `valor` by `padrao` under the settings `r`.
// - "" gives the plain text form (Valor::texto); Null and Empty give "".
// - Number patterns (any pattern holding "0" or "#"): "0" a digit always written, "#" a digit
//   written when significant, "." the regional decimal separator (always written when in the
//   pattern: Format(5, "0.##") = "5,"), "," thousands grouping when it stands between digit
//   places ("#,##0.00"); other characters are copied in place ("00000-000"). The number is
//   rounded half up on its 15 significant digits: Format(5, "00") = "05", Format(1.005, "0.00")
//   = "1,01", Format(1234.5, "#,##0.00") = "1.234,50" under Brazilian settings. A negative
//   number is preceded by "-", a number rounded to zero is not.
// - Named formats (any letter case), as the runtime lists them: "General Number" (the plain
//   text), "Currency" (the settings' currency prefix, then "#,##0.00": "R$ 1.234,56", negative
//   "-R$ 1,00" under Brazilian ones), "Fixed" ("0.00"), "Standard" ("#,##0.00"), "Percent"
//   (times 100, "0.00%": "50,00%"), "Scientific" ("1,23E+03"), "Yes/No" ("Sim"/"Não"),
//   "True/False" (the settings' texts), "On/Off" ("Ativado"/"Desativado"); "General Date" (the
//   plain text), "Long Date" ("sexta-feira, 18 de dezembro de 2026"), "Medium Date"
//   ("18-dez-26"), "Short Date" ("18/12/2026"), "Long Time" ("10:20:30"), "Medium Time"
//   ("10:20 AM"), "Short Time" ("10:20").
// - Date patterns (no digit placeholder, some date letter): D DD, DDD (sex ...), DDDD
//   (sexta-feira ...), DDDDD (the short date), DDDDDD (the long date), M MM, MMM (jan ...),
//   MMMM (janeiro ...), Y (day of the year), YY, YYYY, Q, W (Sunday = 1), WW, H HH, N NN, S SS,
//   letters in any case; "M"/"MM" right after an hour ("HH:MM") mean minutes; "/" is the
//   settings' date separator; a text in double quotes and the character after a backslash are
//   copied as they are, and so is any other character. A longer run of one letter ("DDDDDDD")
//   raises 5.
// A text that reads as a number (or, with a date pattern, as a date or a serial) is formatted as
// that; any other text is returned unchanged. Booleans are -1 or 0 in number patterns. A number
// outside the dates' range under a date pattern, and an infinite or undefined Double under any
// pattern but "", raise 6.
std::string Format(const Valor& valor, std::string_view padrao, const Regional& r);

// IsNumeric: True for numbers (Booleans included), for Empty (as the runtime says), and for a
// text that LerNumero reads under the settings (blanks around it, a sign, the regional decimal
// and thousands separators, an exponent). False for "", Null, dates and other texts.
bool IsNumeric(const Valor& valor, const Regional& r);

// IsDate: True for dates and for a text that LerData accepts; False otherwise.
bool IsDate(const Valor& valor, const Regional& r);

// Val: the number at the start of `s`, read with "." as the decimal point, an optional exponent
// (E or D) and blanks, tabs and line breaks skipped anywhere in it ("1 2.5" is 12.5); "12abc"
// is 12, "abc" and "" are 0. A number too large for a Double raises 6. "&H10" (hexadecimal) is
// 16 and "&O17" (octal) 15, up to 16 bits as an Integer ("&HFFFF" is -1) and up to 32 bits as
// a Long; a longer one raises 6.
double Val(std::string_view s);

}  // namespace base
