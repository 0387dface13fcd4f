// ValoresJet: a row taken apart (null mask, fixed part, variable offsets) and its values read.
#include "platform/engine/jet/ValoresJet.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/engine/tipos/TiposCampo.h"

namespace motor::detalhe::jet {

namespace {

// Where a column's bytes lie in its row, or false when the row holds it as Null.
struct Trecho {
    size_t inicio = 0;
    size_t tamanho = 0;
};

// Jet 3 keeps 1-byte variable offsets; a row longer than 256 bytes adds a jump table that
// says which offsets have passed each further 256.
bool trechoJet3(ArquivoJet& a, std::span<const unsigned char> r, size_t mascara, size_t indice,
                Trecho& t) {
    // The trailer is read from the row's end backwards: null mask, count of variable columns, jump
    // bytes, then one offset byte per variable column going down, with the end of the last value
    // below them.
    const size_t fim = r.size() - 1;
    if (mascara + 1 > fim) a.danificado();
    const size_t variaveis = r[fim - mascara];
    // A row that lists fewer variable columns than this index holds no bytes for it, so the column
    // reads as Null.
    if (indice >= variaveis) return false;
    // One jump byte for each full 256 in the last byte's position: a 600-byte row has 599 / 256 =
    // 2.
    const size_t saltos0 = (r.size() - 1) / 256;
    size_t saltos = saltos0;
    if (fim < mascara + saltos0 + 1) a.danificado();
    const size_t posicaoOffsets = fim - mascara - saltos0 - 1;
    if (posicaoOffsets < variaveis) a.danificado();
    // The estimate above counts the trailer too. In a 258-byte row with a 1-byte mask and 2
    // variable columns, posicaoOffsets is 254 and 252 / 256 is 0, so the one jump byte is ignored;
    // it still takes its place, which is why posicaoOffsets is not worked out again.
    if ((posicaoOffsets - variaveis) / 256 < saltos) --saltos;
    // A jump byte holds the first variable index that needs another 256. With a first jump byte of
    // 3, column 3 stored as 10 starts at 266, while column 2 stays below 256.
    auto offset = [&](size_t i) {
        size_t usados = 0;
        for (size_t j = 0; j < saltos; ++j)
            if (r[fim - mascara - j - 1] <= i) usados = j + 1;
        return r[posicaoOffsets - i] + usados * 256;
    };
    const size_t de = offset(indice);
    // The end of a value is the start of the next; for the last column, slot `variaveis` holds the
    // end, and the check on posicaoOffsets keeps that slot inside the row.
    const size_t ate = offset(indice + 1);
    if (de > ate || ate > r.size()) a.danificado();
    t = {de, ate - de};
    return true;
}

bool trecho(ArquivoJet& a, const TabelaJet& tab, std::span<const unsigned char> r,
            const ColunaJet& c, size_t colunasNaLinha, Trecho& t) {
    const DescricaoPaginas& d = a.descricao();
    const size_t mascara = (colunasNaLinha + 7) / 8;
    if (c.fixa()) {
        t = {d.linhaNumColunas + c.posicaoFixa, c.comprimento};
        // The subtraction cannot wrap: valorJet has already checked that the row holds its header
        // and mask.
        if (t.inicio + t.tamanho > r.size() - mascara) a.danificado();
        return true;
    }
    if (tab.colunasVariaveis == 0) a.danificado();
    if (!d.jet4) return trechoJet3(a, r, mascara, c.indiceVariavel, t);
    if (r.size() < mascara + 2) a.danificado();
    const size_t variaveis = ler16(a, r, r.size() - mascara - 2);
    if (c.indiceVariavel >= variaveis) return false;
    // Jet 4 offsets are 2 bytes each and run backwards from the count. In a 40-byte row with a
    // 1-byte mask the count is at 37, column 0's offset at 35 and column 1's, which also ends
    // column 0, at 33.
    const size_t p = r.size() - mascara - 4 - 2 * size_t{c.indiceVariavel};
    // An index too large for the row wraps the unsigned subtraction to a huge number, which the
    // second test catches; the first keeps p - 2 from wrapping.
    if (p < 2 || p > r.size()) a.danificado();
    const size_t de = ler16(a, r, p);
    const size_t ate = ler16(a, r, p - 2);
    if (de > ate || ate > r.size()) a.danificado();
    t = {de, ate - de};
    return true;
}

template <class T>
T numero(std::span<const unsigned char> b) {
    // Copied rather than cast, since a value may lie at any alignment in the page. The caller must
    // have checked that b holds sizeof(T) bytes.
    T n{};
    std::memcpy(&n, b.data(), sizeof n);
    return n;
}

// A scaled decimal: sign byte, then a 128-bit integer as four 32-bit words, highest first.
double decimal(ArquivoJet& a, std::span<const unsigned char> b, uint8_t escala) {
    if (b.size() < 17) a.danificado();
    std::array<uint32_t, 4> palavras{};
    for (size_t i = 0; i < 4; ++i) palavras[i] = ler32(a, b, 1 + 4 * i);
    // Its decimal digits, by long division of the four words by 10.
    std::string digitos;
    // Each pass divides the 128-bit number by 10 and yields its lowest digit, so digits go in at
    // the front: 1234 gives 4, 3, 2, 1. The remainder stays below 10, so each quotient fits its
    // 32-bit word, and the do-while gives zero its one digit.
    do {
        uint64_t resto = 0;
        for (uint32_t& w : palavras) {
            const uint64_t atual = (resto << 32) | w;
            w = static_cast<uint32_t>(atual / 10);
            resto = atual % 10;
        }
        digitos.insert(digitos.begin(), static_cast<char>('0' + resto));
    } while (palavras != std::array<uint32_t, 4>{});
    std::string texto = (b[0] & 0x80) ? "-" : "";
    // 12345 with scale 2 becomes "12345e-2" and is parsed as 123.45, so rounding to a double
    // happens once, in the parse.
    texto += digitos + "e-" + std::to_string(escala);
    double r = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), r);
    return r;
}

