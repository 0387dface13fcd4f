// FormatoNomeado: Format's named formats ("Percent", "Long Date" ...), as the runtime lists them.
#include <cmath>
#include <cstdio>

#include "base/Datas.h"
#include "base/FormatoPartes.h"
#include "base/Texto.h"

namespace base::formato {

std::string comSinal(const NumeroFormatado& f, const std::string& prefixo) {
    return (f.negativo ? "-" : "") + prefixo + f.corpo;
}

namespace {

// 1,23E+03: two decimals and an exponent of at least two digits.
std::string cientifico(double n, const Regional& r) {
    int expoente = n == 0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(n))));
    double mantissa = n / std::pow(10.0, expoente);
    if (std::fabs(std::round(mantissa * 100) / 100) >= 10) {
        mantissa /= 10;
        ++expoente;
    }
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", expoente < 0 ? '-' : '+', std::abs(expoente));
    return comSinal(formatarNumero(mantissa, "0.00", r)) + e;
}

// 10:20 AM: the hour of twelve.
std::string horaDeDoze(double serial) {
    const PartesData p = Partes(serial);
    char t[32];
    std::snprintf(t, sizeof t, "%02d:%02d %s", p.hora % 12 == 0 ? 12 : p.hora % 12, p.minuto,
                  p.hora < 12 ? "AM" : "PM");
    return t;
}

}  // namespace

FormatoNomeado formatoNomeado(std::string_view nome) {
    for (std::string_view n : {"General Number", "Currency", "Fixed", "Standard", "Percent",
                               "Scientific", "Yes/No", "True/False", "On/Off"})
        if (IguaisSemCaixa(nome, n)) return FormatoNomeado::DeNumero;
    for (std::string_view n : {"General Date", "Long Date", "Medium Date", "Short Date",
                               "Long Time", "Medium Time", "Short Time"})
        if (IguaisSemCaixa(nome, n)) return FormatoNomeado::DeData;
    return FormatoNomeado::Nenhum;
}

std::string formatarNomeado(double n, std::string_view nome, const Regional& r) {
    auto e = [&](std::string_view outro) { return IguaisSemCaixa(nome, outro); };
    if (e("General Date")) return Valor(DataSerial{n}).texto(r);
    if (e("Long Date")) return formatarData(n, DataLonga, r);
    if (e("Medium Date")) return formatarData(n, "dd-mmm-yy", r);
    if (e("Short Date")) return formatarData(n, "dd/mm/yyyy", r);
    if (e("Long Time")) return formatarData(n, "hh:nn:ss", r);
    if (e("Medium Time")) return horaDeDoze(n);
    if (e("Short Time")) return formatarData(n, "hh:nn", r);
    if (e("General Number")) return Valor(n).texto(r);
    if (e("Currency")) return comSinal(formatarNumero(n, "#,##0.00", r), r.prefixoMoeda);
    if (e("Fixed")) return comSinal(formatarNumero(n, "0.00", r));
    if (e("Standard")) return comSinal(formatarNumero(n, "#,##0.00", r));
    if (e("Percent")) return comSinal(formatarNumero(n * 100, "0.00", r)) + "%";
    if (e("Scientific")) return cientifico(n, r);
    if (e("Yes/No")) return n != 0 ? "Sim" : "Não";
    if (e("True/False")) return n != 0 ? r.verdadeiro : r.falso;
    return n != 0 ? "Ativado" : "Desativado";
}

}  // namespace base::formato
