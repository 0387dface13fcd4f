// CabecalhoJet: recognising an Access file by its header, and checking its pages.
#include "platform/engine/jet/CabecalhoJet.h"

#include <glib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

namespace {

constexpr size_t inicioMascarado = 0x18;  // the header's masked part starts here
constexpr size_t posicaoSenha = 0x42;
constexpr size_t posicaoDataCriacao = 0x72;  // Jet 4: a Double, the password's second mask
constexpr unsigned char paginaDefinicaoTabela = 0x02;
constexpr unsigned long paginaCatalogo = 2;

// The fixed mask of the header: the RC4 stream of the key 0x6B39DAC7.
std::array<unsigned char, 128> mascaraCabecalho() {
    const std::array<unsigned char, 4> chave{0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 256> s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<unsigned char>(i);
    size_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        j = (j + s[i] + chave[i % chave.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::array<unsigned char, 128> r{};
    size_t a = 0;
    size_t b = 0;
    for (auto& byte : r) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        byte = s[(s[a] + s[b]) & 0xFF];
    }
    return r;
}

uint32_t inteiro32(const std::vector<unsigned char>& d, size_t posicao) {
    return uint32_t{d[posicao]} | (uint32_t{d[posicao + 1]} << 8) |
           (uint32_t{d[posicao + 2]} << 16) | (uint32_t{d[posicao + 3]} << 24);
}

[[noreturn]] void danificado(const std::string& caminho) {
    throw erroMotor(erro::ArquivoDanificado, caminho);
}

}  // namespace

std::optional<FormatoJet> formatoJet(const std::vector<unsigned char>& inicio,
                                     const std::string& caminho) {
    static const char jet[] = "Standard Jet DB";
    static const char ace[] = "Standard ACE DB";
    if (inicio.size() < 0x15 || inicio[0] != 0x00) return std::nullopt;
    if (std::memcmp(inicio.data() + 4, ace, sizeof ace) == 0)
        throw erroFormato(caminho,
                          "é do Access 2007 ou posterior (.accdb), que este programa não lê.");
    if (std::memcmp(inicio.data() + 4, jet, sizeof jet) != 0) return std::nullopt;
    switch (inicio[0x14]) {
        case 0:
            return FormatoJet{VersaoJet::Jet3, 2048};
        case 1:
            return FormatoJet{VersaoJet::Jet4, 4096};
        default:
            throw erroMotor(erro::FormatoNaoReconhecido, caminho);
    }
}

void verificarPaginas(const std::vector<unsigned char>& arquivo, const FormatoJet& formato,
                      const std::string& caminho) {
    if (arquivo.size() < formato.tamanhoPagina * (paginaCatalogo + 1) ||
        arquivo.size() % formato.tamanhoPagina != 0)
        danificado(caminho);
    verificarDefinicaoTabela(arquivo, formato, paginaCatalogo, caminho);
}

void verificarDefinicaoTabela(const std::vector<unsigned char>& arquivo, const FormatoJet& formato,
                              unsigned long pagina, const std::string& caminho) {
    const size_t paginas = arquivo.size() / formato.tamanhoPagina;
    std::set<unsigned long> vistas;
    // A definition longer than a page goes on in the page named at offset 4 (0: the last).
    while (pagina != 0) {
        if (pagina >= paginas || !vistas.insert(pagina).second) danificado(caminho);
        size_t inicio = pagina * formato.tamanhoPagina;
        if (arquivo[inicio] != paginaDefinicaoTabela) danificado(caminho);
        pagina = inteiro32(arquivo, inicio + 4);
    }
}

std::string senhaJet(const std::vector<unsigned char>& arquivo, const FormatoJet& formato) {
    static const std::array<unsigned char, 128> mascara = mascaraCabecalho();
    std::vector<unsigned char> cabecalho(
        arquivo.begin(), arquivo.begin() + static_cast<long>(formato.tamanhoPagina));
    for (size_t i = 0; i < mascara.size(); ++i) cabecalho[inicioMascarado + i] ^= mascara[i];
    if (formato.versao == VersaoJet::Jet3) {
        std::string senha;
        for (size_t i = 0; i < 20 && cabecalho[posicaoSenha + i] != 0; ++i)
            senha += static_cast<char>(cabecalho[posicaoSenha + i]);
        // Jet 3 keeps the password in the file's code page; the passwords people type are ASCII.
        gsize escritos = 0;
        std::unique_ptr<gchar, decltype(&g_free)> utf8(
            g_convert(senha.data(), static_cast<gssize>(senha.size()), "UTF-8", "CP1252", nullptr,
                      &escritos, nullptr),
            g_free);
        return utf8 ? std::string(utf8.get(), escritos) : senha;
    }
    double criacao = 0;
    std::memcpy(&criacao, cabecalho.data() + posicaoDataCriacao, sizeof criacao);
    auto mascaraData = static_cast<uint32_t>(static_cast<int32_t>(criacao));
    std::array<gunichar2, 20> unidades{};
    glong n = 0;
    for (size_t i = 0; i < unidades.size(); ++i) {
        size_t p = posicaoSenha + 2 * i;
        unsigned char b0 =
            cabecalho[p] ^ static_cast<unsigned char>(mascaraData >> (8 * ((2 * i) % 4)));
        unsigned char b1 =
            cabecalho[p + 1] ^ static_cast<unsigned char>(mascaraData >> (8 * ((2 * i + 1) % 4)));
        unidades[i] = static_cast<gunichar2>(b0 | (b1 << 8));
        if (unidades[i] == 0) break;
        n = static_cast<glong>(i + 1);
    }
    glong escritos = 0;
    std::unique_ptr<gchar, decltype(&g_free)> utf8(
        g_utf16_to_utf8(unidades.data(), n, nullptr, &escritos, nullptr), g_free);
    return utf8 ? std::string(utf8.get(), static_cast<size_t>(escritos)) : std::string();
}

}  // namespace motor::detalhe
