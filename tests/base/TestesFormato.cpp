// Tests of Format, IsNumeric, IsDate and Val with the patterns the program and its engine use.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "base/Erro.h"
#include "base/EsperarErro.h"
#include "base/Formato.h"

namespace base {
namespace {

const Regional Br = Regional::brasileiro();
const Regional Us = Regional::americano();
const Valor Momento = Valor(DataSerial{45322 + (10 * 3600 + 20 * 60 + 30) / 86400.0});

TEST(Formato, Numeros) {
    struct Caso {
        Valor valor;
        std::string padrao, br, us;
    };
    const Caso casos[] = {
        {Valor(5), "00", "05", "05"},
        {Valor(5), "000", "005", "005"},
        {Valor(123), "00", "123", "123"},
        {Valor(12345), "00000000", "00012345", "00012345"},
        {Valor(1234.5), "0.00", "1234,50", "1234.50"},
        {Valor(1234.5), "0", "1235", "1235"},
        {Valor(2.5), "0", "3", "3"},  // half up, unlike CInt
        {Valor(-2.5), "0", "-3", "-3"},
        {Valor(1.005), "0.00", "1,01", "1.01"},
        {Valor(-0.001), "0.00", "0,00", "0.00"},
        {Valor(0.5), "#.00", ",50", ".50"},
        {Valor(0), "#", "", ""},
        {Valor(5), "0.##", "5,", "5."},
        {Valor(5.25), "0.0#", "5,25", "5.25"},
        {Valor(5.2), "0.0#", "5,2", "5.2"},
        {Valor(1234567.891), "#,##0.00", "1.234.567,89", "1,234,567.89"},
        {Valor(999.999), "#,##0.00", "1.000,00", "1,000.00"},
        {Valor(-1234.5), "#,##0.00", "-1.234,50", "-1,234.50"},
        {Valor(1e20), "0", "100000000000000000000", "100000000000000000000"},
        {Valor("12345678"), "00000-000", "12345-678", "12345-678"},
        {Valor(true), "0", "-1", "-1"},
        {Valor(Moeda{12345}), "0.00", "1,23", "1.23"},  // 1,2345 rounds down
        {Valor(1234.5), "Standard", "1.234,50", "1,234.50"},
        {Valor(-0.5), "STANDARD", "-0,50", "-0.50"},
        {Valor(1234.56), "Currency", "R$ 1.234,56", "$1,234.56"},
        {Valor(-1), "currency", "-R$ 1,00", "-$1.00"},
        {Valor(12.5), "", "12,5", "12.5"},
        {Valor("abc"), "00", "abc", "abc"},
        {Valor::nulo(), "00", "", ""},
        {Valor(), "00", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.padrao + " " + c.br);
        EXPECT_EQ(Format(c.valor, c.padrao, Br), c.br);
        EXPECT_EQ(Format(c.valor, c.padrao, Us), c.us);
    }
    EXPECT_EQ(Format(Valor("12,5"), "0.00", Br), "12,50");
    EXPECT_EQ(Format(Valor("1.234,5"), "Standard", Br), "1.234,50");
}

TEST(Formato, Datas) {
    struct Caso {
        std::string padrao, esperado;
    };
    const Caso casos[] = {
        {"DD/MM/YYYY", "31/01/2024"},
        {"YYYY/MM/DD HH:MM:SS", "2024/01/31 10:20:30"},
        {"DD/MM/YYYY HH:MM:SS", "31/01/2024 10:20:30"},
        {"dd/mm/yyyy hh:mm", "31/01/2024 10:20"},
        {"H:M", "10:20"},
        {"HH:NN", "10:20"},
        {"NNSS", "2030"},
        {"MMMM", "janeiro"},
        {"DDD", "qua"},
        {"dddd", "quarta-feira"},
        {"DDDDD", "31/01/2024"},
        {"DDDDDD", "quarta-feira, 31 de janeiro de 2024"},
        {"dd \"de\" mmmm", "31 de janeiro"},
        {"dd\\d", "31d"},
        {"MMMM/YYYY", "janeiro/2024"},
        {"MMM", "jan"},
        {"Q", "1"},
        {"YYYY/Q", "2024/1"},
        {"Q/YYYY", "1/2024"},
        {"YYYY/", "2024/"},
        {"MM/DD", "01/31"},
        {"MMDD", "0131"},
        {"MM/YYYY", "01/2024"},
        {"YYYYMM", "202401"},
        {"M", "1"},
        {"D/M/YY", "31/1/24"},
        {"W", "4"},
        {"WW", "5"},
        {"Y", "31"},
        {"HH", "10"},
        {"S", "30"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(Format(Momento, c.padrao, Br), c.esperado);
    }
    EXPECT_EQ(Format(Valor(DataSerial{45366}), "MMMM", Br), "março");
    EXPECT_EQ(Format(Valor(DataSerial{45366}), "mmm", Br), "mar");
    EXPECT_EQ(Format(Valor("31/01/2024"), "YYYY/MM/DD", Br), "2024/01/31");
    EXPECT_EQ(Format(Valor("01/31/2024"), "YYYY/MM/DD", Us), "2024/01/31");
    EXPECT_EQ(Format(Valor("45322"), "DD/MM/YYYY", Br), "31/01/2024");
    EXPECT_EQ(Format(Valor(45322), "DD/MM/YYYY", Br), "31/01/2024");
    EXPECT_EQ(Format(Valor("abc"), "DD/MM/YYYY", Br), "abc");
    EXPECT_EQ(Format(Momento, "", Br), "31/01/2024 10:20:30");

    Regional hifen = Br;
    hifen.separadorData = "-";
    EXPECT_EQ(Format(Momento, "DD/MM/YYYY", hifen), "31-01-2024");

    const std::pair<std::function<void()>, int32_t> erros[] = {
        {[] { Format(Momento, "DDDDDDD", Br); }, erros::ArgumentoInvalido},
        {[] { Format(Momento, "YYY", Br); }, erros::ArgumentoInvalido},
        {[] { Format(Valor(3e6), "DD", Br); }, erros::Overflow},
        {[] { Format(Valor(HUGE_VAL), "0", Br); }, erros::Overflow},
        {[] { Format(Valor(-HUGE_VAL), "Currency", Br); }, erros::Overflow},
        {[] { Format(Valor(std::nan("")), "0.00", Br); }, erros::Overflow},
        {[] { Format(Valor(HUGE_VAL), "DD/MM/YYYY", Br); }, erros::Overflow},
    };
    for (const auto& [chamada, numero] : erros) esperarErro(numero, chamada);
}

// The named formats the runtime lists, with the values it gives under Brazilian settings
// ("Percent" was read as a pattern: "Perce0t").
TEST(Formato, FormatosNomeados) {
    struct Caso {
        Valor valor;
        std::string padrao;
        std::string esperado;
    } casos[] = {
        {Valor(0.5), "Percent", "50,00%"},
        {Valor(-0.125), "percent", "-12,50%"},
        {Valor(1234.5), "General Number", "1234,5"},
        {Valor(1234.5), "Fixed", "1234,50"},
        {Valor(0.5), "Fixed", "0,50"},
        {Valor(1234.5), "Standard", "1.234,50"},
        {Valor(1234.5), "Currency", "R$ 1.234,50"},
        {Valor(1234.5), "Scientific", "1,23E+03"},
        {Valor(0.000123), "Scientific", "1,23E-04"},
        {Valor(9.999), "Scientific", "1,00E+01"},
        {Valor(2), "Yes/No", "Sim"},
        {Valor(0), "Yes/No", "Não"},
        {Valor(true), "True/False", "Verdadeiro"},
        {Valor(0), "On/Off", "Desativado"},
        {Valor(1), "On/Off", "Ativado"},
        {Valor(DataSerial{45322.43090277778}), "General Date", "31/01/2024 10:20:30"},
        {Valor(DataSerial{45322.43090277778}), "Long Date", "quarta-feira, 31 de janeiro de 2024"},
        {Valor(DataSerial{45322.43090277778}), "Medium Date", "31-jan-24"},
        {Valor(DataSerial{45322.43090277778}), "Short Date", "31/01/2024"},
        {Valor(DataSerial{45322.43090277778}), "Long Time", "10:20:30"},
        {Valor(DataSerial{45322.43090277778}), "Medium Time", "10:20 AM"},
        {Valor(DataSerial{45322.93090277778}), "Medium Time", "10:20 PM"},
        {Valor(DataSerial{45322.43090277778}), "Short Time", "10:20"},
        {Valor("31/01/2024"), "Short Date", "31/01/2024"},
        {Valor("abc"), "Percent", "abc"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.padrao);
        EXPECT_EQ(Format(c.valor, c.padrao, Br), c.esperado);
    }
}

TEST(Formato, IsNumericEIsDate) {
    struct Caso {
        Valor valor;
        const Regional& r;
        bool numerico, data;
    };
    const Caso casos[] = {
        {Valor("12,5"), Br, true, false},
        {Valor("12.5"), Us, true, false},
        {Valor("1.234,5"), Br, true, false},
        {Valor(" -3 "), Br, true, false},
        {Valor("1E5"), Br, true, false},
        {Valor(""), Br, false, false},
        {Valor("   "), Br, false, false},
        {Valor("abc"), Br, false, false},
        {Valor("12abc"), Br, false, false},
        {Valor("1E"), Br, false, false},
        {Valor(","), Br, false, false},
        {Valor("-"), Br, false, false},
        {Valor("1E400"), Br, false, false},
        {Valor::nulo(), Br, false, false},
        {Valor(), Br, true, false},
        {Valor(true), Br, true, false},
        {Valor(5), Br, true, false},
        {Valor(DataSerial{1}), Br, false, true},
        {Valor("31/01/2024"), Br, false, true},
        {Valor("31/02/2024"), Br, false, false},
        {Valor("31/01/2024"), Us, false, false},
        {Valor("10:20"), Br, false, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.eNulo() ? "Null" : c.valor.texto(c.r));
        EXPECT_EQ(IsNumeric(c.valor, c.r), c.numerico);
        EXPECT_EQ(IsDate(c.valor, c.r), c.data);
    }
}

TEST(Formato, Val) {
    struct Caso {
        std::string texto;
        double esperado;
    };
    const Caso casos[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" 1 2.5", 12.5},
        {"-3.5e2x", -350},
        {".5", 0.5},
        {"1,5", 1},
        {"1e", 1},
        {"-", 0},
        {"\t7\n", 7},
        {"2D3", 2000},
        {"1.2.3", 1.2},
        // Hexadecimal and octal as the runtime reads such literals: 16 bits an Integer, 32 a Long.
        {"&H10", 16},
        {"&h1fz", 31},
        {"&O17", 15},
        {"&o777", 511},
        {"&HFFFF", -1},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&H", 0},
        {"&X1", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(Val(c.texto), c.esperado);
    }
    esperarErro(erros::Overflow, [] { Val("1e400"); });
    esperarErro(erros::Overflow, [] { Val("&H100000000"); });
}

}  // namespace
}  // namespace base
