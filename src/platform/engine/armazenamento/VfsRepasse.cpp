// VfsRepasse: methods that pass every call to the file underneath.
#include "platform/engine/armazenamento/VfsRepasse.h"

namespace motor::detalhe {

namespace {

// Both the method table and the first argument must come from the underlying file: its methods
// expect their own structure, not the wrapper's.
sqlite3_file* real(sqlite3_file* f) {
    return arquivoReal(f);
}
int fechar(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
// Result codes go back unchanged, including SQLite's short-read code, which its pager tells apart
// from a real I/O error.
int ler(sqlite3_file* f, void* destino, int n, sqlite3_int64 posicao) {
    return real(f)->pMethods->xRead(real(f), destino, n, posicao);
}
// Does not call esperarAntesDeEscrever; a VFS whose page writes must wait has to put its own
// xWrite in the table.
int escrever(sqlite3_file* f, const void* origem, int n, sqlite3_int64 posicao) {
    return real(f)->pMethods->xWrite(real(f), origem, n, posicao);
}
int truncar(sqlite3_file* f, sqlite3_int64 tamanho) {
    return real(f)->pMethods->xTruncate(real(f), tamanho);
}
int sincronizar(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int tamanho(sqlite3_file* f, sqlite3_int64* t) {
    return real(f)->pMethods->xFileSize(real(f), t);
}
int travar(sqlite3_file* f, int nivel) {
    return real(f)->pMethods->xLock(real(f), nivel);
}
int destravar(sqlite3_file* f, int nivel) {
    return real(f)->pMethods->xUnlock(real(f), nivel);
}
int reservado(sqlite3_file* f, int* r) {
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int controle(sqlite3_file* f, int operacao, void* argumento) {
    return real(f)->pMethods->xFileControl(real(f), operacao, argumento);
}
int setor(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int caracteristicas(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
// The shared-memory calls need an underlying table of version 2 or later, as no version is tested
// here.
int shmMapear(sqlite3_file* f, int regiao, int tamanho, int estender, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), regiao, tamanho, estender, p);
}
int shmTravar(sqlite3_file* f, int posicao, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), posicao, n, flags);
}
void shmBarreira(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int shmDesmapear(sqlite3_file* f, int apagar) {
    return real(f)->pMethods->xShmUnmap(real(f), apagar);
}
// Needs version 3 underneath. A null *p with SQLITE_OK means no mapping, and SQLite reads through
// xRead instead.
int buscar(sqlite3_file* f, sqlite3_int64 posicao, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), posicao, n, p);
}
int soltar(sqlite3_file* f, sqlite3_int64 posicao, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), posicao, p);
}

}  // namespace

// Returned by value so a caller can replace single entries. SQLite keeps a pointer to the table,
// so the caller's copy must outlive the files opened with it.
sqlite3_io_methods metodosDeRepasse() {
    sqlite3_io_methods m{};
    // Version 3 tells SQLite that the shared-memory and fetch entries exist; with a lower number
    // it would not use xFetch and xUnfetch.
    m.iVersion = 3;
    m.xClose = fechar;
    m.xRead = ler;
    m.xWrite = escrever;
    m.xTruncate = truncar;
    m.xSync = sincronizar;
    m.xFileSize = tamanho;
    m.xLock = travar;
    m.xUnlock = destravar;
    m.xCheckReservedLock = reservado;
    m.xFileControl = controle;
    m.xSectorSize = setor;
    m.xDeviceCharacteristics = caracteristicas;
    m.xShmMap = shmMapear;
    m.xShmLock = shmTravar;
    m.xShmBarrier = shmBarreira;
    m.xShmUnmap = shmDesmapear;
    m.xFetch = buscar;
    m.xUnfetch = soltar;
    return m;
}

}  // namespace motor::detalhe
