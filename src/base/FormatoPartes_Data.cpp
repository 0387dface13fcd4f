// FormatoData: date serials laid out by the runtime's date patterns ("DD/MM/YYYY HH:MM:SS").
#include <array>
#include <cstdio>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/FormatoPartes.h"

namespace base::formato {

namespace {

constexpr std::array<const char*, 12> NomesDosMeses = {
    "janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
    "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
constexpr std::array<const char*, 12> MesesAbreviados = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                         "jul", "ago", "set", "out", "nov", "dez"};

char maiuscula(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
}

std::string numero(int32_t n, size_t largura) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", static_cast<int>(largura), n);
    return buffer;
}

[[noreturn]] void naoSuportado() {
    throw ErroDeExecucao(erros::ArgumentoInvalido, "Format");
}

}  // namespace

bool ePadraoDeData(std::string_view padrao) {
    if (padrao.find_first_of("0#") != std::string_view::npos) return false;
    for (char c : padrao) {
        switch (maiuscula(c)) {
            case 'D':
            case 'M':
            case 'Y':
            case 'Q':
            case 'W':
            case 'H':
            case 'N':
            case 'S':
                return true;
            default:
                break;
        }
    }
    return false;
}

std::string formatarData(double serial, std::string_view padrao, const Regional& r) {
    const PartesData p = Partes(serial);
    std::string saida;
    bool depoisDaHora = false;  // "M" right after an hour means minutes
    for (size_t i = 0; i < padrao.size();) {
        const char letra = maiuscula(padrao[i]);
        size_t n = 1;
        while (i + n < padrao.size() && maiuscula(padrao[i + n]) == letra) ++n;
        bool eHora = false;
        switch (letra) {
            case 'D':
                if (n > 2) naoSuportado();
                saida += numero(p.dia, n);
                break;
            case 'M':
                if (depoisDaHora && n <= 2) {
                    saida += numero(p.minuto, n);
                } else if (n <= 2) {
                    saida += numero(p.mes, n);
                } else if (n == 3) {
                    saida += MesesAbreviados[static_cast<size_t>(p.mes - 1)];
                } else if (n == 4) {
                    saida += NomesDosMeses[static_cast<size_t>(p.mes - 1)];
                } else {
                    naoSuportado();
                }
                break;
            case 'Y':
                if (n == 1) {
                    saida += numero(DatePart("y", serial), 1);
                } else if (n == 2) {
                    saida += numero(p.ano % 100, 2);
                } else if (n == 4) {
                    saida += numero(p.ano, 4);
                } else {
                    naoSuportado();
                }
                break;
            case 'Q':
                n = 1;
                saida += numero(DatePart("q", serial), 1);
                break;
            case 'W':
                if (n > 2) naoSuportado();
                saida += numero(DatePart(n == 1 ? "w" : "ww", serial), 1);
                break;
            case 'H':
                if (n > 2) naoSuportado();
                saida += numero(p.hora, n);
                eHora = true;
                break;
            case 'N':
                if (n > 2) naoSuportado();
                saida += numero(p.minuto, n);
                break;
            case 'S':
                if (n > 2) naoSuportado();
                saida += numero(p.segundo, n);
                break;
            default:
                // Any other character is copied; "/" is the regional date separator.
                n = 1;
                if (padrao[i] == '/') {
                    saida += r.separadorData;
                } else {
                    saida += padrao[i];
                }
                i += n;
                continue;
        }
        depoisDaHora = eHora;
        i += n;
    }
    return saida;
}

}  // namespace base::formato
