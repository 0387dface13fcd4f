// CabecalhoJet: what the first page of an Access (Jet 3 or Jet 4) file says.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace motor::detalhe {

enum class VersaoJet { Jet3, Jet4 };

struct FormatoJet {
    VersaoJet versao;
    size_t tamanhoPagina;  // 2048 for Jet 3, 4096 for Jet 4
};

// The format when `inicio` (the file's first bytes) is the header of an Access file: the page
// type 0, "Standard Jet DB" and the version byte. Nothing for any other file (a database file
// of this engine, a text). Raises 3343 for a later Access format (ACE, .accdb), which the
// library here does not read reliably.
std::optional<FormatoJet> formatoJet(const std::vector<unsigned char>& inicio,
                                     const std::string& caminho);

// RC4 of `dados` in place under `chave` (the header's mask, the pages of an encrypted file).
void rc4(std::span<const unsigned char> chave, std::span<unsigned char> dados);

// The first page `pagina` with its masked part (from 0x18, 128 bytes) unmasked.
std::vector<unsigned char> cabecalhoAberto(const std::vector<unsigned char>& pagina);

// The database password kept in the header (masked: the header's fixed RC4 stream, and for
// Jet 4 also the creation date), as UTF-8; "" when the file has none.
std::string senhaJet(const std::vector<unsigned char>& pagina, const FormatoJet& formato);

}  // namespace motor::detalhe
