// Tests of Erro: what a failure carries up, and the runtime's own failures in Portuguese.
#include "base/Erro.h"

#include <gtest/gtest.h>

#include <string>

namespace base {
namespace {

TEST(Erro, LevaNumeroDescricaoEOrigem) {
    try {
        throw Erro(3022, "Chave duplicada.", "motor::Recordset");
    } catch (const std::exception& e) {
        // Also readable by code that knows only the standard exceptions.
        EXPECT_STREQ(e.what(), "Chave duplicada.");
        const auto* erro = dynamic_cast<const Erro*>(&e);
        ASSERT_NE(erro, nullptr);
        EXPECT_EQ(erro->numero(), 3022);
        EXPECT_EQ(erro->descricao(), "Chave duplicada.");
        EXPECT_EQ(erro->origem(), "motor::Recordset");
    }
    EXPECT_EQ(Erro(-2147217900, "x").origem(), "");
}

TEST(Erro, FalhasDoRuntimeComOTextoDoRuntime) {
    struct Caso {
        int32_t numero;
        const char* descricao;
    };
    const Caso casos[] = {
        {erros::ArgumentoInvalido, "Chamada de procedimento ou argumento inválido"},
        {erros::Overflow, "Estouro"},
        {erros::TiposIncompativeis, "Tipos incompatíveis"},
        {erros::UsoInvalidoDeNulo, "Uso inválido de Null"},
        {1000, "Erro definido pelo aplicativo ou pelo objeto"},
    };
    for (const Caso& c : casos) {
        const Erro e = ErroDeExecucao(c.numero, "Mid");
        EXPECT_EQ(e.numero(), c.numero);
        EXPECT_EQ(e.descricao(), c.descricao);
        EXPECT_EQ(e.origem(), "Mid");
    }
}

}  // namespace
}  // namespace base
