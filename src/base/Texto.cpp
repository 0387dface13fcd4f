// Texto: UTF-8 decoding, case folding of Latin letters and the runtime's text functions.
#include "base/Texto.h"

#include "base/Erro.h"

namespace base {

namespace {

[[noreturn]] void argumentoInvalido(const char* funcao) {
    throw ErroDeExecucao(erros::ArgumentoInvalido, funcao);
}

void exigirNaoNegativo(int32_t n, const char* funcao) {
    if (n < 0) argumentoInvalido(funcao);
}

// Byte offset of character `n` (0-based) of `s`, or s.size() when `s` has fewer characters.
size_t deslocamentoDe(std::string_view s, int64_t n) {
    size_t pos = 0;
    for (int64_t i = 0; i < n && pos < s.size(); ++i) {
        pos += LerCaractere(s, pos).bytes;
    }
    return pos;
}

// Byte offset of the first occurrence of `procurado` (not empty) at or after byte `desde` (a
// character boundary) that is made of whole characters of `s`, so that an invalid byte of
// `procurado` never matches the inside of a valid sequence; npos when there is none.
size_t acharInteiro(std::string_view s, std::string_view procurado, size_t desde) {
    // No match of the bytes, no match of the characters.
    if (desde > s.size() || s.find(procurado, desde) == std::string_view::npos)
        return std::string_view::npos;
    for (size_t pos = desde; pos < s.size(); pos += LerCaractere(s, pos).bytes) {
        if (s.substr(pos, procurado.size()) != procurado) continue;
        size_t fim = pos;
        while (fim < pos + procurado.size()) fim += LerCaractere(s, fim).bytes;
        if (fim == pos + procurado.size()) return pos;
    }
    return std::string_view::npos;
}

char32_t minusculaDe(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if ((c >= 0xC0 && c <= 0xDE) && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x137 && c != 0x130) || (c >= 0x14A && c <= 0x177)) {
        return (c % 2 == 0) ? c + 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c % 2 == 1) ? c + 1 : c;
    }
    return c;
}

// Applies `mudar` to every character, copying untouched characters (and invalid bytes) as
// they are.
template <typename F>
std::string mapearCaracteres(std::string_view s, F mudar) {
    std::string saida;
    saida.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        // An ASCII character is its own code and takes one byte.
        if (static_cast<unsigned char>(s[pos]) < 0x80) {
            const char32_t novo = mudar(static_cast<char32_t>(s[pos]));
            if (novo < 0x80)
                saida += static_cast<char>(novo);
            else
                saida += Utf8De(novo);
            ++pos;
            continue;
        }
        const CaractereUtf8 c = LerCaractere(s, pos);
        const char32_t novo = mudar(c.codigo);
        if (novo == c.codigo) {
            saida.append(s.substr(pos, c.bytes));
        } else {
            saida += Utf8De(novo);
        }
        pos += c.bytes;
    }
    return saida;
}

}  // namespace

CaractereUtf8 LerCaractere(std::string_view s, size_t pos) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b0 = byte(pos);
    const CaractereUtf8 invalido{static_cast<char32_t>(0xDC00 + b0), 1};
    if (b0 < 0x80) return {b0, 1};
    size_t bytes;
    char32_t codigo;
    char32_t minimo;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        bytes = 2, codigo = b0 & 0x1F, minimo = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        bytes = 3, codigo = b0 & 0x0F, minimo = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        bytes = 4, codigo = b0 & 0x07, minimo = 0x10000;
    } else {
        return invalido;
    }
    if (pos + bytes > s.size()) return invalido;
    for (size_t i = 1; i < bytes; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return invalido;
        codigo = (codigo << 6) | (b & 0x3F);
    }
    if (codigo < minimo || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) {
        return invalido;
    }
    return {codigo, bytes};
}

std::string Utf8De(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

char32_t MaiusculaDe(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if ((c >= 0xE0 && c <= 0xFE) && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x137 && c != 0x131) || (c >= 0x14A && c <= 0x177)) {
        return (c % 2 == 1) ? c - 1 : c;
    }
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) {
        return (c % 2 == 0) ? c - 1 : c;
    }
    return c;
}

