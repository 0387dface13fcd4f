// Jornal: a hot rollback journal checked against its database file.
#include "platform/engine/armazenamento/Jornal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "base/Erro.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/os/Descritor.h"

namespace motor::detalhe {

namespace {

constexpr std::array<unsigned char, 8> kMagica = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
// SQLite's lock bytes on Unix: a writer holds the byte after the pending one.
constexpr off_t kBytePendente = 0x40000000;

uint32_t numero(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

bool ler(int fd, off_t onde, unsigned char* para, size_t quanto) {
    size_t feitos = 0;
    while (feitos < quanto) {
        const ssize_t n = ::pread(fd, para + feitos, quanto - feitos, onde + off_t(feitos));
        if (n <= 0) return false;
        feitos += size_t(n);
    }
    return true;
}

// True when another process holds the file's write lock: its journal is live, not hot.
bool escritorVivo(int fd) {
    struct flock trava {};
    trava.l_type = F_WRLCK;
    trava.l_whence = SEEK_SET;
    trava.l_start = kBytePendente + 1;
    trava.l_len = 1;
    return ::fcntl(fd, F_GETLK, &trava) == 0 && trava.l_type != F_UNLCK;
}

struct Registro {
    uint32_t paginasNoInicio = 0;
    uint32_t bytesPagina = 0;
    std::optional<uint32_t> contadorDaPrimeira;  // of the first page's earlier image
};

// What the journal records, or nothing when it is not a hot journal SQLite would apply.
std::optional<Registro> lerJornal(int fd, off_t tamanho) {
    Registro r;
    bool algum = false;
    for (off_t cabecalho = 0; cabecalho + 28 <= tamanho;) {
        std::array<unsigned char, 28> h{};
        if (!ler(fd, cabecalho, h.data(), h.size())) break;
        if (!std::equal(kMagica.begin(), kMagica.end(), h.begin())) break;
        uint32_t registros = numero(&h[8]);
        const uint32_t setor = numero(&h[20]);
        const uint32_t pagina = numero(&h[24]);
        if (setor < 512 || pagina < 512 || (pagina & (pagina - 1)) != 0) break;
        if (!algum) {
            r.paginasNoInicio = numero(&h[16]);
            r.bytesPagina = pagina;
            algum = true;
        }
        off_t registro = cabecalho + setor;
        const off_t tamanhoRegistro = off_t(pagina) + 8;
        if (registros == 0 || registros == 0xffffffff)
            registros = uint32_t((tamanho - registro) / tamanhoRegistro);
        for (uint32_t i = 0; i < registros && registro + tamanhoRegistro <= tamanho; ++i) {
            std::array<unsigned char, 4> p{};
            if (!ler(fd, registro, p.data(), p.size())) break;
            if (numero(p.data()) == 1 && !r.contadorDaPrimeira) {
                std::array<unsigned char, 4> contador{};
                if (ler(fd, registro + 4 + 24, contador.data(), contador.size()))
                    r.contadorDaPrimeira = numero(contador.data());
            }
            registro += tamanhoRegistro;
        }
        cabecalho = (registro + setor - 1) / setor * setor;
    }
    if (!algum) return std::nullopt;
    return r;
}

}  // namespace

void recusarJornalEstranho(const std::string& caminho) {
    const std::string jornal = caminho + "-journal";
    struct stat st {};
    if (::stat(jornal.c_str(), &st) != 0 || st.st_size == 0) return;
    // A file this process already has open was checked at that opening, and its journal now is
    // our own connection's: the live writer may well be here, where escritorVivo cannot see it
    // (a process is never shown its own locks).
    if (os::arquivoDoMotor(caminho)) return;
    os::Descritor banco(::open(caminho.c_str(), O_RDONLY | O_CLOEXEC));
    os::Descritor j(::open(jornal.c_str(), O_RDONLY | O_CLOEXEC));
    if (!banco.valido() || !j.valido()) return;  // the opening's own reads report it
    if (escritorVivo(banco.fd())) return;
    const std::optional<Registro> r = lerJornal(j.fd(), st.st_size);
    if (!r) return;
    std::array<unsigned char, 100> cabecalho{};
    if (!ler(banco.fd(), 0, cabecalho.data(), cabecalho.size())) return;
    const uint32_t contador = numero(&cabecalho[24]);
    const uint32_t paginas = numero(&cabecalho[28]);
    const bool pertence = r->contadorDaPrimeira ? contador == *r->contadorDaPrimeira ||
                                                      contador == *r->contadorDaPrimeira + 1
                                                : paginas == r->paginasNoInicio;
    if (pertence) return;
    const std::string aparte = jornal + ".estranho-" + std::to_string(std::time(nullptr));
    if (::rename(jornal.c_str(), aparte.c_str()) != 0) {
        throw base::Erro(erro::ArquivoDanificado,
                         "O diário de transações '" + jornal +
                             "' não pertence ao banco de dados ao lado (o arquivo foi trocado "
                             "ou restaurado) e não pôde ser posto de lado; remova-o antes de "
                             "abrir o banco de dados.",
                         "motor");
    }
    throw base::Erro(erro::ArquivoDanificado,
                     "O diário de transações ao lado de '" + caminho +
                         "' não pertence a este arquivo (o arquivo foi trocado ou restaurado) e "
                         "não foi aplicado: foi posto de lado em '" +
                         aparte + "'. O banco de dados está como foi colocado; abra-o de novo.",
                     "motor");
}

}  // namespace motor::detalhe
