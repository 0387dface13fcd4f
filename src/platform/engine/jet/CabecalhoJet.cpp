// CabecalhoJet: recognising an Access file by its header; the header's masks.
#include "platform/engine/jet/CabecalhoJet.h"

#include <glib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

namespace {

constexpr size_t inicioMascarado = 0x18;  // the header's masked part starts here
constexpr size_t posicaoSenha = 0x42;
constexpr size_t posicaoDataCriacao = 0x72;  // Jet 4: a Double, the password's second mask

// The fixed mask of the header: the RC4 stream of the key 0x6B39DAC7.
std::array<unsigned char, 128> mascaraCabecalho() {
    const std::array<unsigned char, 4> chave{0xC7, 0xDA, 0x39, 0x6B};
    std::array<unsigned char, 128> r{};
    rc4(chave, r);
    return r;
}

}  // namespace

void rc4(std::span<const unsigned char> chave, std::span<unsigned char> dados) {
    std::array<unsigned char, 256> s{};
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<unsigned char>(i);
    size_t j = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        j = (j + s[i] + chave[i % chave.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    size_t a = 0;
    size_t b = 0;
    for (auto& byte : dados) {
        a = (a + 1) & 0xFF;
        b = (b + s[a]) & 0xFF;
        std::swap(s[a], s[b]);
        byte ^= s[(s[a] + s[b]) & 0xFF];
    }
}

std::vector<unsigned char> cabecalhoAberto(const std::vector<unsigned char>& pagina) {
    static const std::array<unsigned char, 128> mascara = mascaraCabecalho();
    std::vector<unsigned char> cabecalho = pagina;
    for (size_t i = 0; i < mascara.size() && inicioMascarado + i < cabecalho.size(); ++i)
        cabecalho[inicioMascarado + i] ^= mascara[i];
    return cabecalho;
}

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

std::string senhaJet(const std::vector<unsigned char>& pagina, const FormatoJet& formato) {
    std::vector<unsigned char> cabecalho = cabecalhoAberto(pagina);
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
