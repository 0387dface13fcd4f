// Valor: construction of the variant and its conversions (CStr, CDbl, CInt, CLng, CCur, CBool,
// CDate).
#include "base/Valor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Numeros.h"
#include "base/Texto.h"

namespace base {

namespace {

[[noreturn]] void falhar(int32_t numero, const char* origem) {
    throw ErroDeExecucao(numero, origem);
}

// The text of a Currency: whole part and up to four decimals, trailing zeros dropped.
std::string textoMoeda(Moeda m, const Regional& r) {
    const bool negativo = m.decimosMilesimos < 0;
    const uint64_t absoluto = negativo ? 0 - static_cast<uint64_t>(m.decimosMilesimos)
                                       : static_cast<uint64_t>(m.decimosMilesimos);
    std::string saida = (negativo ? "-" : "") + std::to_string(absoluto / 10000);
    std::string casas = std::to_string(absoluto % 10000 + 10000).substr(1);
    while (!casas.empty() && casas.back() == '0') casas.pop_back();
    if (!casas.empty()) saida += r.separadorDecimal + casas;
    return saida;
}

// A text written as a plain decimal (blanks around it, a sign, digits with the regional
// thousands separators, the regional decimal separator, more digits) as an exact Currency,
// rounded half to even past the fourth decimal; nothing for another form (an exponent ...).
// Past the Currency's range raises 6: a Double would already be coarser than a ten-thousandth.
std::optional<Moeda> moedaExataDoTexto(std::string_view s, const Regional& r) {
    size_t i = 0, fim = s.size();
    while (i < fim && s[i] == ' ') ++i;
    while (fim > i && s[fim - 1] == ' ') --fim;
    bool negativo = false;
    if (i < fim && (s[i] == '-' || s[i] == '+')) negativo = s[i++] == '-';
    constexpr uint64_t maximo = uint64_t{1} << 63;  // the size of the smallest Currency
    uint64_t n = 0;                                 // ten-thousandths
    int casas = -1, digitos = 0;
    bool resto = false, metade = false, primeiroResto = true;
    for (; i < fim; ++i) {
        if (casas < 0 && !r.separadorMilhar.empty() &&
            s.substr(i, r.separadorMilhar.size()) == r.separadorMilhar && digitos > 0) {
            i += r.separadorMilhar.size() - 1;
            continue;
        }
        if (casas < 0 && s.substr(i, r.separadorDecimal.size()) == r.separadorDecimal) {
            casas = 0;
            i += r.separadorDecimal.size() - 1;
            continue;
        }
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        ++digitos;
        const int d = s[i] - '0';
        if (casas >= 4) {
            if (primeiroResto) {
                metade = d >= 5;
                resto = d > 5;
            } else {
                resto = resto || d > 0;
            }
            primeiroResto = false;
            continue;
        }
        if (n > (maximo - static_cast<uint64_t>(d)) / 10) falhar(erros::Overflow, "CCur");
        n = n * 10 + static_cast<uint64_t>(d);
        if (casas >= 0) ++casas;
    }
    if (digitos == 0) return std::nullopt;
    for (int k = std::max(casas, 0); k < 4; ++k) {
        if (n > maximo / 10) falhar(erros::Overflow, "CCur");
        n *= 10;
    }
    // Half to even: past half, or exactly half with an odd last digit, rounds up.
    if (metade && (resto || n % 2 == 1)) ++n;
    if (n > (negativo ? maximo : maximo - 1)) falhar(erros::Overflow, "CCur");
    return Moeda{negativo ? static_cast<int64_t>(0 - static_cast<uint64_t>(n))
                          : static_cast<int64_t>(n)};
}

double numeroDoTexto(const std::string& s, const Regional& r, const char* origem) {
    const std::optional<double> n = LerNumero(s, r);
    if (!n) falhar(erros::TiposIncompativeis, origem);
    if (!std::isfinite(*n)) falhar(erros::Overflow, origem);
    return *n;
}

// A whole number within [minimo, maximo] from the value, rounded half to even.
int64_t inteiroNoIntervalo(const Valor& v, const Regional& r, double minimo, double maximo,
                           const char* origem) {
    const double arredondado = ArredondarPar(v.duplo(r));
    if (!(arredondado >= minimo && arredondado <= maximo)) falhar(erros::Overflow, origem);
    return static_cast<int64_t>(arredondado);
}

}  // namespace

Valor Valor::nulo() {
    Valor v;
    v.v_ = NuloT{};
    return v;
}

Valor::Valor(bool b) : v_(b) {}
Valor::Valor(int16_t i) : v_(i) {}
Valor::Valor(int32_t l) : v_(l) {}
Valor::Valor(double d) : v_(d) {}
Valor::Valor(Moeda m) : v_(m) {}
Valor::Valor(DataSerial d) : v_(d) {}
Valor::Valor(std::string s) : v_(std::move(s)) {}
Valor::Valor(const char* s) : v_(std::string(s)) {}

TipoValor Valor::tipo() const {
    return static_cast<TipoValor>(v_.index());
}

bool Valor::eNumerico() const {
    const TipoValor t = tipo();
    return t == TipoValor::Booleano || t == TipoValor::Inteiro || t == TipoValor::Longo ||
           t == TipoValor::Duplo || t == TipoValor::Moeda;
}

std::string Valor::texto(const Regional& r) const {
    switch (tipo()) {
        case TipoValor::Vazio:
            return {};
        case TipoValor::Nulo:
            falhar(erros::UsoInvalidoDeNulo, "CStr");
        case TipoValor::Booleano:
            return std::get<bool>(v_) ? r.verdadeiro : r.falso;
        case TipoValor::Inteiro:
            return std::to_string(std::get<int16_t>(v_));
        case TipoValor::Longo:
            return std::to_string(std::get<int32_t>(v_));
        case TipoValor::Duplo:
            return TextoNumero(std::get<double>(v_), r);
        case TipoValor::Moeda:
            return textoMoeda(std::get<Moeda>(v_), r);
        case TipoValor::Data:
            return TextoData(std::get<DataSerial>(v_).dias, r);
        case TipoValor::Texto:
            return std::get<std::string>(v_);
    }
    return {};
}

double Valor::duplo(const Regional& r) const {
    switch (tipo()) {
        case TipoValor::Vazio:
            return 0;
        case TipoValor::Nulo:
            falhar(erros::UsoInvalidoDeNulo, "CDbl");
        case TipoValor::Booleano:
            return std::get<bool>(v_) ? -1 : 0;
        case TipoValor::Inteiro:
            return std::get<int16_t>(v_);
        case TipoValor::Longo:
            return std::get<int32_t>(v_);
        case TipoValor::Duplo:
            return std::get<double>(v_);
        case TipoValor::Moeda:
            return static_cast<double>(std::get<Moeda>(v_).decimosMilesimos) / 10000.0;
        case TipoValor::Data:
            return std::get<DataSerial>(v_).dias;
        case TipoValor::Texto:
            return numeroDoTexto(std::get<std::string>(v_), r, "CDbl");
    }
    return 0;
}

int16_t Valor::inteiro(const Regional& r) const {
    return static_cast<int16_t>(inteiroNoIntervalo(*this, r, -32768, 32767, "CInt"));
}

int32_t Valor::longo(const Regional& r) const {
    return static_cast<int32_t>(inteiroNoIntervalo(*this, r, -2147483648.0, 2147483647.0, "CLng"));
}

Moeda Valor::moeda(const Regional& r) const {
    if (tipo() == TipoValor::Moeda) return std::get<Moeda>(v_);
    if (tipo() == TipoValor::Texto)
        if (auto exata = moedaExataDoTexto(std::get<std::string>(v_), r)) return *exata;
    // The largest Currency is 922337203685477,5807; a Double near it is already coarser than
    // a ten-thousandth, so the bound is checked on the scaled value.
    const double escalado = ArredondarPar(duplo(r) * 10000.0);
    if (!(escalado >= -9223372036854775808.0 && escalado < 9223372036854775808.0)) {
        falhar(erros::Overflow, "CCur");
    }
    return Moeda{static_cast<int64_t>(escalado)};
}

bool Valor::booleano(const Regional& r) const {
    if (tipo() == TipoValor::Nulo) falhar(erros::UsoInvalidoDeNulo, "CBool");
    if (tipo() == TipoValor::Texto) {
        const std::string t = Trim(std::get<std::string>(v_));
        if (IguaisSemCaixa(t, "True") || IguaisSemCaixa(t, r.verdadeiro)) return true;
        if (IguaisSemCaixa(t, "False") || IguaisSemCaixa(t, r.falso)) return false;
        return numeroDoTexto(t, r, "CBool") != 0;
    }
    return duplo(r) != 0;
}

DataSerial Valor::data(const Regional& r) const {
    switch (tipo()) {
        case TipoValor::Nulo:
            falhar(erros::UsoInvalidoDeNulo, "CDate");
        case TipoValor::Data:
            return std::get<DataSerial>(v_);
        case TipoValor::Texto: {
            const std::optional<double> serial = LerData(std::get<std::string>(v_), r);
            if (!serial) falhar(erros::TiposIncompativeis, "CDate");
            return DataSerial{*serial};
        }
        default: {
            const double serial = duplo(r);
            if (!SerialValido(serial)) falhar(erros::Overflow, "CDate");
            return DataSerial{serial};
        }
    }
}

}  // namespace base
