// FormatoPartes: the number and date halves of Format, shared by the files of base/ only.
#pragma once

#include <string>
#include <string_view>

#include "base/Regional.h"

namespace base::formato {

// A number laid out by a pattern of "0", "#", "." and ","; the sign apart, so that the caller
// can put it before a prefix. `negativo` is false when the rounded number is zero.
struct NumeroFormatado {
    bool negativo;
    std::string corpo;
};
NumeroFormatado formatarNumero(double numero, std::string_view padrao, const Regional& r);

// True when `padrao` has no digit placeholder and at least one date or time letter.
bool ePadraoDeData(std::string_view padrao);

// A date serial laid out by a date pattern; an unsupported run of letters ("DDD") raises 5.
std::string formatarData(double serial, std::string_view padrao, const Regional& r);

}  // namespace base::formato
