// ArquivoJet: pages of a Jet file read on demand, its rows located, texts and long values.
#include "platform/engine/jet/ArquivoJet.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe::jet {

namespace {

constexpr size_t paginasNoCache = 256;

}  // namespace

uint32_t ler16(const ArquivoJet& a, std::span<const unsigned char> b, size_t p) {
    if (p + 2 > b.size()) a.danificado();
    return uint32_t{b[p]} | (uint32_t{b[p + 1]} << 8);
}

uint32_t ler24(const ArquivoJet& a, std::span<const unsigned char> b, size_t p) {
    if (p + 3 > b.size()) a.danificado();
    return uint32_t{b[p]} | (uint32_t{b[p + 1]} << 8) | (uint32_t{b[p + 2]} << 16);
}

uint32_t ler32(const ArquivoJet& a, std::span<const unsigned char> b, size_t p) {
    if (p + 4 > b.size()) a.danificado();
    return ler24(a, b, p) | (uint32_t{b[p + 3]} << 24);
}

void ArquivoJet::danificado() const {
    throw erroMotor(erro::ArquivoDanificado, caminho_);
}

ArquivoJet::ArquivoJet(const std::string& caminho, const FormatoJet& formato,
                       const std::string& senha)
    : caminho_(caminho),
      d_(formato.versao == VersaoJet::Jet4 ? &jet4 : &jet3),
      arquivo_(open(caminho.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (!arquivo_.valido()) throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    struct stat st {};
    if (fstat(arquivo_.fd(), &st) != 0)
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    const auto tamanho = static_cast<uint64_t>(st.st_size);
    if (tamanho % d_->tamanhoPagina != 0 || tamanho / d_->tamanhoPagina <= paginaCatalogo ||
        tamanho / d_->tamanhoPagina > 0xFFFFFFu)
        danificado();
    paginas_ = static_cast<uint32_t>(tamanho / d_->tamanhoPagina);
    lerCatalogo(senha);
}

Pagina ArquivoJet::pagina(uint32_t n) {
    if (auto i = cache_.find(n); i != cache_.end()) {
        recentes_.splice(recentes_.begin(), recentes_, i->second);
        return i->second->second;
    }
    if (n >= paginas_) danificado();
    auto bytes = std::make_shared<std::vector<unsigned char>>(d_->tamanhoPagina);
    const off_t posicao = static_cast<off_t>(n) * static_cast<off_t>(d_->tamanhoPagina);
    size_t lidos = 0;
    while (lidos < bytes->size()) {
        ssize_t r = pread(arquivo_.fd(), bytes->data() + lidos, bytes->size() - lidos,
                          posicao + static_cast<off_t>(lidos));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw erroMotor(erro::ErroDisco, caminho_ + ": " + os::textoErroSistema(errno));
        if (r == 0) danificado();
        lidos += static_cast<size_t>(r);
    }
    if (n != 0 && chave_ != 0) {
        const uint32_t k = chave_ ^ n;
        const std::array<unsigned char, 4> chave{
            static_cast<unsigned char>(k), static_cast<unsigned char>(k >> 8),
            static_cast<unsigned char>(k >> 16), static_cast<unsigned char>(k >> 24)};
        rc4(chave, *bytes);
    }
    recentes_.emplace_front(n, bytes);
    cache_[n] = recentes_.begin();
    if (recentes_.size() > paginasNoCache) {
        cache_.erase(recentes_.back().first);
        recentes_.pop_back();
    }
    return bytes;
}

std::vector<uint32_t> ArquivoJet::paginasDe(const TabelaJet& t) {
    Pagina guarda;
    std::span<const unsigned char> mapa = linhaBruta(t.mapaUso, guarda);
    if (mapa.empty()) danificado();
    std::vector<uint32_t> r;
    auto bits = [&](std::span<const unsigned char> b, uint64_t primeira) {
        for (size_t i = 0; i < b.size(); ++i)
            for (int bit = 0; bit < 8; ++bit)
                if ((b[i] >> bit) & 1) {
                    uint64_t n = primeira + i * 8 + static_cast<uint64_t>(bit);
                    if (n >= paginas_) danificado();
                    r.push_back(static_cast<uint32_t>(n));
                }
    };
    if (mapa[0] == 0) {
        bits(mapa.subspan(5), ler32(*this, mapa, 1));
    } else if (mapa[0] == 1) {
        // A list of pages that each hold a map of their own.
        const uint64_t porPagina = (d_->tamanhoPagina - 4) * 8;
        for (size_t i = 0; 1 + 4 * i + 4 <= mapa.size(); ++i) {
            uint32_t n = ler32(*this, mapa, 1 + 4 * i);
            if (n == 0) continue;
            Pagina p = pagina(n);
            if ((*p)[0] != PaginaMapaUso) danificado();
            bits(std::span(*p).subspan(4), i * porPagina);
        }
    } else {
        danificado();
    }
    return r;
}

std::span<const unsigned char> ArquivoJet::linhaBruta(uint32_t ponteiro, Pagina& guarda) {
    guarda = pagina(ponteiro >> 8);
    const std::vector<unsigned char>& p = *guarda;
    const uint32_t linha = ponteiro & 0xFF;
    const size_t tabela = d_->dadosNumLinhas;
    if (linha >= ler16(*this, p, tabela)) danificado();
    const size_t inicio = ler16(*this, p, tabela + 2 + 2 * linha) & mascaraPosicaoLinha;
    const size_t fim =
        linha == 0 ? p.size() : ler16(*this, p, tabela + 2 * linha) & mascaraPosicaoLinha;
    if (inicio > fim || fim > p.size()) danificado();
    return std::span(p).subspan(inicio, fim - inicio);
}

bool ArquivoJet::linha(const TabelaJet& t, const Pagina& p, uint32_t numeroPagina, uint32_t n,
                       LinhaJet& r) {
    const std::vector<unsigned char>& b = *p;
    if (b[0] != PaginaDados || ler32(*this, b, d_->dadosDefinicao) != t.pagina) danificado();
    const size_t tabela = d_->dadosNumLinhas;
    if (n >= ler16(*this, b, tabela)) return false;
    const uint32_t entrada = ler16(*this, b, tabela + 2 + 2 * n);
    if ((entrada & linhaApagada) != 0) return false;
    r.pagina = p;
    std::set<uint32_t> vistas{numeroPagina << 8 | n};
    uint32_t atual = entrada;
    uint32_t linhaAtual = n;
    // A row that grew past its page left a pointer (row, then page) to where it went.
    while (true) {
        const std::vector<unsigned char>& q = *r.pagina;
        const size_t inicio = atual & mascaraPosicaoLinha;
        const size_t fim = linhaAtual == 0
                               ? q.size()
                               : ler16(*this, q, tabela + 2 * linhaAtual) & mascaraPosicaoLinha;
        if (inicio < tabela + 2 || inicio > fim || fim > q.size()) danificado();
        if ((atual & linhaDesviada) == 0) {
            r.inicio = inicio;
            r.fim = fim;
            return true;
        }
        if (fim - inicio < 4) danificado();
        const uint32_t destino = (ler24(*this, q, inicio + 1) << 8) | q[inicio];
        if (!vistas.insert(destino).second) danificado();
        r.pagina = pagina(destino >> 8);
        const std::vector<unsigned char>& novo = *r.pagina;
        linhaAtual = destino & 0xFF;
        if (novo[0] != PaginaDados || linhaAtual >= ler16(*this, novo, tabela)) danificado();
        atual = ler16(*this, novo, tabela + 2 + 2 * linhaAtual) & ~uint32_t{linhaApagada};
    }
}

std::string ArquivoJet::texto(std::span<const unsigned char> b) const {
    if (b.empty()) return {};
    if (!d_->jet4) {
        gsize escritos = 0;
        std::unique_ptr<gchar, decltype(&g_free)> utf8(
            g_convert(reinterpret_cast<const gchar*>(b.data()), static_cast<gssize>(b.size()),
                      "UTF-8", codigoPagina_.c_str(), nullptr, &escritos, nullptr),
            g_free);
        if (utf8) return std::string(utf8.get(), escritos);
        return std::string(b.begin(), b.end());
    }
    std::vector<gunichar2> unidades;
    unidades.reserve(b.size());
    if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        // Compressed: one byte a character, a zero byte switching to two bytes and back.
        bool comprimido = true;
        for (size_t i = 2; i < b.size();) {
            if (b[i] == 0) {
                comprimido = !comprimido;
                ++i;
            } else if (comprimido) {
                unidades.push_back(b[i++]);
            } else {
                if (i + 1 >= b.size()) break;
                unidades.push_back(static_cast<gunichar2>(b[i] | (b[i + 1] << 8)));
                i += 2;
            }
        }
    } else {
        for (size_t i = 0; i + 1 < b.size(); i += 2)
            unidades.push_back(static_cast<gunichar2>(b[i] | (b[i + 1] << 8)));
    }
    if (unidades.empty()) return {};
    glong escritos = 0;
    std::unique_ptr<gchar, decltype(&g_free)> utf8(
        g_utf16_to_utf8(unidades.data(), static_cast<glong>(unidades.size()), nullptr, &escritos,
                        nullptr),
        g_free);
    if (!utf8) danificado();
    return std::string(utf8.get(), static_cast<size_t>(escritos));
}

