// FormatoData: date serials laid out by the runtime's date patterns ("DD/MM/YYYY HH:MM:SS").
#include <algorithm>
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

constexpr std::array<const char*, 7> NomesDosDias = {"domingo",      "segunda-feira", "terça-feira",
                                                     "quarta-feira", "quinta-feira",  "sexta-feira",
                                                     "sábado"};
constexpr std::array<const char*, 7> DiasAbreviados = {"dom", "seg", "ter", "qua",
                                                       "qui", "sex", "sáb"};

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

// A text in double quotes, or the character after a backslash, at `i`: copied as it is, `i`
// moved past it. False when `i` holds neither.
bool copiarLiteral(std::string_view padrao, size_t& i, std::string& saida) {
    if (padrao[i] == '"') {
        const size_t fim = std::min(padrao.find('"', i + 1), padrao.size());
        saida += padrao.substr(i + 1, fim - i - 1);
        i = std::min(fim + 1, padrao.size());
        return true;
    }
    if (padrao[i] == '\\' && i + 1 < padrao.size()) {
        saida += padrao[i + 1];
        i += 2;
        return true;
    }
    return false;
}

// D and DD the day; DDD and DDDD its name; DDDDD and DDDDDD the short and the long date.
std::string dia(double serial, const PartesData& p, size_t n, const Regional& r) {
    if (n <= 2) return numero(p.dia, n);
    const auto semana = static_cast<size_t>(Weekday(serial) - 1);
    if (n == 3) return DiasAbreviados[semana];
    if (n == 4) return NomesDosDias[semana];
    if (n <= 6) return formatarData(serial, n == 5 ? "dd/mm/yyyy" : DataLonga, r);
    naoSuportado();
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
        if (copiarLiteral(padrao, i, saida)) continue;
        const char letra = maiuscula(padrao[i]);
        size_t n = 1;
        while (i + n < padrao.size() && maiuscula(padrao[i + n]) == letra) ++n;
        bool eHora = false;
        switch (letra) {
            case 'D':
                saida += dia(serial, p, n, r);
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
