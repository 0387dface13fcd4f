// FuncoesData: the engine's date functions over day serials (CVDATE, DATEVALUE, DATEADD,
// DATEDIFF, DATEPART, NOW, YEAR ...), ISDATE and FORMAT.
#include <cmath>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Formato.h"
#include "base/Texto.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::sql {

namespace {

[[noreturn]] void intervaloInvalido(std::string_view funcao) {
    throw base::Erro(base::erros::ArgumentoInvalido,
                     "Chamada de procedimento ou argumento inválido em " + std::string(funcao) +
                         ": intervalo desconhecido.",
                     "motor.sql");
}

// A serial as a point on a straight time line (the date part of a negative serial counts
// backwards, its time forwards), and back.
double linear(double serial) {
    const double dia = std::trunc(serial);
    const double hora = std::fabs(serial - dia);
    return dia + hora;
}

double deLinear(double l) {
    const double dia = std::floor(l);
    const double hora = l - dia;
    return dia < 0 ? dia - hora : dia + hora;
}

long long segundosLineares(double serial) {
    return std::llround(linear(serial) * 86400.0);
}

double floorDiv(long long a, long long b) {
    return static_cast<double>(a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0));
}

// The first day of the week an argument names: 1 Sunday ... 7 Saturday; 0 (the system's)
// is Sunday.
int32_t primeiroDiaDaSemana(Chamada& c, int i, std::string_view funcao) {
    if (c.quantos() <= i || c.nulo(i)) return 1;
    const int32_t primeiro = c.longo(i);
    if (primeiro < 0 || primeiro > 7) intervaloInvalido(funcao);
    return primeiro == 0 ? 1 : primeiro;
}

void cvdate(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultado(c.serial(0));
}

void cdate(Chamada& c) {
    c.resultado(c.serial(0));
}

void datevalue(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultado(std::trunc(c.serial(0)));
}

void dateadd(Chamada& c) {
    if (c.algumNulo()) {
        c.exigirNaoNulo(0);
        c.resultadoNulo();
        return;
    }
    const std::string unidade = base::LCase(c.texto(0));
    const double n = std::trunc(c.duplo(1));
    const double data = c.serial(2);
    if (unidade == "d" || unidade == "y" || unidade == "w") {
        c.resultado(base::DateAdd("d", n, data));
    } else if (unidade == "ww") {
        c.resultado(base::DateAdd("d", n * 7, data));
    } else if (unidade == "m" || unidade == "yyyy") {
        c.resultado(base::DateAdd(unidade, n, data));
    } else if (unidade == "q") {
        c.resultado(base::DateAdd("m", n * 3, data));
    } else if (unidade == "h" || unidade == "n" || unidade == "s") {
        const double porDia = unidade == "h" ? 24.0 : (unidade == "n" ? 1440.0 : 86400.0);
        const double r = deLinear(linear(data) + n / porDia);
        base::Partes(r);  // raises 5 outside the valid dates
        c.resultado(r);
    } else {
        intervaloInvalido("DATEADD");
    }
}

// DATEDIFF(unidade, de, ate [, primeiroDiaSemana]): boundaries crossed from `de` to `ate`.
void datediff(Chamada& c) {
    if (c.algumNulo()) {
        c.exigirNaoNulo(0);
        c.resultadoNulo();
        return;
    }
    const std::string unidade = base::LCase(c.texto(0));
    const double de = c.serial(1);
    const double ate = c.serial(2);
    if (unidade == "d" || unidade == "y" || unidade == "m" || unidade == "yyyy") {
        c.resultadoInteiro(base::DateDiff(unidade == "y" ? "d" : unidade, de, ate));
    } else if (unidade == "q") {
        const auto trimestre = [](double s) {
            return static_cast<long long>(base::Year(s)) * 4 + (base::Month(s) - 1) / 3;
        };
        c.resultadoInteiro(trimestre(ate) - trimestre(de));
    } else if (unidade == "w") {
        c.resultadoInteiro(static_cast<int64_t>(std::trunc(base::DateDiff("d", de, ate) / 7.0)));
    } else if (unidade == "ww") {
        const int32_t primeiro = primeiroDiaDaSemana(c, 3, "DATEDIFF");
        // Day 1 (31/12/1899) was a Sunday; a week begins on the day `primeiro` names.
        const auto semana = [primeiro](double s) {
            return floorDiv(static_cast<long long>(std::floor(linear(s))) - primeiro, 7);
        };
        c.resultadoInteiro(static_cast<int64_t>(semana(ate) - semana(de)));
    } else if (unidade == "h" || unidade == "n" || unidade == "s") {
        const long long por = unidade == "h" ? 3600 : (unidade == "n" ? 60 : 1);
        c.resultadoInteiro(static_cast<int64_t>(floorDiv(segundosLineares(ate), por) -
                                                floorDiv(segundosLineares(de), por)));
    } else {
        intervaloInvalido("DATEDIFF");
    }
}

// DATEPART(unidade, data [, primeiroDiaSemana]): "w" and "ww" count from that day.
void datepart(Chamada& c) {
    if (c.algumNulo()) {
        c.exigirNaoNulo(0);
        c.resultadoNulo();
        return;
    }
    const std::string unidade = base::LCase(c.texto(0));
    const double data = c.serial(1);
    const int32_t primeiro = primeiroDiaDaSemana(c, 2, "DATEPART");
    if (unidade == "w") {
        c.resultadoInteiro((base::Weekday(data) - primeiro + 7) % 7 + 1);
    } else if (unidade == "ww") {
        // Week 1 holds 1 January; a new week begins on the first day of the week.
        const double primeiroDeJaneiro = base::DateSerial(base::Year(data), 1, 1);
        const int32_t recuo = (base::Weekday(primeiroDeJaneiro) - primeiro + 7) % 7;
        const auto diaDoAno = static_cast<int32_t>(std::trunc(data) - primeiroDeJaneiro);
        c.resultadoInteiro((diaDoAno + recuo) / 7 + 1);
    } else {
        c.resultadoInteiro(base::DatePart(unidade, data));
    }
}

