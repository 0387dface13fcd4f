// DatasTexto: date texts read in the regional order and written as the runtime writes them.
#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Texto.h"

namespace base {

namespace {

// A field of 1 to `maximo` digits; -1 when `campo` is anything else.
int32_t numeroDoCampo(std::string_view campo, size_t maximo) {
    if (campo.empty() || campo.size() > maximo) return -1;
    int32_t n = 0;
    for (char c : campo) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// The pieces of `s` between the separators: up to three, and a count of 4 for more.
struct Pedacos {
    std::array<std::string_view, 3> p;
    size_t quantos = 0;
    std::string_view operator[](size_t i) const { return p[i]; }
    size_t size() const { return quantos; }
};

Pedacos partirEm(std::string_view s, char separador) {
    Pedacos r;
    for (size_t pos = 0;; ++r.quantos) {
        if (r.quantos == r.p.size()) {
            r.quantos = r.p.size() + 1;
            return r;
        }
        const size_t achado = s.find(separador, pos);
        if (achado == std::string_view::npos) {
            r.p[r.quantos++] = s.substr(pos);
            return r;
        }
        r.p[r.quantos] = s.substr(pos, achado - pos);
        pos = achado + 1;
    }
}

// "HH:MM" or "HH:MM:SS" as a fraction of a day.
std::optional<double> lerHora(std::string_view s) {
    const Pedacos p = partirEm(s, ':');
    if (p.size() < 2 || p.size() > 3) return std::nullopt;
    const int32_t h = numeroDoCampo(p[0], 2);
    const int32_t m = numeroDoCampo(p[1], 2);
    const int32_t seg = p.size() == 3 ? numeroDoCampo(p[2], 2) : 0;
    if (h < 0 || h > 23 || m < 0 || m > 59 || seg < 0 || seg > 59) return std::nullopt;
    return (h * 3600 + m * 60 + seg) / 86400.0;
}

// A day, month and year separated by "/", "-" or "." (one kind in one text).
std::optional<double> lerDia(std::string_view s, const Regional& r) {
    const size_t separador = s.find_first_of("/-.");
    if (separador == std::string_view::npos) return std::nullopt;
    const Pedacos p = partirEm(s, s[separador]);
    if (p.size() != 3) return std::nullopt;
    const OrdemData ordem = p[0].size() >= 3 ? OrdemData::AnoMesDia : r.ordemData;
    const auto [iAno, iMes, iDia] = ordem == OrdemData::DiaMesAno   ? std::array{2, 1, 0}
                                    : ordem == OrdemData::MesDiaAno ? std::array{2, 0, 1}
                                                                    : std::array{0, 1, 2};
    int32_t ano = numeroDoCampo(p[iAno], 4);
    const int32_t mes = numeroDoCampo(p[iMes], 2);
    const int32_t dia = numeroDoCampo(p[iDia], 2);
    if (ano < 0 || mes < 1 || mes > 12 || dia < 1 || dia > 31) return std::nullopt;
    if (p[iAno].size() <= 2) ano += ano < 30 ? 2000 : 1900;
    if (ano < 100) return std::nullopt;
    const double serial = DateSerial(ano, mes, dia);
    if (Day(serial) != dia) return std::nullopt;  // 31/02 and the like
    return serial;
}

// `n` with at least `digitos` digits (zeros in front), as printf's "%0Nd" writes it.
void escreverNumero(std::string& texto, int32_t n, int digitos) {
    if (n < 0 || n > 9999) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%0*d", digitos, n);
        texto += buffer;
        return;
    }
    char buffer[4];
    int usados = 0;
    do {
        buffer[usados++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int i = usados; i < digitos; ++i) texto += '0';
    while (usados > 0) texto += buffer[--usados];
}

}  // namespace

std::optional<double> LerData(std::string_view texto, const Regional& r) {
    const std::string limpo = Trim(texto);
    const std::string_view s = limpo;
    if (s.empty()) return std::nullopt;
    const size_t branco = s.find(' ');
    if (branco == std::string_view::npos) {
        if (s.find(':') != std::string_view::npos) return lerHora(s);
        return lerDia(s, r);
    }
    const std::optional<double> dia = lerDia(s.substr(0, branco), r);
    const std::optional<double> hora = lerHora(LTrim(s.substr(branco)));
    if (!dia || !hora) return std::nullopt;
    return *dia < 0 ? *dia - *hora : *dia + *hora;
}

std::string TextoData(double serial, const Regional& r) {
    const PartesData p = Partes(serial);
    std::string texto;
    auto hora = [&] {
        escreverNumero(texto, p.hora, 2);
        texto += ':';
        escreverNumero(texto, p.minuto, 2);
        texto += ':';
        escreverNumero(texto, p.segundo, 2);
    };
    if (p.ano == 1899 && p.mes == 12 && p.dia == 30) {
        hora();
        return texto;
    }
    const std::string& sep = r.separadorData;
    const auto [primeiro, segundo, terceiro] =
        r.ordemData == OrdemData::DiaMesAno   ? std::array{p.dia, p.mes, p.ano}
        : r.ordemData == OrdemData::MesDiaAno ? std::array{p.mes, p.dia, p.ano}
                                              : std::array{p.ano, p.mes, p.dia};
    const bool anoPrimeiro =
        r.ordemData != OrdemData::DiaMesAno && r.ordemData != OrdemData::MesDiaAno;
    escreverNumero(texto, primeiro, anoPrimeiro ? 4 : 2);
    texto += sep;
    escreverNumero(texto, segundo, 2);
    texto += sep;
    escreverNumero(texto, terceiro, anoPrimeiro ? 2 : 4);
    if (p.hora != 0 || p.minuto != 0 || p.segundo != 0) {
        texto += ' ';
        hora();
    }
    return texto;
}

}  // namespace base
