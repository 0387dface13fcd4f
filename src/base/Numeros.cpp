// Numeros: reading and writing number texts with the regional separators.
#include "base/Numeros.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace base {

namespace {

bool comecaCom(std::string_view s, size_t pos, std::string_view prefixo) {
    return !prefixo.empty() && s.substr(pos, prefixo.size()) == prefixo;
}

bool eDigito(char c) {
    return c >= '0' && c <= '9';
}

bool eBranco(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::optional<double> LerNumero(std::string_view texto, const Regional& r) {
    size_t inicio = 0;
    size_t fim = texto.size();
    while (inicio < fim && eBranco(texto[inicio])) ++inicio;
    while (fim > inicio && eBranco(texto[fim - 1])) --fim;
    const std::string_view s = texto.substr(inicio, fim - inicio);

    // Rewritten in the plain form that from_chars reads: digits, '.', 'e', exponent sign.
    std::string plano;
    size_t pos = 0;
    bool negativo = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negativo = s[pos++] == '-';
    bool algumDigito = false;
    while (pos < s.size()) {
        if (eDigito(s[pos])) {
            plano += s[pos++];
            algumDigito = true;
        } else if (algumDigito && comecaCom(s, pos, r.separadorMilhar)) {
            pos += r.separadorMilhar.size();
        } else {
            break;
        }
    }
    if (comecaCom(s, pos, r.separadorDecimal)) {
        pos += r.separadorDecimal.size();
        plano += '.';
        while (pos < s.size() && eDigito(s[pos])) {
            plano += s[pos++];
            algumDigito = true;
        }
    }
    if (!algumDigito) return std::nullopt;
    const size_t fimMantissa = plano.size();
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
        plano += s[pos++];
        if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) plano += s[pos++];
        const size_t inicioExpoente = plano.size();
        while (pos < s.size() && eDigito(s[pos])) plano += s[pos++];
        if (plano.size() == inicioExpoente) return std::nullopt;
    }
    if (pos != s.size()) return std::nullopt;

    double valor = 0;
    const auto lido = std::from_chars(plano.data(), plano.data() + plano.size(), valor);
    if (lido.ec == std::errc::result_out_of_range) {
        // Too large gives infinity, too small to be told from zero gives zero: which one
        // follows from the decimal place of the first significant digit.
        const std::string_view mantissa(plano.data(), fimMantissa);
        const size_t ponto = std::min(mantissa.find('.'), mantissa.size());
        const size_t primeiro = mantissa.find_first_of("123456789");
        const long casa = primeiro < ponto ? static_cast<long>(ponto - primeiro)
                                           : -static_cast<long>(primeiro - ponto - 1);
        const long expoente = fimMantissa < plano.size()
                                  ? std::strtol(plano.c_str() + fimMantissa + 1, nullptr, 10)
                                  : 0;
        // (strtol saturates an exponent of many digits; compared this way nothing overflows.)
        valor = expoente > -casa ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negativo ? -valor : valor;
}

std::string TextoNumero(double d, const Regional& r) {
    if (d == 0) return "0";
    char buffer[64];
    const auto resultado =
        std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15);
    std::string saida;
    for (const char* p = buffer; p != resultado.ptr; ++p) {
        if (*p == '.') {
            saida += r.separadorDecimal;
        } else {
            saida += (*p == 'e') ? 'E' : *p;
        }
    }
    return saida;
}

double ArredondarPar(double d) {
    const double baixo = std::floor(d);
    const double diferenca = d - baixo;
    if (diferenca < 0.5) return baixo;
    if (diferenca > 0.5) return baixo + 1;
    return std::fmod(baixo, 2.0) == 0 ? baixo : baixo + 1;
}

}  // namespace base