// The first three groups are stored lowest byte first and are turned round; the last eight bytes
// keep their order. The text takes 38 characters and a terminator, within the 40.
std::string guid(std::span<const unsigned char> b) {
    char t[40];
    std::snprintf(t, sizeof t,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                  b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                  b[14], b[15]);
    return t;
}

void fixo(ArquivoJet& a, const ColunaJet& c, std::span<const unsigned char> b, CelulaJet& v) {
    // Least length by column type number, checked before the fixed-size reads below. A zero entry,
    // or a type past the table's end, sets no minimum.
    static constexpr size_t minimos[] = {0, 0, 1, 2, 4, 8, 4, 8, 8, 0, 0, 0, 0, 0, 0, 16, 17};
    if (c.tipo < std::size(minimos) && b.size() < minimos[c.tipo]) a.danificado();
    v.tipo = CelulaJet::Tipo::Inteiro;
    switch (c.tipo) {
        case ColunaByte:
            v.inteiro = b[0];
            return;
        case ColunaInteiro:
            v.inteiro = numero<int16_t>(b);
            return;
        case ColunaLongo:
            v.inteiro = numero<int32_t>(b);
            return;
        default:
            break;
    }
    v.tipo = CelulaJet::Tipo::Real;
    switch (c.tipo) {
        case ColunaMoeda:
            // Currency is a 64-bit count of ten-thousandths: 12500 is 1.25.
            v.real = static_cast<double>(numero<int64_t>(b)) / 10000.0;
            return;
        case ColunaSimples:
            v.real = numero<float>(b);
            return;
        case ColunaDuplo:
        case ColunaData:
            v.real = numero<double>(b);
            return;
        case ColunaDecimal:
            v.real = decimal(a, b, c.escala);
            return;
        case ColunaGuid:
            v.tipo = CelulaJet::Tipo::Texto;
            v.texto = guid(b);
            return;
        default:
            // A type without a case here keeps its raw bytes, in line with tipoCampoJet, which
            // declares an unknown type as ObjetoLongo.
            v.tipo = CelulaJet::Tipo::Bytes;
            v.texto.assign(b.begin(), b.end());
            return;
    }
}

}  // namespace

int16_t tipoCampoJet(uint8_t tipo) {
    switch (tipo) {
        case ColunaBooleano:
        case ColunaByte:
        case ColunaInteiro:
        case ColunaLongo:
        case ColunaMoeda:
        case ColunaSimples:
        case ColunaDuplo:
        case ColunaData:
        case ColunaBinario:
        case ColunaTexto:
        case ColunaObjetoLongo:
        case ColunaMemo:
        case ColunaGuid:
            return tipo;
        case ColunaDecimal:
            return static_cast<int16_t>(TipoCampo::Decimal);
        default:
            return static_cast<int16_t>(TipoCampo::ObjetoLongo);
    }
}

void valorJet(ArquivoJet& a, const TabelaJet& t, const LinhaJet& l, const ColunaJet& c,
              CelulaJet& v) {
    const std::span<const unsigned char> r =
        std::span(*l.pagina).subspan(l.inicio, l.fim - l.inicio);
    const DescricaoPaginas& d = a.descricao();
    if (r.size() < d.linhaNumColunas) a.danificado();
    const size_t colunas = d.jet4 ? ler16(a, r, 0) : r[0];
    const size_t mascara = (colunas + 7) / 8;
    if (r.size() < d.linhaNumColunas + mascara) a.danificado();
    // A set bit means the column has a value: column 10 is bit 2 of the mask's second byte. A
    // column numbered past the row's own count is absent, and testing that first keeps the read
    // inside the mask.
    const bool presente =
        c.numero < colunas && ((r[r.size() - mascara + c.numero / 8] >> (c.numero % 8)) & 1);
    if (c.tipo == ColunaBooleano) {
        // A yes/no column keeps its value in its null bit.
        v.tipo = CelulaJet::Tipo::Inteiro;
        v.inteiro = presente ? -1 : 0;
        return;
    }
    // The cell may still hold an earlier value; resetting it first lets the early return below
    // leave a Null.
    v.tipo = CelulaJet::Tipo::Nulo;
    v.inteiro = 0;
    v.real = 0;
    v.texto.clear();
    Trecho x;
    if (!presente || !trecho(a, t, r, c, colunas, x)) return;
    const std::span<const unsigned char> b = r.subspan(x.inicio, x.tamanho);
    switch (c.tipo) {
        case ColunaTexto:
            v.tipo = CelulaJet::Tipo::Texto;
            v.texto = a.texto(b);
            return;
        case ColunaMemo: {
            // The row holds what valorLongo needs to fetch the memo, not its text; `bruto` must
            // outlive the span made over it.
            const std::string bruto = a.valorLongo(b);
            v.tipo = CelulaJet::Tipo::Texto;
            v.texto = a.texto(
                std::span(reinterpret_cast<const unsigned char*>(bruto.data()), bruto.size()));
            return;
        }
        case ColunaObjetoLongo:
            v.tipo = CelulaJet::Tipo::Bytes;
            v.texto = a.valorLongo(b);
            return;
        case ColunaBinario:
            v.tipo = CelulaJet::Tipo::Bytes;
            v.texto.assign(b.begin(), b.end());
            return;
        default:
            fixo(a, c, b, v);
            return;
    }
}

}  // namespace motor::detalhe::jet
