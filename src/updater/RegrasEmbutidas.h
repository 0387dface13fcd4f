// RegrasEmbutidas: the 319 built-in rules that map an NCM to a cClassTrib, in list order.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace atualizador {

struct Regra {
    std::string_view ncm;         // eight digits
    std::string_view cClassTrib;  // six digits
    std::string_view palavras;    // description terms separated by commas; empty for none
};

inline constexpr int QuantidadeRegras = 319;

// The rules in the order the list shows them.
extern const std::array<Regra, QuantidadeRegras> RegrasEmbutidas;

// The row text of a rule: "02011000 -> 200003", or "04061090 -> 000001 | CHEESE, RICOTA, ...".
std::string textoDaLinha(const Regra& regra);

}  // namespace atualizador
