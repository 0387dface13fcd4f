// VfsFalhas: the counting and failing VFS over SQLite's default one.
#include "robustez/ajudante/VfsFalhas.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace robustez {

namespace {

OpcoesFalhas opcoes;
int64_t escritas = 0;
int64_t bytes = 0;
sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods metodos;

// The file as SQLite sees it: our header, then the default VFS's own file.
struct Arquivo {
    sqlite3_file cabecalho;
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<Arquivo*>(f)->real;
}

std::string arquivoPrincipal;

void contarEscrita() {
    ++escritas;
    if (opcoes.matarNaEscrita > 0 && escritas == opcoes.matarNaEscrita) raise(SIGKILL);
}

int64_t gravacoes = 0;

void contarGravacao(const char* apagado) {
    const std::string nome = apagado ? apagado : "";
    const std::string sufixo = "-journal";
    if (nome.size() < sufixo.size() ||
        nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
        return;
    if (++gravacoes != opcoes.sumirAposGravacao) return;
    if (opcoes.sumirPara.empty())
        std::remove(arquivoPrincipal.c_str());
    else
        std::rename(arquivoPrincipal.c_str(), opcoes.sumirPara.c_str());
}

int fechar(sqlite3_file* f) {
    return real(f)->pMethods->xClose(real(f));
}
int ler(sqlite3_file* f, void* destino, int n, sqlite3_int64 posicao) {
    return real(f)->pMethods->xRead(real(f), destino, n, posicao);
}
int escrever(sqlite3_file* f, const void* origem, int n, sqlite3_int64 posicao) {
    contarEscrita();
    if (opcoes.bytesAteDiscoCheio >= 0 && bytes + n > opcoes.bytesAteDiscoCheio) return SQLITE_FULL;
    bytes += n;
    return real(f)->pMethods->xWrite(real(f), origem, n, posicao);
}
int truncar(sqlite3_file* f, sqlite3_int64 tamanho) {
    contarEscrita();
    return real(f)->pMethods->xTruncate(real(f), tamanho);
}
int sincronizar(sqlite3_file* f, int flags) {
    contarEscrita();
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
int buscar(sqlite3_file* f, sqlite3_int64 posicao, int n, void** p) {
    return real(f)->pMethods->xFetch(real(f), posicao, n, p);
}
int soltar(sqlite3_file* f, sqlite3_int64 posicao, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), posicao, p);
}

int abrir(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saida) {
    auto* a = reinterpret_cast<Arquivo*>(f);
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    if ((flags & SQLITE_OPEN_MAIN_DB) && nome) arquivoPrincipal = nome;
    int rc = base->xOpen(base, nome, a->real, flags, saida);
    a->cabecalho.pMethods = a->real->pMethods ? &metodos : nullptr;
    return rc;
}
int apagar(sqlite3_vfs*, const char* nome, int sincronizarPasta) {
    contarEscrita();
    const int rc = base->xDelete(base, nome, sincronizarPasta);
    if (rc == SQLITE_OK) contarGravacao(nome);
    return rc;
}
int acesso(sqlite3_vfs*, const char* nome, int flags, int* r) {
    return base->xAccess(base, nome, flags, r);
}
int nomeCompleto(sqlite3_vfs*, const char* nome, int n, char* saida) {
    return base->xFullPathname(base, nome, n, saida);
}

}  // namespace

void instalarVfsFalhas(const OpcoesFalhas& o) {
    opcoes = o;
    sqlite3_initialize();
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = "falhas";
    vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + base->szOsFile;
    vfs.xOpen = abrir;
    vfs.xDelete = apagar;
    vfs.xAccess = acesso;
    vfs.xFullPathname = nomeCompleto;
    std::memset(&metodos, 0, sizeof metodos);
    metodos.iVersion = 3;
    metodos.xClose = fechar;
    metodos.xRead = ler;
    metodos.xWrite = escrever;
    metodos.xTruncate = truncar;
    metodos.xSync = sincronizar;
    metodos.xFileSize = tamanho;
    metodos.xLock = travar;
    metodos.xUnlock = destravar;
    metodos.xCheckReservedLock = reservado;
    metodos.xFileControl = controle;
    metodos.xSectorSize = setor;
    metodos.xDeviceCharacteristics = caracteristicas;
    metodos.xShmMap = shmMapear;
    metodos.xShmLock = shmTravar;
    metodos.xShmBarrier = shmBarreira;
    metodos.xShmUnmap = shmDesmapear;
    metodos.xFetch = buscar;
    metodos.xUnfetch = soltar;
    sqlite3_vfs_register(&vfs, 1);
}

int64_t escritasFeitas() {
    return escritas;
}

int64_t bytesEscritos() {
    return bytes;
}

}  // namespace robustez
