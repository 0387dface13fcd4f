// FormatoPartes: the number and date halves of Format, shared by the files of base/ only.
#pragma once

#include <string>
#include <string_view>

#include "base/Regional.h"
#include "base/Valor.h"

namespace base::formato {

// A number laid out by a pattern of "0", "#", "." and ","; the sign apart, so that the caller
// can put it before a prefix. `negativo` is false when the rounded number is zero.
struct NumeroFormatado {
    bool negativo;
    std::string corpo;
};
NumeroFormatado formatarNumero(double numero, std::string_view padrao, const Regional& r);
// The sign, then `prefixo`, then the digits.
std::string comSinal(const NumeroFormatado& f, const std::string& prefixo = {});

// True when `padrao` has no digit placeholder and at least one date or time letter.
bool ePadraoDeData(std::string_view padrao);

// A date serial laid out by a date pattern; an unsupported run of letters ("DDDDDDD") raises 5.
std::string formatarData(double serial, std::string_view padrao, const Regional& r);

// The settings' long date: "sexta-feira, 18 de dezembro de 2026".
inline constexpr std::string_view DataLonga = "dddd, d \"de\" mmmm \"de\" yyyy";

// Format's named formats, in any letter case: of numbers ("General Number", "Currency",
// "Fixed", "Standard", "Percent", "Scientific", "Yes/No", "True/False", "On/Off") and of dates
// ("General Date", "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time",
// "Short Time").
enum class FormatoNomeado { Nenhum, DeNumero, DeData };
FormatoNomeado formatoNomeado(std::string_view nome);
// The number (or, for a format of dates, the serial) `n` by the named format `nome`.
std::string formatarNomeado(double n, std::string_view nome, const Regional& r);

}  // namespace base::formato
