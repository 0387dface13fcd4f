// Colacao: the engine's text comparison (case-insensitive, accented letters sorted beside
// their plain letter).
#include "platform/engine/sql/Colacao.h"

#include <algorithm>

#include "base/Texto.h"

namespace motor::sql {

namespace {

// Plain letters of U+00C0-U+00FF and U+0100-U+017F; a blank is a character without one.
constexpr std::string_view latin1 =
    "AAAAAA CEEEEIIIIDNOOOOO OUUUUY  aaaaaa ceeeeiiiidnooooo ouuuuy y";
constexpr std::string_view latinA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi  Jj"
    "Kk LlLlLlLlLlNnNnNn   OoOoOo  RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz ";

static_assert(latin1.size() == 64);
static_assert(latinA.size() == 128);

char32_t maiusculaAscii(char32_t c) {
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

}  // namespace

char32_t letraDeOrdem(char32_t c) {
    if (c < 0x80) return maiusculaAscii(c);
    char simples = ' ';
    if (c >= 0xC0 && c <= 0xFF) simples = latin1[c - 0xC0];
    if (c >= 0x100 && c <= 0x17F) simples = latinA[c - 0x100];
    if (simples != ' ') return maiusculaAscii(static_cast<unsigned char>(simples));
    return base::MaiusculaDe(c);
}

std::string chaveDeOrdem(std::string_view texto) {
    std::string chave;
    chave.reserve(texto.size());
    for (size_t i = 0; i < texto.size();) {
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c < 0x80) {
            chave += static_cast<char>(maiusculaAscii(c));
            ++i;
            continue;
        }
        const base::CaractereUtf8 u = base::LerCaractere(texto, i);
        chave += base::Utf8De(letraDeOrdem(u.codigo));
        i += u.bytes;
    }
    return chave;
}

int compararTextos(std::string_view a, std::string_view b) {
    // Plain ASCII first: equal bytes need no mapping, and two texts that are ASCII to the end of
    // the shorter one are decided by their lengths.
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i < n; ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if ((ca | cb) >= 0x80) break;
        if (ca == cb) continue;
        const char32_t x = maiusculaAscii(ca);
        const char32_t y = maiusculaAscii(cb);
        if (x != y) return x < y ? -1 : 1;
    }
    if (i == n) return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    size_t j = i;
    int desempate = 0;
    while (i < a.size() && j < b.size()) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[j]);
        if (ca < 0x80 && cb < 0x80) {
            const char32_t x = maiusculaAscii(ca);
            const char32_t y = maiusculaAscii(cb);
            if (x != y) return x < y ? -1 : 1;
            ++i;
            ++j;
            continue;
        }
        const base::CaractereUtf8 ua = base::LerCaractere(a, i);
        const base::CaractereUtf8 ub = base::LerCaractere(b, j);
        i += ua.bytes;
        j += ub.bytes;
        const char32_t oa = letraDeOrdem(ua.codigo);
        const char32_t ob = letraDeOrdem(ub.codigo);
        if (oa != ob) return oa < ob ? -1 : 1;
        if (desempate == 0) {
            const char32_t ma = base::MaiusculaDe(ua.codigo);
            const char32_t mb = base::MaiusculaDe(ub.codigo);
            if (ma != mb) desempate = ma < mb ? -1 : 1;
        }
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return desempate;
}

}  // namespace motor::sql
