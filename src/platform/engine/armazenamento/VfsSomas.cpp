// VfsSomas: a checksum in the reserved bytes of every page, on SQLite's VFS interface, over the
// VFS that was the default when it was registered.
#include "platform/engine/armazenamento/VfsSomas.h"

#include <sys/stat.h>

#include <bit>
#include <cstring>

#include "platform/engine/armazenamento/EsperaAntesDeGravar.h"
#include "platform/engine/armazenamento/VfsRepasse.h"
#include "platform/os/Descritor.h"

namespace motor::detalhe {

namespace {

const char* const nomeVfs = "motor-somas";

sqlite3_vfs* base = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods metodos;

// A main database file as SQLite sees it: our part, then the file of the VFS underneath.
struct Arquivo : ArquivoSobreposto {
    uint32_t pagina;  // the page size the header gives; 0 before the header is seen
    bool somas;       // the header reserves the checksum's bytes
    bool verificar;   // reads are checked
    bool registrado;  // the OS layer knows the engine holds it (see os::Descritor)
    bool travado;     // ... and that this opening holds a lock on it
    os::IdentidadeArquivo identidade;
};

Arquivo& arquivo(sqlite3_file* f) {
    return *reinterpret_cast<Arquivo*>(f);
}

uint32_t numeroPagina(sqlite3_int64 posicao, uint32_t pagina) {
    return static_cast<uint32_t>(posicao / pagina) + 1;
}

// What a header read or written (the first bytes of page 1) says of the file's pages.
void lerCabecalho(Arquivo& a, const unsigned char* d) {
    static const char assinatura[] = "SQLite format 3";
    if (std::memcmp(d, assinatura, sizeof assinatura) != 0) return;
    uint32_t pagina = (uint32_t{d[16]} << 8) | d[17];
    if (pagina == 1) pagina = 65536;
    const bool valida = pagina >= 512 && (pagina & (pagina - 1)) == 0;
    a.pagina = valida ? pagina : 0;
    a.somas = valida && d[20] == bytesSoma;
}

// A read or write of one whole page of a file with checksums.
bool paginaComSoma(const Arquivo& a, int n, sqlite3_int64 posicao) {
    return a.somas && static_cast<uint32_t>(n) == a.pagina && posicao % a.pagina == 0;
}

bool confere(const unsigned char* pagina, uint32_t tamanho, uint32_t numero) {
    unsigned char soma[bytesSoma];
    calcularSoma(pagina, tamanho, numero, soma);
    return std::memcmp(soma, pagina + tamanho - bytesSoma, bytesSoma) == 0;
}

int fechar(sqlite3_file* f) {
    Arquivo& a = arquivo(f);
    const int rc = a.real->pMethods->xClose(a.real);
    if (a.travado) os::arquivoDoMotorDestravado(a.identidade);
    if (a.registrado) os::arquivoDoMotorFechado(a.identidade);
    return rc;
}
int ler(sqlite3_file* f, void* destino, int n, sqlite3_int64 posicao) {
    Arquivo& a = arquivo(f);
    const int rc = a.real->pMethods->xRead(a.real, destino, n, posicao);
    if (rc != SQLITE_OK) return rc;
    const auto* d = static_cast<const unsigned char*>(destino);
    if (posicao == 0 && n >= 100) lerCabecalho(a, d);
    if (a.verificar && paginaComSoma(a, n, posicao) &&
        !confere(d, a.pagina, numeroPagina(posicao, a.pagina))) {
        sqlite3_log(SQLITE_IOERR_DATA, "página %u: a soma de verificação não confere",
                    numeroPagina(posicao, a.pagina));
        return SQLITE_IOERR_DATA;
    }
    return SQLITE_OK;
}
int escrever(sqlite3_file* f, const void* origem, int n, sqlite3_int64 posicao) {
    // A commit's pages wait for what must reach the disk before them.
    if (!esperarAntesDeEscrever()) return SQLITE_IOERR_WRITE;
    Arquivo& a = arquivo(f);
    const auto* d = static_cast<const unsigned char*>(origem);
    if (posicao == 0 && n >= 100) lerCabecalho(a, d);
    if (!paginaComSoma(a, n, posicao)) return a.real->pMethods->xWrite(a.real, origem, n, posicao);
    // SQLite's buffer is its own: the page goes out from a copy that carries the checksum.
    thread_local std::vector<unsigned char> copia;
    copia.assign(d, d + n);
    calcularSoma(copia.data(), a.pagina, numeroPagina(posicao, a.pagina),
                 copia.data() + n - bytesSoma);
    return a.real->pMethods->xWrite(a.real, copia.data(), n, posicao);
}
// The OS layer is told before the first lock is taken and after the last one goes.
int travar(sqlite3_file* f, int nivel) {
    Arquivo& a = arquivo(f);
    const bool primeira = a.registrado && !a.travado;
    if (primeira) {
        os::arquivoDoMotorTravado(a.identidade);
        a.travado = true;
    }
    const int rc = a.real->pMethods->xLock(a.real, nivel);
    if (rc != SQLITE_OK && primeira) {
        // A first lock refused leaves the file unlocked.
        a.travado = false;
        os::arquivoDoMotorDestravado(a.identidade);
    }
    return rc;
}
int destravar(sqlite3_file* f, int nivel) {
    Arquivo& a = arquivo(f);
    const int rc = a.real->pMethods->xUnlock(a.real, nivel);
    if (rc == SQLITE_OK && nivel == SQLITE_LOCK_NONE && a.travado) {
        a.travado = false;
        os::arquivoDoMotorDestravado(a.identidade);
    }
    return rc;
}
// A page mapped into memory would skip the check: a file with checksums is always read.
int buscar(sqlite3_file* f, sqlite3_int64 posicao, int n, void** p) {
    if (arquivo(f).somas) {
        *p = nullptr;
        return SQLITE_OK;
    }
    return arquivoReal(f)->pMethods->xFetch(arquivoReal(f), posicao, n, p);
}

int abrir(sqlite3_vfs*, const char* nome, sqlite3_file* f, int flags, int* saida) {
    if ((flags & SQLITE_OPEN_MAIN_DB) == 0) return base->xOpen(base, nome, f, flags, saida);
    Arquivo& a = arquivo(f);
    a.real = reinterpret_cast<sqlite3_file*>(&a + 1);
    a.real->pMethods = nullptr;
    a.pagina = 0;
    a.somas = false;
    a.verificar = true;
    a.registrado = false;
    a.travado = false;
    const int rc = base->xOpen(base, nome, a.real, flags, saida);
    a.cabecalho.pMethods = a.real->pMethods ? &metodos : nullptr;
    // The file's locks will be SQLite's: the rest of the process must not drop them by closing
    // a descriptor of its own. The file is found by its name just after the opening, as
    // SQLite's descriptor is not reachable through its interface.
    struct stat st {};
    if (rc == SQLITE_OK && nome != nullptr && ::stat(nome, &st) == 0) {
        a.identidade = {st.st_dev, st.st_ino};
        a.registrado = true;
        os::arquivoDoMotorAberto(a.identidade);
    }
    return rc;
}
int apagar(sqlite3_vfs*, const char* nome, int sincronizarPasta) {
    return base->xDelete(base, nome, sincronizarPasta);
}
int acesso(sqlite3_vfs*, const char* nome, int flags, int* r) {
    return base->xAccess(base, nome, flags, r);
}
int nomeCompleto(sqlite3_vfs*, const char* nome, int n, char* saida) {
    return base->xFullPathname(base, nome, n, saida);
}
void* bibliotecaAbrir(sqlite3_vfs*, const char* nome) {
    return base->xDlOpen(base, nome);
}
void bibliotecaErro(sqlite3_vfs*, int n, char* saida) {
    base->xDlError(base, n, saida);
}
void (*bibliotecaSimbolo(sqlite3_vfs*, void* b, const char* simbolo))(void) {
    return base->xDlSym(base, b, simbolo);
}
void bibliotecaFechar(sqlite3_vfs*, void* b) {
    base->xDlClose(base, b);
}
int acaso(sqlite3_vfs*, int n, char* saida) {
    return base->xRandomness(base, n, saida);
}
int dormir(sqlite3_vfs*, int microssegundos) {
    return base->xSleep(base, microssegundos);
}
int agora(sqlite3_vfs*, double* dias) {
    return base->xCurrentTime(base, dias);
}
int ultimoErro(sqlite3_vfs*, int n, char* saida) {
    return base->xGetLastError(base, n, saida);
}
int agoraMs(sqlite3_vfs*, sqlite3_int64* ms) {
    if (base->iVersion >= 2 && base->xCurrentTimeInt64) return base->xCurrentTimeInt64(base, ms);
    double dias = 0;
    const int rc = base->xCurrentTime(base, &dias);
    *ms = static_cast<sqlite3_int64>(dias * 86400000.0);
    return rc;
}

void registrar() {
    // SQLite's count of the memory it uses takes a process-wide lock on every allocation and
    // nothing here reads it. Set before SQLite starts (the engine's first use of it is here);
    // refused, harmlessly, when something else started it first.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
    base = sqlite3_vfs_find(nullptr);
    vfs = sqlite3_vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(Arquivo)) + base->szOsFile;
    vfs.mxPathname = base->mxPathname;
    vfs.zName = nomeVfs;
    vfs.xOpen = abrir;
    vfs.xDelete = apagar;
    vfs.xAccess = acesso;
    vfs.xFullPathname = nomeCompleto;
    vfs.xDlOpen = bibliotecaAbrir;
    vfs.xDlError = bibliotecaErro;
    vfs.xDlSym = bibliotecaSimbolo;
    vfs.xDlClose = bibliotecaFechar;
    vfs.xRandomness = acaso;
    vfs.xSleep = dormir;
    vfs.xCurrentTime = agora;
    vfs.xGetLastError = ultimoErro;
    vfs.xCurrentTimeInt64 = agoraMs;
    metodos = metodosDeRepasse();
    metodos.xClose = fechar;
    metodos.xRead = ler;
    metodos.xWrite = escrever;
    metodos.xLock = travar;
    metodos.xUnlock = destravar;
    metodos.xFetch = buscar;
    sqlite3_vfs_register(&vfs, 0);
}

// The main file of `c`: ours when it was opened through this VFS, nothing otherwise.
Arquivo* arquivoDe(sqlite3* c) {
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(c, "main", SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK ||
        f == nullptr || f->pMethods != &metodos)
        return nullptr;
    return &arquivo(f);
}

// A 32-bit little-endian word of a page.
uint32_t palavraLe(const unsigned char* p) {
    uint32_t w = 0;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
}

}  // namespace

