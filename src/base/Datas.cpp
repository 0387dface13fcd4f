// Datas: calendar arithmetic on the runtime's date serials.
#include "base/Datas.h"

#include <algorithm>
#include <cmath>

#include "base/Erro.h"
#include "base/Texto.h"

namespace base {

namespace {

constexpr int64_t SerialMinimo = -657434;  // 01/01/100
constexpr int64_t SerialMaximo = 2958465;  // 31/12/9999
constexpr int64_t DiasAte1970 = 25569;     // 30/12/1899 to 01/01/1970

[[noreturn]] void foraDoIntervalo(const char* origem) {
    throw ErroDeExecucao(erros::ArgumentoInvalido, origem);
}

int64_t divisaoInteira(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Day number of a proleptic Gregorian date, 0 being 30/12/1899.
int64_t diaDoCalendario(int64_t ano, int64_t mes, int64_t dia) {
    ano -= mes <= 2;
    const int64_t era = divisaoInteira(ano, 400);
    const int64_t anoDaEra = ano - era * 400;
    const int64_t diaDoAno = (153 * (mes + (mes > 2 ? -3 : 9)) + 2) / 5 + dia - 1;
    const int64_t diaDaEra = anoDaEra * 365 + anoDaEra / 4 - anoDaEra / 100 + diaDoAno;
    return era * 146097 + diaDaEra - 719468 + DiasAte1970;
}

struct Civil {
    int32_t ano, mes, dia;
};

Civil civilDoDia(int64_t diaSerial) {
    const int64_t z = diaSerial - DiasAte1970 + 719468;
    const int64_t era = divisaoInteira(z, 146097);
    const int64_t diaDaEra = z - era * 146097;
    const int64_t anoDaEra =
        (diaDaEra - diaDaEra / 1460 + diaDaEra / 36524 - diaDaEra / 146096) / 365;
    const int64_t diaDoAno = diaDaEra - (365 * anoDaEra + anoDaEra / 4 - anoDaEra / 100);
    const int64_t mp = (5 * diaDoAno + 2) / 153;
    const int64_t dia = diaDoAno - (153 * mp + 2) / 5 + 1;
    const int64_t mes = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int32_t>(anoDaEra + era * 400 + (mes <= 2)), static_cast<int32_t>(mes),
            static_cast<int32_t>(dia)};
}

bool bissexto(int64_t ano) {
    return (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
}

int32_t diasNoMes(int64_t ano, int64_t mes) {
    static constexpr int32_t dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return mes == 2 && bissexto(ano) ? 29 : dias[mes - 1];
}

// A serial split into its calendar day and its time of day in whole seconds (rounded, a
// rounding up to midnight carrying into the next day).
struct DiaEHora {
    int64_t dia;
    int64_t segundos;
};

// The whole day of a serial; a serial outside 01/01/100 to 31/12/9999 (or not a number) is no
// date and raises 6, as converting it to a date does.
double diaInteiro(double serial) {
    if (!SerialValido(serial)) throw ErroDeExecucao(erros::Overflow, "Data");
    return std::trunc(serial);
}

DiaEHora separar(double serial) {
    const double inteiro = diaInteiro(serial);
    int64_t dia = static_cast<int64_t>(inteiro);
    int64_t segundos = std::llround(std::fabs(serial - inteiro) * 86400.0);
    if (segundos >= 86400) {
        segundos -= 86400;
        ++dia;
    }
    return {dia, segundos};
}

// The serial of a calendar day plus a time of day (0 <= fracao < 1): the fraction is added
// away from zero, so that a day before 30/12/1899 keeps its time as the fraction.
double compor(int64_t dia, double fracao) {
    return dia < 0 ? static_cast<double>(dia) - fracao : static_cast<double>(dia) + fracao;
}

double fracaoDe(double serial) {
    return std::fabs(serial - std::trunc(serial));
}

double validado(int64_t dia, double fracao, const char* origem) {
    if (dia < SerialMinimo || dia > SerialMaximo) foraDoIntervalo(origem);
    return compor(dia, fracao);
}

int64_t anoDeDoisDigitos(int64_t ano) {
    if (ano >= 0 && ano <= 29) return ano + 2000;
    if (ano >= 30 && ano <= 99) return ano + 1900;
    return ano;
}

enum class Intervalo { Dia, Mes, Ano };

Intervalo intervaloDe(std::string_view texto, const char* origem) {
    const std::string t = UCase(texto);
    if (t == "D") return Intervalo::Dia;
    if (t == "M") return Intervalo::Mes;
    if (t == "YYYY") return Intervalo::Ano;
    foraDoIntervalo(origem);
}

}  // namespace

bool SerialValido(double serial) {
    return serial > SerialMinimo - 1 && serial < SerialMaximo + 1;
}

PartesData Partes(double serial) {
    const DiaEHora d = separar(serial);
    const Civil c = civilDoDia(d.dia);
    return {c.ano,
            c.mes,
            c.dia,
            static_cast<int32_t>(d.segundos / 3600),
            static_cast<int32_t>(d.segundos / 60 % 60),
            static_cast<int32_t>(d.segundos % 60)};
}

int32_t Year(double serial) {
    return Partes(serial).ano;
}
int32_t Month(double serial) {
    return Partes(serial).mes;
}
int32_t Day(double serial) {
    return Partes(serial).dia;
}
int32_t Hour(double serial) {
    return Partes(serial).hora;
}
int32_t Minute(double serial) {
    return Partes(serial).minuto;
}
int32_t Second(double serial) {
    return Partes(serial).segundo;
}

int32_t Weekday(double serial) {
    // 30/12/1899 was a Saturday.
    const int64_t dia = separar(serial).dia;
    return static_cast<int32_t>(((dia % 7) + 7 + 6) % 7 + 1);
}

double DateSerial(int32_t ano, int32_t mes, int32_t dia) {
    // In 64 bits: a month of -2147483648 must not overflow before the range check.
    const int64_t meses = anoDeDoisDigitos(ano) * 12 + (int64_t{mes} - 1);
    const int64_t anoNormal = divisaoInteira(meses, 12);
    const int64_t mesNormal = meses - anoNormal * 12 + 1;
    if (anoNormal < 100 || anoNormal > 9999) foraDoIntervalo("DateSerial");
    return validado(diaDoCalendario(anoNormal, mesNormal, 1) + dia - 1, 0, "DateSerial");
}

double TimeSerial(int32_t hora, int32_t minuto, int32_t segundo) {
    const int64_t total = int64_t{hora} * 3600 + int64_t{minuto} * 60 + segundo;
    const int64_t dia = divisaoInteira(total, 86400);
    return validado(dia, static_cast<double>(total - dia * 86400) / 86400.0, "TimeSerial");
}

int32_t DatePart(std::string_view intervalo, double serial) {
    const std::string t = UCase(intervalo);
    const PartesData p = Partes(serial);
    const auto diaDoAno = [&] {
        return static_cast<int32_t>(separar(serial).dia - diaDoCalendario(p.ano, 1, 1) + 1);
    };
    if (t == "YYYY") return p.ano;
    if (t == "Q") return (p.mes - 1) / 3 + 1;
    if (t == "M") return p.mes;
    if (t == "Y") return diaDoAno();
    if (t == "D") return p.dia;
    if (t == "W") return Weekday(serial);
    if (t == "WW") {
        // Week 1 is the one holding 1 January; weeks start on Sunday.
        const int32_t semanaDoPrimeiro = Weekday(DateSerial(p.ano, 1, 1));
        return (diaDoAno() - 1 + semanaDoPrimeiro - 1) / 7 + 1;
    }
    if (t == "H") return p.hora;
    if (t == "N") return p.minuto;
    if (t == "S") return p.segundo;
    foraDoIntervalo("DatePart");
}

double DateAdd(std::string_view intervalo, double quantidade, double serial) {
    const Intervalo tipo = intervaloDe(intervalo, "DateAdd");
    const double inteiro = std::trunc(quantidade);
    if (std::fabs(inteiro) > 1e7) foraDoIntervalo("DateAdd");
    const int64_t n = static_cast<int64_t>(inteiro);
    const int64_t dia = static_cast<int64_t>(diaInteiro(serial));
    const double fracao = fracaoDe(serial);
    if (tipo == Intervalo::Dia) return validado(dia + n, fracao, "DateAdd");
    const Civil c = civilDoDia(dia);
    const int64_t meses = int64_t{c.ano} * 12 + (c.mes - 1) + (tipo == Intervalo::Ano ? n * 12 : n);
    const int64_t ano = divisaoInteira(meses, 12);
    const int64_t mes = meses - ano * 12 + 1;
    if (ano < 100 || ano > 9999) foraDoIntervalo("DateAdd");
    const int64_t diaDoMes = std::min<int64_t>(c.dia, diasNoMes(ano, mes));
    return validado(diaDoCalendario(ano, mes, diaDoMes), fracao, "DateAdd");
}

int32_t DateDiff(std::string_view intervalo, double de, double ate) {
    const Intervalo tipo = intervaloDe(intervalo, "DateDiff");
    const int64_t diaDe = separar(de).dia;
    const int64_t diaAte = separar(ate).dia;
    if (tipo == Intervalo::Dia) return static_cast<int32_t>(diaAte - diaDe);
    const Civil a = civilDoDia(diaDe);
    const Civil b = civilDoDia(diaAte);
    if (tipo == Intervalo::Ano) return b.ano - a.ano;
    return (b.ano - a.ano) * 12 + (b.mes - a.mes);
}

}  // namespace base