void dateserial(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultado(base::DateSerial(c.longo(0), c.longo(1), c.longo(2)));
}

void now(Chamada& c) {
    c.resultado(c.contexto().agora().dias);
}
void date(Chamada& c) {
    c.resultado(std::trunc(c.contexto().agora().dias));
}

void time(Chamada& c) {
    const double agora = c.contexto().agora().dias;
    c.resultado(std::fabs(agora - std::trunc(agora)));
}

template <int32_t (*Parte)(double)>
void parte(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoInteiro(Parte(c.serial(0)));
}

// WEEKDAY(data [, primeiroDia]): 1 for the first day of the week (Sunday unless told).
void weekday(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int32_t primeiro = primeiroDiaDaSemana(c, 1, "WEEKDAY");
    c.resultadoInteiro((base::Weekday(c.serial(0)) - primeiro + 7) % 7 + 1);
}

// ISDATE: a text that reads as a date. Numbers are not dates (a date column holds its serial,
// which reads back as a number here).
void isdate(Chamada& c) {
    if (c.numerico(0) || c.nulo(0)) {
        c.resultadoBooleano(false);
        return;
    }
    c.resultadoBooleano(base::IsDate(c.valor(0), c.regional()));
}

bool padraoDeNumeroNomeado(const std::string& maiusculo) {
    for (const char* nome : {"GENERAL NUMBER", "CURRENCY", "FIXED", "STANDARD", "PERCENT",
                             "SCIENTIFIC", "YES/NO", "TRUE/FALSE", "ON/OFF"})
        if (maiusculo == nome) return true;
    return false;
}

// A pattern that writes a date: it holds a date or time letter outside quotes.
bool padraoDeData(std::string_view padrao) {
    const std::string maiusculo = base::UCase(padrao);
    if (padraoDeNumeroNomeado(maiusculo)) return false;
    char aspas = 0;
    for (size_t i = 0; i < maiusculo.size(); ++i) {
        const char ch = maiusculo[i];
        if (aspas != 0) {
            if (ch == aspas) aspas = 0;
            continue;
        }
        if (ch == '"') {
            aspas = ch;
        } else if (ch == '\\') {
            ++i;
        } else if (std::string_view("DMYQWHNS").find(ch) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// FORMAT(valor [, padrao]): a number under a date pattern is taken as a date serial.
void format(Chamada& c) {
    if (c.nulo(0)) {
        c.resultadoNulo();
        return;
    }
    const std::string padrao = c.quantos() == 2 && !c.nulo(1) ? c.texto(1) : std::string();
    base::Valor v = c.valor(0);
    if (c.numerico(0) && padraoDeData(padrao)) v = base::Valor(base::DataSerial{c.duplo(0)});
    c.resultadoTexto(base::Format(v, padrao, c.regional()));
}

// A date expression (a serial to SQLite) as the desktop engine's Date: its text where it meets
// a text (CSTR, &, a text field), and FORMAT of it as of a date.
void textodata(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::Valor(base::DataSerial{c.serial(0)}).texto(c.regional()));
}

void formatdata(Chamada& c) {
    if (c.nulo(0)) {
        c.resultadoNulo();
        return;
    }
    const std::string padrao = c.quantos() == 2 && !c.nulo(1) ? c.texto(1) : std::string();
    c.resultadoTexto(
        base::Format(base::Valor(base::DataSerial{c.serial(0)}), padrao, c.regional()));
}

constexpr FuncaoJet tabela[] = {
    {"", "textodata", 1, 1, false, true, textodata},
    {"", "formatdata", 1, 2, false, true, formatdata},
    {"CVDATE", "cvdate", 1, 1, true, true, cvdate},
    {"CDATE", "cdate", 1, 1, true, true, cdate},
    {"DATEVALUE", "datevalue", 1, 1, true, true, datevalue},
    {"DATEADD", "dateadd", 3, 3, true, true, dateadd},
    {"DATEDIFF", "datediff", 3, 4, true, true, datediff},
    {"DATEPART", "datepart", 2, 3, true, true, datepart},
    {"DATESERIAL", "dateserial", 3, 3, true, true, dateserial},
    {"NOW", "now", 0, 0, true, false, now},
    {"DATE", "date", 0, 0, true, false, date},
    {"TIME", "time", 0, 0, true, false, time},
    {"YEAR", "year", 1, 1, true, true, parte<base::Year>},
    {"MONTH", "month", 1, 1, true, true, parte<base::Month>},
    {"DAY", "day", 1, 1, true, true, parte<base::Day>},
    {"HOUR", "hour", 1, 1, true, true, parte<base::Hour>},
    {"MINUTE", "minute", 1, 1, true, true, parte<base::Minute>},
    {"SECOND", "second", 1, 1, true, true, parte<base::Second>},
    {"WEEKDAY", "weekday", 1, 2, true, true, weekday},
    {"ISDATE", "isdate", 1, 1, true, true, isdate},
    {"FORMAT", "format", 1, 2, false, true, format},
};

}  // namespace

std::span<const FuncaoJet> funcoesData() {
    return tabela;
}

}  // namespace motor::sql
