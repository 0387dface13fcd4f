// IndiceJet: a Jet file's own indexes walked to find rows: the entries whose text key starts
// with a given prefix, from the index's root down to its leaf pages and along them. Keys are
// encoded in the file's sort order; only texts whose encoding is known here (digits, in the
// General sort order of Access 2000 to 2003) are looked up, anything else is left to a walk
// of the table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/jet/ArquivoJet.h"

namespace motor::detalhe::jet {

// The bytes an ascending text key starts with for `texto` (flag and characters, without the
// end of the text), or nothing when the column's sort order or a character is not one this
// encoding knows.
std::optional<std::string> chaveDePrefixo(const ArquivoJet& a, const ColunaJet& c,
                                          std::string_view texto);

// The rows (page << 8 | row) whose entries in the index with root page `raiz` start with
// `chave`, in the index's order. Raises 3049 when the index's pages are not what they say.
std::vector<int64_t> linhasComPrefixo(ArquivoJet& a, uint32_t raiz, const std::string& chave);

}  // namespace motor::detalhe::jet
