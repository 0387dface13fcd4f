// VfsRepasse: what a VFS laid over another shares: its file begins with SQLite's part and the
// file of the VFS underneath, and every method it does not change passes the call on to that
// file.
#pragma once

#include <sqlite3.h>

namespace motor::detalhe {

// The start of a file of a VFS laid over another; `real` is the file underneath, placed by the
// VFS's xOpen right after its own part.
struct ArquivoSobreposto {
    sqlite3_file cabecalho;
    sqlite3_file* real;
};

inline sqlite3_file* arquivoReal(sqlite3_file* f) {
    return reinterpret_cast<ArquivoSobreposto*>(f)->real;
}

// Methods (version 3) that pass every call to the file underneath: a VFS takes them and
// replaces those it changes.
sqlite3_io_methods metodosDeRepasse();

}  // namespace motor::detalhe
