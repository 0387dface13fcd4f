// IndiceJet: index pages read (entry mask, shared prefix, child and row pointers).
#include "platform/engine/jet/IndiceJet.h"

#include <set>

namespace motor::detalhe::jet {

namespace {

constexpr uint16_t ordemGeral = 0x409;
constexpr unsigned char inicioAscendente = 0x7F;
constexpr unsigned char codigoZero = 0x36;  // digit d is 0x36 + 2d in the General sort order

struct NoIndice {
    bool folha = false;
    uint32_t proxima = 0;
    // Whole entries: key, row pointer (page and row, big-endian), child page (not on leaves).
    std::vector<std::string> entradas;
};

uint32_t grandeEndian(const std::string& e, size_t p) {
    return (uint32_t{static_cast<unsigned char>(e[p])} << 24) |
           (uint32_t{static_cast<unsigned char>(e[p + 1])} << 16) |
           (uint32_t{static_cast<unsigned char>(e[p + 2])} << 8) |
           uint32_t{static_cast<unsigned char>(e[p + 3])};
}

NoIndice lerPagina(ArquivoJet& a, uint32_t n) {
    const DescricaoPaginas& d = a.descricao();
    Pagina p = a.pagina(n);
    const std::vector<unsigned char>& b = *p;
    if (b[0] != PaginaIndice && b[0] != PaginaFolhaIndice) a.danificado();
    NoIndice r;
    r.folha = b[0] == PaginaFolhaIndice;
    r.proxima = ler32(a, b, d.indiceProxima);
    const size_t prefixo = ler16(a, b, d.indicePrefixo);
    const size_t inicio = d.indiceMascara + d.indiceTamanhoMascara;
    std::string compartilhado;
    size_t anterior = 0;
    for (size_t i = 0; i < d.indiceTamanhoMascara; ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            if (((b[d.indiceMascara + i] >> bit) & 1) == 0) continue;
            const size_t fim = i * 8 + static_cast<size_t>(bit);
            if (inicio + fim > b.size() || fim < anterior) a.danificado();
            std::string e(b.begin() + static_cast<long>(inicio + anterior),
                          b.begin() + static_cast<long>(inicio + fim));
            if (r.entradas.empty()) {
                if (prefixo > e.size()) a.danificado();
                compartilhado = e.substr(0, prefixo);
            } else {
                e = compartilhado + e;
            }
            if (e.size() < (r.folha ? 4u : 8u)) a.danificado();
            r.entradas.push_back(std::move(e));
            anterior = fim;
        }
    }
    return r;
}

}  // namespace

std::optional<std::string> chaveDePrefixo(const ArquivoJet& a, const ColunaJet& c,
                                          std::string_view texto) {
    if (!a.descricao().jet4 || c.ordem != ordemGeral || c.versaoOrdem != 0 || texto.empty())
        return std::nullopt;
    std::string r(1, static_cast<char>(inicioAscendente));
    for (char ch : texto) {
        if (ch < '0' || ch > '9') return std::nullopt;
        r += static_cast<char>(codigoZero + 2 * (ch - '0'));
    }
    return r;
}

std::vector<int64_t> linhasComPrefixo(ArquivoJet& a, uint32_t raiz, const std::string& chave) {
    // Down from the root: in each node, the first entry not below the key names the child that
    // holds it (an entry is the last of its child); past the last entry, the last child.
    std::set<uint32_t> vistas;
    uint32_t n = raiz;
    NoIndice p = lerPagina(a, n);
    while (!p.folha) {
        if (p.entradas.empty() || !vistas.insert(n).second) a.danificado();
        const std::string* escolhida = &p.entradas.back();
        for (const std::string& e : p.entradas)
            if (e.compare(0, e.size() - 4, chave) >= 0) {
                escolhida = &e;
                break;
            }
        n = grandeEndian(*escolhida, escolhida->size() - 4);
        p = lerPagina(a, n);
    }
    // Then along the leaves, from the first entry that starts with the key to the first after.
    std::vector<int64_t> r;
    while (true) {
        if (!vistas.insert(n).second) a.danificado();
        for (const std::string& e : p.entradas) {
            const std::string_view chaveEntrada(e.data(), e.size() - 4);
            if (chaveEntrada.substr(0, chave.size()) == chave) {
                r.push_back(grandeEndian(e, e.size() - 4));
            } else if (chaveEntrada > chave) {
                return r;
            }
        }
        if (p.proxima == 0) return r;
        n = p.proxima;
        p = lerPagina(a, n);
    }
}

}  // namespace motor::detalhe::jet
