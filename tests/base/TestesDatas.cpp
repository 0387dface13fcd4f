// Tests of date serials: calendar parts, construction, DateAdd/DateDiff, reading and writing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/EsperarErro.h"

namespace base {
namespace {

constexpr double Hora102030 = (10 * 3600 + 20 * 60 + 30) / 86400.0;

TEST(Datas, SeriaisEPartes) {
    struct Caso {
        double serial;
        PartesData partes;
        int32_t diaDaSemana;
    };
    const Caso casos[] = {
        {0, {1899, 12, 30, 0, 0, 0}, 7},
        {1, {1899, 12, 31, 0, 0, 0}, 1},
        {2, {1900, 1, 1, 0, 0, 0}, 2},
        {46374, {2026, 12, 18, 0, 0, 0}, 6},
        {45322 + Hora102030, {2024, 1, 31, 10, 20, 30}, 4},
        {45351, {2024, 2, 29, 0, 0, 0}, 5},
        {-1, {1899, 12, 29, 0, 0, 0}, 6},
        {-1.25, {1899, 12, 29, 6, 0, 0}, 6},  // before 1899 the fraction is still the time
        {-36463.5, {1800, 3, 1, 12, 0, 0}, 7},
        {-657434, {100, 1, 1, 0, 0, 0}, 6},
        {2958465.99998, {9999, 12, 31, 23, 59, 58}, 6},
        {0.99999999, {1899, 12, 31, 0, 0, 0}, 1},  // rounds up to the next midnight
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.serial);
        const PartesData p = Partes(c.serial);
        EXPECT_EQ(p.ano, c.partes.ano);
        EXPECT_EQ(p.mes, c.partes.mes);
        EXPECT_EQ(p.dia, c.partes.dia);
        EXPECT_EQ(p.hora, c.partes.hora);
        EXPECT_EQ(p.minuto, c.partes.minuto);
        EXPECT_EQ(p.segundo, c.partes.segundo);
        EXPECT_EQ(Weekday(c.serial), c.diaDaSemana);
    }
    for (double foraDoIntervalo : {-657435.0, 2958466.0, 1e300, std::nan("")}) {
        SCOPED_TRACE(foraDoIntervalo);
        esperarErro(erros::Overflow, [=] { Partes(foraDoIntervalo); });
        esperarErro(erros::Overflow, [=] { DateAdd("d", 1, foraDoIntervalo); });
    }
    EXPECT_EQ(Year(45322 + Hora102030), 2024);
    EXPECT_EQ(Minute(45322 + Hora102030), 20);
}

TEST(Datas, DateSerialNormalizaComoORuntime) {
    struct Caso {
        int32_t ano, mes, dia;
        double serial;
    };
    const Caso casos[] = {
        {1899, 12, 30, 0},    {2026, 12, 18, 46374}, {2023, 13, 1, 45292},  // month 13
        {2024, 0, 1, 45261},                                                // month 0: December
        {2024, 3, 0, 45351},                                                // day 0: last of Feb
        {2024, 1, 32, 45323}, {24, 1, 31, 45322},    {99, 12, 31, 36525},   // two-digit years
        {30, 1, 1, 10959},    {100, 1, 1, -657434},  {9999, 12, 31, 2958465},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.ano) + "-" + std::to_string(c.mes) + "-" +
                     std::to_string(c.dia));
        EXPECT_EQ(DateSerial(c.ano, c.mes, c.dia), c.serial);
    }
    esperarErro(erros::ArgumentoInvalido, [] { DateSerial(9999, 12, 32); });
    esperarErro(erros::ArgumentoInvalido, [] { DateSerial(100, 1, 0); });
    esperarErro(erros::ArgumentoInvalido, [] { DateSerial(10000, 1, 1); });
    // Extreme arguments raise the runtime's error, without overflowing on the way.
    constexpr int32_t menor = std::numeric_limits<int32_t>::min();
    constexpr int32_t maior = std::numeric_limits<int32_t>::max();
    for (const auto& [ano, mes, dia] :
         {std::array{2000, menor, 1}, std::array{2000, maior, 1}, std::array{menor, menor, menor},
          std::array{maior, maior, maior}, std::array{2000, 1, menor},
          std::array{2000, 1, maior}}) {
        SCOPED_TRACE(std::to_string(ano) + "-" + std::to_string(mes) + "-" + std::to_string(dia));
        esperarErro(erros::ArgumentoInvalido,
                    [ano = ano, mes = mes, dia = dia] { DateSerial(ano, mes, dia); });
    }

    EXPECT_DOUBLE_EQ(TimeSerial(10, 20, 30), Hora102030);
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 1 + 1 / 24.0);
    const PartesData antes = Partes(TimeSerial(-1, 0, 0));
    EXPECT_EQ(antes.dia, 29);
    EXPECT_EQ(antes.hora, 23);
}

TEST(Datas, DatePart) {
    struct Caso {
        const char* intervalo;
        double serial;
        int32_t esperado;
    };
    const Caso casos[] = {
        {"q", 46374, 4},
        {"Q", 45322, 1},
        {"ww", 46374, 51},
        {"WW", 44927, 1},
        {"ww", 44933, 1},
        {"ww", 44934, 2},  // Sat 07/01/2023 and Sun 08/01/2023
        {"w", 46374, 6},
        {"y", 46374, 352},
        {"yyyy", 46374, 2026},
        {"m", 46374, 12},
        {"d", 46374, 18},
        {"h", 45322 + Hora102030, 10},
        {"n", 45322 + Hora102030, 20},
        {"s", 45322 + Hora102030, 30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.intervalo) + " " + std::to_string(c.serial));
        EXPECT_EQ(DatePart(c.intervalo, c.serial), c.esperado);
    }
    esperarErro(erros::ArgumentoInvalido, [] { DatePart("x", 1); });
}

