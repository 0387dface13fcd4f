// Csv: the Brazilian CSV convention of the console, the journal of update runs and the exported
// query: fields separated by semicolons, quoted when they hold a semicolon, a quote or a line
// break (a quote inside doubled); numbers and dates in their regional text form. An empty
// unquoted field is Null, "" is an empty text.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Regional.h"
#include "base/Valor.h"

namespace comum {

// One field read: nothing for Null (an empty unquoted field), else its text.
using CampoCsv = std::optional<std::string>;

// Reads the next record (one line, or more when a quoted field holds line breaks); false at the
// end of the input. A quote opens a quoted field only as its first character; anywhere else it
// is text. A quoted field left open at the end raises base::Erro 3001.
bool lerRegistro(std::istream& entrada, std::vector<CampoCsv>& registro);

// The field for a value: empty for Null, the value's text (regional numbers and dates), quoted
// when it must be or when it is an empty text.
std::string campoCsv(const base::Valor& valor, const base::Regional& r);
// A field of a file meant for spreadsheets: as campoCsv, but a text that begins with "=", "+",
// "-", "@", a tab or a carriage return gets a leading apostrophe, so that a spreadsheet shows it
// as text instead of running it as a formula.
std::string campoPlanilha(const base::Valor& valor, const base::Regional& r);
// A line of fields already written, joined by semicolons.
std::string linhaCsv(const std::vector<std::string>& campos);
// A text as a field (quoted when it must be).
std::string textoCsv(const std::string& texto);
// The same fields appended to a line being written.
void acrescentarCampo(std::string& linha, const base::Valor& valor, const base::Regional& r);
void acrescentarTexto(std::string& linha, std::string_view texto);

}  // namespace comum
