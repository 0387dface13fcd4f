// VfsSomas: the SQLite VFS the engine opens its files through. A database file made by the
// engine keeps, in the last 8 bytes of every page (SQLite's reserved bytes), a checksum of the
// rest of the page and of its number; every page written gets its checksum, every page read is
// checked against it, and a page that does not match fails the read with SQLITE_IOERR_DATA
// (the engine's 3049). A file whose header reserves no 8 bytes (made before the checksums)
// passes through unchanged. Journals and temporary files pass through unchanged too.
#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace motor::detalhe {

// The bytes at the end of each page that hold its checksum.
inline constexpr int bytesSoma = 8;

// The name of the VFS (registered once per process, on first use, over the VFS that is the
// default at that moment, so that one laid over SQLite's own before stays under it).
const char* vfsSomas();

// Makes the new, still empty database of `c` reserve the checksum's bytes on every page: call
// it before the first page is written.
void reservarSomas(sqlite3* c);

// The checksum of page `numero` (from 1) whose `tamanho` bytes are at `pagina`: of its bytes
// before the last 8, as 32-bit little-endian words, and of its number.
void calcularSoma(const unsigned char* pagina, size_t tamanho, uint32_t numero,
                  unsigned char soma[bytesSoma]);

// Stops checking the pages that `c` reads from its main file, for a check that must read on
// past a damaged page to report the others.
void suspenderVerificacao(sqlite3* c);

// Every page of the main file of `c` checked against its checksum, read under the lock `c`
// holds: how many there are and those (numbers from 1) that do not match; nothing when the
// file has no checksums.
struct SomasConferidas {
    uint32_t paginas = 0;
    std::vector<uint32_t> erradas;
};
std::optional<SomasConferidas> conferirSomas(sqlite3* c);

}  // namespace motor::detalhe