TEST(Datas, DateAddEDateDiff) {
    struct Soma {
        const char* intervalo;
        double quantidade, serial, esperado;
    };
    const Soma somas[] = {
        {"M", 1, 45322, 45351},     // 31/01/2024 + 1 month = 29/02/2024
        {"m", 1, 44957, 44985},     // 31/01/2023 + 1 month = 28/02/2023
        {"M", -1, 45382, 45351},    // 31/03/2024 - 1 month = 29/02/2024
        {"YYYY", 1, 45351, 45716},  // 29/02/2024 + 1 year = 28/02/2025
        {"D", 1, 45322 + Hora102030, 45323 + Hora102030},
        {"d", 2.9, 0, 2},       // whole part of the quantity
        {"D", 1, -1.25, 0.25},  // crosses 30/12/1899 keeping the time
        {"D", -1, 0.25, -1.25},
        {"M", 12, 45322, 45688},  // 31/01/2025
    };
    for (const Soma& s : somas) {
        SCOPED_TRACE(std::string(s.intervalo) + " " + std::to_string(s.serial));
        EXPECT_DOUBLE_EQ(DateAdd(s.intervalo, s.quantidade, s.serial), s.esperado);
    }
    esperarErro(erros::ArgumentoInvalido, [] { DateAdd("D", 1, 2958465); });
    esperarErro(erros::ArgumentoInvalido, [] { DateAdd("Q", 1, 0); });

    struct Diferenca {
        const char* intervalo;
        double de, ate;
        int32_t esperado;
    };
    const Diferenca diferencas[] = {
        {"M", 45322, 45323, 1},  // 31/01 to 01/02: one month boundary
        {"M", 45323, 45351, 0},  // 01/02 to 29/02
        {"m", 45351, 45322, -1},    {"YYYY", 45291, 45292, 1},  // 31/12/2023 to 01/01/2024
        {"D", 45322.9, 45323.1, 1},                             // the time of day does not count
        {"D", -1.5, 1, 2},          {"d", 46374, 45322, -1052},
    };
    for (const Diferenca& d : diferencas) {
        SCOPED_TRACE(std::string(d.intervalo) + " " + std::to_string(d.de));
        EXPECT_EQ(DateDiff(d.intervalo, d.de, d.ate), d.esperado);
    }
}

TEST(Datas, LeituraNaOrdemRegional) {
    const Regional br = Regional::brasileiro();
    const Regional us = Regional::americano();
    struct Caso {
        std::string texto;
        const Regional& r;
        std::optional<double> esperado;
    };
    const Caso casos[] = {
        {"31/01/2024", br, 45322},
        {" 31/01/2024 10:20:30 ", br, 45322 + Hora102030},
        {"31/01/2024 10:20", br, 45322 + (10 * 3600 + 20 * 60) / 86400.0},
        {"1-2-2024", br, 45323},
        {"31.01.24", br, 45322},
        {"31/12/29", br, 47483},  // 29 is 2029
        {"01/01/30", br, 10959},  // 30 is 1930
        {"01/31/2024", us, 45322},
        {"2024/01/31", br, 45322},
        {"2024-01-31 10:20:30", us, 45322 + Hora102030},
        {"10:20:30", br, Hora102030},
        {"29/12/1899 06:00", br, -1.25},
        {"01/01/0100", br, -657434},
        {"31/01/2024", us, std::nullopt},  // no month 31
        {"29/02/2023", br, std::nullopt},
        {"31/04/2024", br, std::nullopt},
        {"31/01", br, std::nullopt},
        {"31/01/2024 25:00", br, std::nullopt},
        {"31/01/2024 10:60", br, std::nullopt},
        {"31/01/2024x", br, std::nullopt},
        {"31/01-2024", br, std::nullopt},
        {"", br, std::nullopt},
        {"abc", br, std::nullopt},
        {"12,5", br, std::nullopt},
        {"01/01/99999", br, std::nullopt},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<double> lido = LerData(c.texto, c.r);
        ASSERT_EQ(lido.has_value(), c.esperado.has_value());
        if (lido) {
            EXPECT_NEAR(*lido, *c.esperado, 1e-9);
        }
    }
}

TEST(Datas, TextoDaData) {
    const Regional br = Regional::brasileiro();
    const Regional us = Regional::americano();
    Regional ano = br;
    ano.ordemData = OrdemData::AnoMesDia;
    ano.separadorData = "-";
    struct Caso {
        double serial;
        const Regional& r;
        std::string esperado;
    };
    const Caso casos[] = {
        {45322, br, "31/01/2024"},
        {45322 + Hora102030, br, "31/01/2024 10:20:30"},
        {45322 + Hora102030, us, "01/31/2024 10:20:30"},
        {45322, ano, "2024-01-31"},
        {Hora102030, br, "10:20:30"},  // a time alone
        {0, br, "00:00:00"},
        {1, br, "31/12/1899"},
        {-1.25, br, "29/12/1899 06:00:00"},
        {-657434, br, "01/01/0100"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        EXPECT_EQ(TextoData(c.serial, c.r), c.esperado);
        if (c.serial != 0) {
            const std::optional<double> volta = LerData(c.esperado, c.r);
            ASSERT_TRUE(volta.has_value());
            EXPECT_NEAR(*volta, c.serial, 1e-9);
        }
    }
}

}  // namespace
}  // namespace base
