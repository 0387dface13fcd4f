// Regional: the regional settings that number and date texts follow.
#pragma once

#include <string>

namespace base {

enum class OrdemData { DiaMesAno, MesDiaAno, AnoMesDia };

// How numbers and dates are written and read as text. Passed explicitly to every conversion;
// the platform (platform/os) says which settings are in force.
struct Regional {
    std::string separadorDecimal = ",";
    std::string separadorMilhar = ".";
    std::string separadorData = "/";
    OrdemData ordemData = OrdemData::DiaMesAno;

    // Brazilian settings: 12,5 and 31/01/2024.
    static Regional brasileiro() { return {}; }
};

}  // namespace base
