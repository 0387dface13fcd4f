// Tests of the variant's conversions under Brazilian and United States settings.
#include <gtest/gtest.h>

#include <functional>

#include "base/Erro.h"
#include "base/EsperarErro.h"
#include "base/Valor.h"

namespace base {
namespace {

const Regional Br = Regional::brasileiro();
const Regional Us = Regional::americano();
constexpr double Hora102030 = (10 * 3600 + 20 * 60 + 30) / 86400.0;

TEST(Valor, TextoDeCadaTipo) {
    struct Caso {
        Valor valor;
        std::string br, us;
    };
    const Caso casos[] = {
        {Valor(), "", ""},
        {Valor(true), "Verdadeiro", "True"},
        {Valor(false), "Falso", "False"},
        {Valor(int16_t{-5}), "-5", "-5"},
        {Valor(123456), "123456", "123456"},
        {Valor(12.5), "12,5", "12.5"},
        {Valor(0.1), "0,1", "0.1"},
        {Valor(1234.5), "1234,5", "1234.5"},
        {Valor(-0.25), "-0,25", "-0.25"},
        {Valor(1e20), "1E+20", "1E+20"},
        {Valor(1.0 / 3), "0,333333333333333", "0.333333333333333"},
        {Valor(123456789012345.0), "123456789012345", "123456789012345"},
        {Valor(1e15), "1E+15", "1E+15"},
        {Valor(0.0001), "0,0001", "0.0001"},
        {Valor(0.000015), "1,5E-05", "1.5E-05"},
        {Valor(100.0), "100", "100"},
        {Valor(-0.0), "0", "0"},
        {Valor(Moeda{12345000}), "1234,5", "1234.5"},
        {Valor(Moeda{-1}), "-0,0001", "-0.0001"},
        {Valor(DataSerial{45322 + Hora102030}), "31/01/2024 10:20:30", "01/31/2024 10:20:30"},
        {Valor(DataSerial{45322}), "31/01/2024", "01/31/2024"},
        {Valor("ação"), "ação", "ação"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.br);
        EXPECT_EQ(c.valor.texto(Br), c.br);
        EXPECT_EQ(c.valor.texto(Us), c.us);
    }
}

TEST(Valor, NumerosDoTexto) {
    struct Caso {
        std::string texto;
        const Regional& r;
        double esperado;
    };
    const Caso casos[] = {
        {"12,5", Br, 12.5}, {"12.5", Us, 12.5}, {"1.234,5", Br, 1234.5}, {"1,234.5", Us, 1234.5},
        {"12.5", Br, 125},  // "." is the thousands separator here
        {" -3 ", Br, -3},   {"+2", Br, 2},      {"1,5E3", Br, 1500},     {"1e-2", Us, 0.01},
        {",5", Br, 0.5},    {"5,", Br, 5},      {"1E-400", Br, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_DOUBLE_EQ(Valor(c.texto).duplo(c.r), c.esperado);
    }
}

TEST(Valor, InteirosArredondamParaOPar) {
    struct Caso {
        Valor valor;
        int32_t esperado;
    };
    const Caso casos[] = {
        {Valor(2.5), 2},           {Valor(3.5), 4},
        {Valor(-2.5), -2},         {Valor(0.5), 0},
        {Valor(1.5), 2},           {Valor(2.6), 3},
        {Valor(-32768.5), -32768}, {Valor("32767,4"), 32767},
        {Valor(true), -1},         {Valor(), 0},
        {Valor(Moeda{25000}), 2},  {Valor(DataSerial{45322.75}), 45323},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor.texto(Br));
        if (c.esperado >= -32768 && c.esperado <= 32767) {
            EXPECT_EQ(c.valor.inteiro(Br), c.esperado);
        }
        EXPECT_EQ(c.valor.longo(Br), c.esperado);
    }
    EXPECT_EQ(Valor(-2147483648.5).longo(Br), -2147483647 - 1);
}

TEST(Valor, MoedaBooleanoEData) {
    EXPECT_EQ(Valor("1234,56789").moeda(Br), Moeda{12345679});
    EXPECT_EQ(Valor(true).moeda(Br), Moeda{-10000});
    EXPECT_EQ(Valor(Moeda{7}).moeda(Br), Moeda{7});
    // A text is read as an exact Currency over the whole range (through a Double the largest
    // gave overflow and 123456789012,3456 read back 123456789012,346).
    struct CasoMoeda {
        const char* texto;
        int64_t esperado;
    };
    const CasoMoeda moedas[] = {
        {"922337203685477,5807", INT64_MAX},
        {"-922337203685477,5808", INT64_MIN},
        {" 123456789012,3456 ", 1234567890123456},
        {"123.456.789.012,3456", 1234567890123456},
        {"-0,00005", 0},
        {"1,00005", 10000},
        {"1,00015", 10002},
        {"1,000051", 10001},
        {"+7", 70000},
    };
    for (const CasoMoeda& c : moedas) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Valor(c.texto).moeda(Br), Moeda{c.esperado});
    }
    EXPECT_EQ(Valor(Valor("922337203685477,5807").moeda(Br)).texto(Br), "922337203685477,5807");
    for (const char* fora :
         {"922337203685477,5808", "-922337203685477,5809", "1e20", "99999999999999999999"}) {
        SCOPED_TRACE(fora);
        esperarErro(erros::Overflow, [&] { Valor(fora).moeda(Br); });
    }

