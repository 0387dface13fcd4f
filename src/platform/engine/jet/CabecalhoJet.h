// CabecalhoJet: what the first page of a Jet (Jet 3 or Jet 4) file says, and the checks
// made on the whole file before mdbtools' library reads it (the library trusts what it reads:
// a page number past the end or a table definition that is not one can make it crash or loop).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace motor::detalhe {

enum class VersaoJet { Jet3, Jet4 };

struct FormatoJet {
    VersaoJet versao;
    size_t tamanhoPagina;  // 2048 for Jet 3, 4096 for Jet 4
};

// The format when `inicio` (the file's first bytes) is the header of a Jet file: the page
// type 0, "Standard Jet DB" and the version byte. Nothing for any other file (a database file
// of this engine, a text). Raises 3343 for a later Access format (ACE, .accdb), which the
// library here does not read reliably.
std::optional<FormatoJet> formatoJet(const std::vector<unsigned char>& inicio,
                                     const std::string& caminho);

// Raises 3049 naming `caminho` when the file cannot be whole: its length is not a positive
// multiple of the page size, the catalog's table definition (page 2) is not one, or a table
// definition chain from `pagina` leaves the file, meets a page of another kind or repeats.
void verificarPaginas(const std::vector<unsigned char>& arquivo, const FormatoJet& formato,
                      const std::string& caminho);
void verificarDefinicaoTabela(const std::vector<unsigned char>& arquivo, const FormatoJet& formato,
                              unsigned long pagina, const std::string& caminho);

// The database password kept in the header (masked: the header's fixed RC4 stream, and for
// Jet 4 also the creation date), as UTF-8; "" when the file has none.
std::string senhaJet(const std::vector<unsigned char>& arquivo, const FormatoJet& formato);

}  // namespace motor::detalhe
