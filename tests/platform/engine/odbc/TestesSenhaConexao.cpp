// Connect texts read by ODBC's grammar: values in braces, password keywords in every form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/odbc/TextoConexao.h"

namespace motor::odbc {
namespace {

// Checks the reading and writing of passwords in connect texts without a server. The cases run
// through SenhaDaConexao, which finds the password, and TrocarSenhas, which replaces it; the last
// test writes values with ValorConexao and reads them back.
struct CasoSenha {
    const char* texto;
    const char* senha;
    const char* mascarado;  // every password value as ***
};

// googletest finds this by the type's namespace and prints the connect text when a case fails.
void PrintTo(const CasoSenha& c, std::ostream* os) {
    *os << c.texto;
}

class SenhaNaConexao : public ::testing::TestWithParam<CasoSenha> {};

// With two password items the first is read, but both are masked. PWD inside a braced DSN is part
// of that value, not a key.
TEST_P(SenhaNaConexao, LidaInteiraEMascarada) {
    EXPECT_EQ(SenhaDaConexao(GetParam().texto), GetParam().senha);
    EXPECT_EQ(TrocarSenhas(GetParam().texto, [](const ItemConexao&) { return "***"; }),
              GetParam().mascarado);
}

// The texts hold characters that test names can't, so cases are named by index.
INSTANTIATE_TEST_SUITE_P(
    Formas, SenhaNaConexao,
    ::testing::Values(
        CasoSenha{";pwd=abc", "abc", ";pwd=***"},
        CasoSenha{";pwd={abc;xyz}", "abc;xyz", ";pwd=***"},
        CasoSenha{";PWD={a}}b;c}", "a}b;c", ";PWD=***"},
        CasoSenha{"ODBC;DSN=x;PASSWORD=segredo;UID=u", "segredo", "ODBC;DSN=x;PASSWORD=***;UID=u"},
        CasoSenha{"ODBC;DSN=x; PWD =segredo", "segredo", "ODBC;DSN=x; PWD =***"},
        CasoSenha{"ODBC;UID=u;PWD={a;b};DATABASE=d", "a;b", "ODBC;UID=u;PWD=***;DATABASE=d"},
        CasoSenha{"ODBC;PWD=um;Password=dois", "um", "ODBC;PWD=***;Password=***"},
        CasoSenha{"ODBC;DSN={a;PWD=b};UID=u", "", "ODBC;DSN={a;PWD=b};UID=u"},
        CasoSenha{"ODBC;PWD=", "", "ODBC;PWD=***"},
        CasoSenha{"ODBC;PWD={sem fim", "sem fim", "ODBC;PWD=***"}, CasoSenha{"", "", ""}),
    [](const auto& info) { return "caso" + std::to_string(info.index); });

// A value written by ValorConexao reads back the same, whatever it holds.
TEST(ValorConexao, VoltaIgualPelaLeitura) {
    for (const std::string valor : {"abc", "abc;xyz", "{x}", "a}b", " branco ", "a=b", ""}) {
        SCOPED_TRACE(valor);
        const std::string texto = "ODBC;PWD=" + ValorConexao(valor) + ";UID=u";
        EXPECT_EQ(SenhaDaConexao(texto), valor);
        const std::vector<ItemConexao> itens = ItensConexao(texto);
        // The leading ODBC is not an item. A semicolon leaking out of the value would make a
        // third.
        ASSERT_EQ(itens.size(), 2u);
        EXPECT_EQ(itens[1].valor, "u");
    }
    EXPECT_EQ(ValorConexao("abc"), "abc");
    // The closing brace is doubled, then the whole is wrapped.
    EXPECT_EQ(ValorConexao("a;b}"), "{a;b}}}");
}

}  // namespace
}  // namespace motor::odbc