    struct CasoBooleano {
        Valor valor;
        bool esperado;
    };
    const CasoBooleano booleanos[] = {
        {Valor("Verdadeiro"), true}, {Valor("falso"), false},   {Valor(" TRUE "), true},
        {Valor("False"), false},     {Valor("0"), false},       {Valor("2,5"), true},
        {Valor(0.0), false},         {Valor(int16_t{3}), true}, {Valor(), false},
    };
    for (const CasoBooleano& c : booleanos) {
        SCOPED_TRACE(c.valor.texto(Br));
        EXPECT_EQ(c.valor.booleano(Br), c.esperado);
    }

    EXPECT_EQ(Valor("31/01/2024 10:20:30").data(Br), DataSerial{45322 + Hora102030});
    EXPECT_EQ(Valor("01/31/2024").data(Us), DataSerial{45322});
    EXPECT_EQ(Valor(45322.0).data(Br), DataSerial{45322});
    EXPECT_EQ(Valor().data(Br), DataSerial{0});
}

TEST(Valor, ErrosComOsNumerosDoRuntime) {
    struct Caso {
        const char* nome;
        std::function<void()> chamada;
        int32_t numero;
    };
    const Valor nulo = Valor::nulo();
    const Caso casos[] = {
        {"CStr(Null)", [&] { nulo.texto(Br); }, erros::UsoInvalidoDeNulo},
        {"CDbl(Null)", [&] { nulo.duplo(Br); }, erros::UsoInvalidoDeNulo},
        {"CInt(Null)", [&] { nulo.inteiro(Br); }, erros::UsoInvalidoDeNulo},
        {"CLng(Null)", [&] { nulo.longo(Br); }, erros::UsoInvalidoDeNulo},
        {"CCur(Null)", [&] { nulo.moeda(Br); }, erros::UsoInvalidoDeNulo},
        {"CBool(Null)", [&] { nulo.booleano(Br); }, erros::UsoInvalidoDeNulo},
        {"CDate(Null)", [&] { nulo.data(Br); }, erros::UsoInvalidoDeNulo},
        {"CDbl(abc)", [] { Valor("abc").duplo(Br); }, erros::TiposIncompativeis},
        {"CDbl()", [] { Valor("").duplo(Br); }, erros::TiposIncompativeis},
        {"CDbl(1,2,3)", [] { Valor("1,2,3").duplo(Br); }, erros::TiposIncompativeis},
        {"CInt(12abc)", [] { Valor("12abc").inteiro(Br); }, erros::TiposIncompativeis},
        {"CBool(sim)", [] { Valor("sim").booleano(Br); }, erros::TiposIncompativeis},
        {"CDate(abc)", [] { Valor("abc").data(Br); }, erros::TiposIncompativeis},
        {"CDate(31/01/2024 US)", [] { Valor("31/01/2024").data(Us); }, erros::TiposIncompativeis},
        {"CDbl(1E400)", [] { Valor("1E400").duplo(Br); }, erros::Overflow},
        // An exponent past the machine's integers: still too large, not zero.
        {"CDbl(1E99999999999999999999)", [] { Valor("1E99999999999999999999").duplo(Br); },
         erros::Overflow},
        {"CInt(32767,5)", [] { Valor(32767.5).inteiro(Br); }, erros::Overflow},
        {"CInt(-32769)", [] { Valor(-32769).inteiro(Br); }, erros::Overflow},
        {"CLng(2147483647,5)", [] { Valor(2147483647.5).longo(Br); }, erros::Overflow},
        {"CCur(1E16)", [] { Valor(1e16).moeda(Br); }, erros::Overflow},
        {"CDate(3000000)", [] { Valor(3e6).data(Br); }, erros::Overflow},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        esperarErro(c.numero, c.chamada);
    }
}

TEST(Valor, TipoEIgualdade) {
    EXPECT_EQ(Valor().tipo(), TipoValor::Vazio);
    EXPECT_EQ(Valor::nulo().tipo(), TipoValor::Nulo);
    EXPECT_EQ(Valor(5).tipo(), TipoValor::Longo);
    EXPECT_EQ(Valor("5").tipo(), TipoValor::Texto);
    EXPECT_TRUE(Valor(true).eNumerico());
    EXPECT_FALSE(Valor(DataSerial{1}).eNumerico());
    EXPECT_FALSE(Valor("5").eNumerico());
    EXPECT_NE(Valor(5), Valor(int16_t{5}));  // same value, other kind
    EXPECT_EQ(Valor("a"), Valor(std::string("a")));
}

}  // namespace
}  // namespace base