const char* vfsSomas() {
    static const char* const nome = [] {
        registrar();
        return nomeVfs;
    }();
    return nome;
}

void reservarSomas(sqlite3* c) {
    int reserva = bytesSoma;
    sqlite3_file_control(c, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserva);
}

void calcularSoma(const unsigned char* pagina, size_t tamanho, uint32_t numero,
                  unsigned char soma[bytesSoma]) {
    // a = a0 + (sum of the words) and b = p + (sum of a after each word) = p + n * a0 + (sum of
    // (n - k) * word k), modulo 2^32: the same checksum as the word-by-word chain, summed in
    // eight independent lanes (word k = 8j + l weighs 8 (blocos - j) + resto - l) so that the
    // compiler can use vector additions.
    constexpr size_t faixas = 8;
    const uint32_t inicio = 0x54414C56u ^ numero;
    const size_t n = (tamanho - bytesSoma) / 4, blocos = n / faixas, resto = n % faixas;
    uint32_t somas[faixas] = {}, acumuladas[faixas] = {};
    for (size_t j = 0; j < blocos; ++j) {
        for (size_t l = 0; l < faixas; ++l) somas[l] += palavraLe(pagina + 4 * (faixas * j + l));
        for (size_t l = 0; l < faixas; ++l) acumuladas[l] += somas[l];
    }
    uint32_t total = 0, ponderada = 0;
    for (size_t l = 0; l < faixas; ++l) {
        total += somas[l];
        ponderada += static_cast<uint32_t>(faixas) * acumuladas[l] +
                     static_cast<uint32_t>(resto - l) * somas[l];
    }
    for (size_t i = 0; i < resto; ++i) {
        const uint32_t w = palavraLe(pagina + 4 * (faixas * blocos + i));
        total += w;
        ponderada += static_cast<uint32_t>(resto - i) * w;
    }
    const uint32_t a = inicio + total;
    const uint32_t b = numero + static_cast<uint32_t>(n) * inicio + ponderada;
    for (int i = 0; i < 4; ++i) {
        soma[i] = static_cast<unsigned char>(a >> (24 - 8 * i));
        soma[4 + i] = static_cast<unsigned char>(b >> (24 - 8 * i));
    }
}

