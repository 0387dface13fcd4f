// VfsFalhas: the counting and failing VFS over SQLite's default one.
#include "robustez/ajudante/VfsFalhas.h"

#include <signal.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/engine/armazenamento/VfsRepasse.h"

namespace robustez {

namespace {

OpcoesFalhas opcoes;
int64_t escritas = 0;
int64_t bytes = 0;
sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods metodos;

// The file as SQLite sees it: our header, then the default VFS's own file.
using Arquivo = motor::detalhe::ArquivoSobreposto;

sqlite3_file* real(sqlite3_file* f) {
    return motor::detalhe::arquivoReal(f);
}

// The path of the last main database opened, as SQLite passed it to abrir; contarGravacao renames
// or deletes this file.
std::string arquivoPrincipal;

// The count rises before the call is forwarded, so with matarNaEscrita = 3 two writes have been
// carried out and the third never starts.
void contarEscrita() {
    ++escritas;
    if (opcoes.matarNaEscrita > 0 && escritas == opcoes.matarNaEscrita) raise(SIGKILL);
}

int64_t gravacoes = 0;

void contarGravacao(const char* apagado) {
    const std::string nome = apagado ? apagado : "";
    const std::string sufixo = "-journal";
    // The size test comes first because the subtraction is unsigned and would wrap for a name
    // shorter than the suffix.
    if (nome.size() < sufixo.size() ||
        nome.compare(nome.size() - sufixo.size(), sufixo.size(), sufixo) != 0)
        return;
    // Equality makes the file vanish once, and 0 never matches since the count is at least 1 here.
    if (++gravacoes != opcoes.sumirAposGravacao) return;
    if (opcoes.sumirPara.empty())
        std::remove(arquivoPrincipal.c_str());
    else
        std::rename(arquivoPrincipal.c_str(), opcoes.sumirPara.c_str());
}

int escrever(sqlite3_file* f, const void* origem, int n, sqlite3_int64 posicao) {
    contarEscrita();
    // A refused write is refused whole: with a limit of 10000 and 8192 bytes written, one of 4096
    // would reach 12288, so none of it is written.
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

int abrir(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saida) {
    auto* a = reinterpret_cast<Arquivo*>(f);
    // The default VFS's file lies right behind our header in the one block SQLite allocates, which
    // is why szOsFile adds both sizes.
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    if ((flags & SQLITE_OPEN_MAIN_DB) && nome) arquivoPrincipal = nome;
    int rc = base->xOpen(base, nome, a->real, flags, saida);
    // SQLite calls xClose only when pMethods is set, so a failed open must leave it null here too.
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
    // Looked up before the registration below; afterwards the default would be this VFS, and base
    // would call itself without end.
    base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = "falhas";
    vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + base->szOsFile;
    vfs.xOpen = abrir;
    vfs.xDelete = apagar;
    vfs.xAccess = acesso;
    vfs.xFullPathname = nomeCompleto;
    metodos = motor::detalhe::metodosDeRepasse();
    metodos.xWrite = escrever;
    metodos.xTruncate = truncar;
    metodos.xSync = sincronizar;
    sqlite3_vfs_register(&vfs, 1);
}

int64_t escritasFeitas() {
    return escritas;
}

int64_t bytesEscritos() {
    return bytes;
}

}  // namespace robustez
