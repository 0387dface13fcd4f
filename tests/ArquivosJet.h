// ArquivosJet: the real Access test files (tests/dados/jet) and what the tests do to them.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace teste {

inline const std::string pastaJet = PASTA_DADOS_JET;

// What a command prints on its standard output (mdbtools' programs, jetkit).
inline std::string saidaDe(const std::string& comando) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(comando.c_str(), "r"), pclose);
    if (!p) throw std::runtime_error("não foi possível rodar " + comando);
    std::string r;
    std::array<char, 4096> bloco{};
    size_t n = 0;
    while ((n = fread(bloco.data(), 1, bloco.size(), p.get())) > 0) r.append(bloco.data(), n);
    return r;
}

// Writes `senha` as the database password of the Access file's bytes `b`, masked as the
// header keeps it.
inline void gravarSenhaJet(std::string& b, bool jet4, const std::string& senha) {
    // The header's fixed mask (the RC4 stream of the key 0x6B39DAC7), then for Jet 4 the
    // creation date's integer part.
    std::array<unsigned char, 256> s{};
    for (size_t i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    const unsigned char chave[] = {0xC7, 0xDA, 0x39, 0x6B};
    for (size_t i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + chave[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::array<unsigned char, 128> mascara{};
    for (size_t k = 0, i = 0, j = 0; k < mascara.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        mascara[k] = s[(s[i] + s[j]) & 0xFF];
    }
    std::array<unsigned char, 4> data{};
    if (jet4) {
        std::array<unsigned char, 8> d{};
        for (size_t k = 0; k < 8; ++k)
            d[k] = static_cast<unsigned char>(b[0x72 + k]) ^ mascara[0x72 - 0x18 + k];
        double serial = 0;
        std::memcpy(&serial, d.data(), 8);
        auto inteiro = static_cast<int32_t>(serial);
        std::memcpy(data.data(), &inteiro, 4);
    }
    size_t largura = jet4 ? 40 : 20;
    for (size_t k = 0; k < largura; ++k) {
        unsigned char claro = 0;
        if (jet4 && k / 2 < senha.size() && k % 2 == 0)
            claro = static_cast<unsigned char>(senha[k / 2]);
        if (!jet4 && k < senha.size()) claro = static_cast<unsigned char>(senha[k]);
        if (jet4) claro ^= data[k % 4];
        b[0x42 + k] = static_cast<char>(claro ^ mascara[0x42 - 0x18 + k]);
    }
}

}  // namespace teste