std::string ArquivoJet::valorLongo(std::span<const unsigned char> cabecalho) {
    if (cabecalho.size() < cabecalhoLongo) danificado();
    const uint32_t primeiro = ler32(*this, cabecalho, 0);
    const size_t tamanho = primeiro & mascaraTamanhoLongo;
    if ((primeiro & longoNaLinha) != 0) {
        if (cabecalhoLongo + tamanho > cabecalho.size()) danificado();
        return std::string(cabecalho.begin() + cabecalhoLongo,
                           cabecalho.begin() + static_cast<long>(cabecalhoLongo + tamanho));
    }
    if (tamanho > uint64_t{paginas_} * d_->tamanhoPagina) danificado();
    uint32_t ponteiro = ler32(*this, cabecalho, 4);
    std::string r;
    Pagina guarda;
    if ((primeiro & longoUmaLinha) != 0) {
        auto b = linhaBruta(ponteiro, guarda);
        if (b.size() < tamanho) danificado();
        return std::string(b.begin(), b.begin() + static_cast<long>(tamanho));
    }
    // A chain of rows, each one starting with the pointer to the next.
    std::set<uint32_t> vistas;
    while (r.size() < tamanho) {
        if (ponteiro == 0 || !vistas.insert(ponteiro).second) danificado();
        auto b = linhaBruta(ponteiro, guarda);
        if (b.size() < 4) danificado();
        ponteiro = ler32(*this, b, 0);
        r.append(b.begin() + 4,
                 b.begin() + 4 + static_cast<long>(std::min(b.size() - 4, tamanho - r.size())));
    }
    return r;
}

}  // namespace motor::detalhe::jet
