// The composed error message, both kinds and each number with a meaning of its own.
#include <gtest/gtest.h>

#include "data/connection/MensagemErro.h"

namespace {

using dados::ComporMensagemErro;
using dados::DescricaoLimiteDeTamanho;

const std::string kMov = "A movimentação não foi efetuada. Você deve refazer a operação.";

struct CasoMensagem {
    const char* nome;
    int32_t tipo;
    int32_t numero;
    const char* detalhe;
    bool atualizacao;
    bool movimentacao;
    const char* rotina;
    std::string esperado;
};

void PrintTo(const CasoMensagem& c, std::ostream* os) {
    *os << c.nome;
}

class Composicao : public testing::TestWithParam<CasoMensagem> {};

TEST_P(Composicao, TextoExato) {
    const CasoMensagem& c = GetParam();
    EXPECT_EQ(ComporMensagemErro(c.tipo, c.numero, "Descrição.", c.rotina, c.detalhe, c.atualizacao,
                                 c.movimentacao),
              c.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Composicao,
    testing::Values(
        CasoMensagem{"AccessConsulta", 0, 3024, "", false, true,
                     "Camada_BaseDados.CONSULTA_Carregar",
                     "Ocorreu o erro 3024 na base de dados (Access). Descrição.\r\n\r\n" + kMov +
                         "\r\n(Camada_BaseDados.CONSULTA_Carregar)"},
        CasoMensagem{"AccessAtualizacao", 0, 3022, "", true, true, "R",
                     "Ocorreu o erro 3022 na ATUALIZAÇÃO da base de dados (Access). "
                     "Descrição.\r\n\r\n" +
                         kMov + "\r\n(R)"},
        CasoMensagem{"SqlServerComDetalhe", 1, 2627, "(2627-dup)\r\n", false, true, "R",
                     "Ocorreu o erro 2627 na base de dados (SQL Server). Descrição.\r\n\r\n"
                     "(2627-dup)\r\n\r\n\r\n" +
                         kMov + "\r\n(R)"},
        CasoMensagem{"SemMovimentacao", 0, 3049, "Detalhe", false, false, "R",
                     "Ocorreu o erro 3049 na base de dados (Access). Descrição.\r\n\r\n"
                     "Detalhe\r\n\r\n(R)"},
        CasoMensagem{"ConexaoPerdidaSqlServer", 1, 10054, "", false, true, "R",
                     "Ocorreu o erro 10054 na base de dados (SQL Server). Descrição.\r\n"
                     "Não foi possível se conectar ao SQL Server.\r\n(R)"},
        CasoMensagem{"Conexao3151SqlServer", 1, 3151, "", false, true, "",
                     "Ocorreu o erro 3151 na base de dados (SQL Server). Descrição.\r\n"
                     "Não foi possível se conectar ao SQL Server."},
        CasoMensagem{"ConexaoPerdidaAccess", 0, 10054, "", false, true, "R",
                     "Ocorreu o erro 10054 na base de dados (Access). Descrição.\r\n\r\n(R)"},
        CasoMensagem{"OutroTipo", 2, -5, "  ", false, true, "  ",
                     "Ocorreu o erro -5 na base de dados  Descrição.\r\n\r\n" + kMov}),
    [](const auto& info) { return std::string(info.param.nome); });

// The friendlier text of a failed command whose first server entry is the size limit.
TEST(NumerosComSentido, LimiteDeTamanhoSoNoServidorESoPor5701E5703) {
    const std::string texto = "(Tamanho do banco de dados atingiu o limite de dados)";
    for (const int32_t numero : {5701, 5703}) {
        ASSERT_NE(DescricaoLimiteDeTamanho(true, numero), nullptr) << numero;
        EXPECT_EQ(DescricaoLimiteDeTamanho(true, numero), texto);
        EXPECT_EQ(DescricaoLimiteDeTamanho(false, numero), nullptr) << numero;
    }
    for (const int32_t numero : {0, 1105, 3146, 5702, 5704, 2627})
        EXPECT_EQ(DescricaoLimiteDeTamanho(true, numero), nullptr) << numero;
}

TEST(NumerosComSentido, OcupadoEConexao) {
    for (int32_t n :
         {3008, 3046, 3072, 3158, 3186, 3187, 3188, 3189, 3197, 3218, 3260, 3261, 3263}) {
        EXPECT_TRUE(dados::ENumeroOcupado(n)) << n;
    }
    EXPECT_FALSE(dados::ENumeroOcupado(3022));
    EXPECT_TRUE(dados::ENumeroConexaoPerdida(3151));
    EXPECT_TRUE(dados::ENumeroConexaoPerdida(10054));
    EXPECT_FALSE(dados::ENumeroConexaoPerdida(3146));
}

}  // namespace
