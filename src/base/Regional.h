// Regional: the regional settings that number, date and Boolean texts follow.
#pragma once

#include <string>

namespace base {

enum class OrdemData { DiaMesAno, MesDiaAno, AnoMesDia };

// How numbers, dates and Booleans are written and read as text. Passed explicitly to every
// conversion; the platform (platform/os) says which settings are in force.
struct Regional {
    std::string separadorDecimal = ",";
    std::string separadorMilhar = ".";
    std::string separadorData = "/";
    OrdemData ordemData = OrdemData::DiaMesAno;
    // Texts of True and False in the settings' language.
    std::string verdadeiro = "Verdadeiro";
    std::string falso = "Falso";
    // What precedes an amount in the currency format, blank included ("R$ 1.234,56").
    std::string prefixoMoeda = "R$ ";

    bool operator==(const Regional&) const = default;

    // Brazilian settings: 12,5 and 31/01/2024, "Verdadeiro", "R$ 1.234,56".
    static Regional brasileiro() { return {}; }
    // United States settings: 12.5 and 01/31/2024, "True", "$1,234.56".
    static Regional americano() {
        return {".", ",", "/", OrdemData::MesDiaAno, "True", "False", "$"};
    }
};

}  // namespace base
