// VfsFalhas: a SQLite VFS laid over the default one that counts the writes of this process and
// can make one of them the last (the process kills itself with SIGKILL just before it), make the
// disk full after a number of bytes (every later write fails with SQLITE_FULL), or make the
// database file vanish under the running program.
#pragma once

#include <cstdint>
#include <string>

namespace robustez {

struct OpcoesFalhas {
    // The 1-based write at which the process kills itself; 0: never. A write is any of
    // xWrite, xTruncate, xSync on a file, or the deletion of a file.
    int64_t matarNaEscrita = 0;
    // Bytes that xWrite may still write before the disk counts as full; negative: no limit.
    int64_t bytesAteDiscoCheio = -1;
    // The commit (1-based, counted by the deletions of rollback journals) right after which the
    // database file vanishes, as when another program deletes or moves it: renamed to
    // `sumirPara`, or deleted when that is empty; 0: never.
    int64_t sumirAposGravacao = 0;
    std::string sumirPara;
};

// Registers the VFS as SQLite's default; call before the first connection is made.
void instalarVfsFalhas(const OpcoesFalhas& opcoes);

// The writes made so far through the VFS, and the bytes they wrote.
int64_t escritasFeitas();
int64_t bytesEscritos();

}  // namespace robustez