void suspenderVerificacao(sqlite3* c) {
    if (Arquivo* a = arquivoDe(c)) a->verificar = false;
}

std::optional<SomasConferidas> conferirSomas(sqlite3* c) {
    Arquivo* a = arquivoDe(c);
    if (a == nullptr) return std::nullopt;
    sqlite3_file* f = a->real;
    unsigned char cabecalho[100];
    if (f->pMethods->xRead(f, cabecalho, sizeof cabecalho, 0) != SQLITE_OK) return std::nullopt;
    Arquivo lido{};
    lerCabecalho(lido, cabecalho);
    sqlite3_int64 tamanhoArquivo = 0;
    if (!lido.somas || f->pMethods->xFileSize(f, &tamanhoArquivo) != SQLITE_OK) return std::nullopt;
    SomasConferidas r;
    r.paginas = static_cast<uint32_t>(tamanhoArquivo / lido.pagina);
    std::vector<unsigned char> pagina(lido.pagina);
    for (uint32_t numero = 1; numero <= r.paginas; ++numero) {
        const sqlite3_int64 posicao = sqlite3_int64{numero - 1} * lido.pagina;
        const int rc = f->pMethods->xRead(f, pagina.data(), static_cast<int>(lido.pagina), posicao);
        if (rc != SQLITE_OK || !confere(pagina.data(), lido.pagina, numero))
            r.erradas.push_back(numero);
    }
    return r;
}

}  // namespace motor::detalhe
