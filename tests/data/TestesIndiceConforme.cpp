// Index conformity repair: an index that stands in the way of a queued creation is replaced by
// it through a run, only when the new one can be built; a queue without such an index is left
// as it was.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

using IndiceConforme = BaseTeste;

void verificar(dados::Camada_BaseDados& c, std::string& mensagem) {
    c.Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(mensagem);
}

TEST_F(IndiceConforme, SemCriacaoNaFilaNadaMuda) {
    abrirBanco(Config::Local);
    camada().Est_Indice_Deletar("TABELA_PRO", "IX_NCM_DESC");
    camada().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    std::string mensagem = "antes";
    verificar(camada(), mensagem);
    EXPECT_EQ(mensagem, "antes");
    EXPECT_EQ(camada().EstruturaIndice.size(), 1u);
    EXPECT_EQ(camada().EstruturaCampo.size(), 1u);
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_PRO", "PRECO"));
}

TEST_F(IndiceConforme, IndiceAusenteOuConformeNadaMuda) {
    abrirBanco(Config::Local);
    camada().Est_Indice_Criar("TABELA_PRO", "NCM", "IX_NOVO");
    camada().Est_Indice_Criar("TABELA_PRO", "NCM, DESCRICAO", "IX_NCM_DESC", true);
    camada().Est_Indice_Criar("TABELA_PRO", "CODIGO", "PK", true, true);
    camada().Est_Indice_Criar("TABELA_NAO_HA", "A", "IX", true, true);
    std::string mensagem = "antes";
    verificar(camada(), mensagem);
    EXPECT_EQ(mensagem, "antes");
    EXPECT_EQ(camada().EstruturaIndice.size(), 4u);
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "PK"));
    EXPECT_TRUE(caixa.mostradas().empty());
}

// The index in the way is replaced by the queued one (here a primary index, which takes the
// place of the table's own); the other queued index changes are dropped, the field queue runs.
TEST_F(IndiceConforme, IndiceNaoConformeESubstituidoPeloDaFila) {
    abrirBanco(Config::Local);
    camada().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    camada().Est_Indice_Criar("TABELA_PRO", "NCM", "IX_NOVO");
    camada().Est_Indice_Criar("TABELA_PRO", "NCM, DESCRICAO", "IX_NCM_DESC", true, true);
    camada().Est_Indice_Criar("TABELA_PRO", "CODIGO", "PK", false, false);
    std::string mensagem = "antes";
    verificar(camada(), mensagem);

    EXPECT_EQ(mensagem,
              "Deletar Índice não conforme. (TABELA_PRO.IX_NCM_DESC) - {Unique: Verdadeiro; "
              "Primario: Verdadeiro; IgnoreNulls: Falso} => Primary: Falso <> Verdadeiro");
    EXPECT_TRUE(camada().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_PRO", "PK"));
    EXPECT_TRUE(camada().Existe_Campo("TABELA_PRO", "PRECO"));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_PRO", "IX_NOVO"));
    EXPECT_TRUE(camada().EstruturaCampo.empty());
    EXPECT_TRUE(camada().EstruturaIndice.empty());
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_TRUE(caixa.mostradas().empty());
}

// A queued index that cannot be built (the NCM repeats) leaves the index in the way, the
// table's primary key and the queues as they were, and says why.
TEST_F(IndiceConforme, IndiceQueNaoCabeDeixaOAntigoEAFila) {
    abrirBanco(Config::Local);
    camada().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    camada().Est_Indice_Criar("TABELA_PRO", "NCM", "IX_NCM_DESC", true, true);
    std::string mensagem = "antes";
    verificar(camada(), mensagem);

    EXPECT_EQ(mensagem, "antes");
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_TRUE(camada().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "PK"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_PRO", "PRECO"));
    EXPECT_EQ(camada().EstruturaCampo.size(), 1u);
    EXPECT_EQ(camada().EstruturaIndice.size(), 1u);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto.rfind("Ocorreu o erro 3022 - ", 0), 0u)
        << caixa.mostradas()[0].texto;
}

}  // namespace
}  // namespace testes_dados