int32_t Len(std::string_view s) {
    int32_t n = 0;
    for (size_t pos = 0; pos < s.size(); pos += LerCaractere(s, pos).bytes) ++n;
    return n;
}

std::string Left(std::string_view s, int32_t n) {
    exigirNaoNegativo(n, "Left");
    return std::string(s.substr(0, deslocamentoDe(s, n)));
}

std::string Right(std::string_view s, int32_t n) {
    exigirNaoNegativo(n, "Right");
    const int32_t total = Len(s);
    if (n >= total) return std::string(s);
    return std::string(s.substr(deslocamentoDe(s, total - n)));
}

std::string Mid(std::string_view s, int32_t inicio) {
    if (inicio < 1) argumentoInvalido("Mid");
    return std::string(s.substr(deslocamentoDe(s, inicio - 1)));
}

std::string Mid(std::string_view s, int32_t inicio, int32_t tamanho) {
    exigirNaoNegativo(tamanho, "Mid");
    return Left(Mid(s, inicio), tamanho);
}

int32_t InStr(std::string_view s, std::string_view procurado) {
    return InStr(1, s, procurado);
}

int32_t InStr(int32_t inicio, std::string_view s, std::string_view procurado) {
    if (inicio < 1) argumentoInvalido("InStr");
    if (s.empty()) return 0;
    if (procurado.empty()) return inicio <= Len(s) + 1 ? inicio : 0;
    const size_t achado = acharInteiro(s, procurado, deslocamentoDe(s, inicio - 1));
    return achado == std::string_view::npos ? 0 : Len(s.substr(0, achado)) + 1;
}

std::string UCase(std::string_view s) {
    return mapearCaracteres(s, MaiusculaDe);
}

std::string LCase(std::string_view s) {
    return mapearCaracteres(s, minusculaDe);
}

std::string LTrim(std::string_view s) {
    const size_t primeiro = s.find_first_not_of(' ');
    return primeiro == std::string_view::npos ? std::string() : std::string(s.substr(primeiro));
}

std::string RTrim(std::string_view s) {
    const size_t ultimo = s.find_last_not_of(' ');
    return ultimo == std::string_view::npos ? std::string() : std::string(s.substr(0, ultimo + 1));
}

std::string Trim(std::string_view s) {
    return LTrim(RTrim(s));
}

std::string Replace(std::string_view s, std::string_view de, std::string_view para) {
    if (de.empty()) return std::string(s);
    std::string saida;
    size_t pos = 0;
    for (size_t achado; (achado = acharInteiro(s, de, pos)) != std::string_view::npos;
         pos = achado + de.size()) {
        saida.append(s.substr(pos, achado - pos));
        saida.append(para);
    }
    saida.append(s.substr(pos));
    return saida;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimitador) {
    if (s.empty()) return {};
    if (delimitador.empty()) return {std::string(s)};
    std::vector<std::string> partes;
    size_t pos = 0;
    for (size_t achado; (achado = acharInteiro(s, delimitador, pos)) != std::string_view::npos;
         pos = achado + delimitador.size()) {
        partes.emplace_back(s.substr(pos, achado - pos));
    }
    partes.emplace_back(s.substr(pos));
    return partes;
}

int CompararSemCaixa(std::string_view a, std::string_view b) {
    size_t pa = 0;
    size_t pb = 0;
    while (pa < a.size() && pb < b.size()) {
        const CaractereUtf8 ca = LerCaractere(a, pa);
        const CaractereUtf8 cb = LerCaractere(b, pb);
        const char32_t ma = MaiusculaDe(ca.codigo);
        const char32_t mb = MaiusculaDe(cb.codigo);
        if (ma != mb) return ma < mb ? -1 : 1;
        pa += ca.bytes;
        pb += cb.bytes;
    }
    if (pa < a.size()) return 1;
    if (pb < b.size()) return -1;
    return 0;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    return CompararSemCaixa(a, b) == 0;
}

}  // namespace base
