// Index conformity repair: an index that stands in the way of a queued creation is removed
// through a run; a queue without such an index is left as it was.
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

TEST_F(IndiceConforme, IndiceNaoConformeERemovidoComAsOutrasFilas) {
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
    EXPECT_FALSE(camada().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "PK"));
    EXPECT_TRUE(camada().Existe_Campo("TABELA_PRO", "PRECO"));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_PRO", "IX_NOVO"));
    EXPECT_TRUE(camada().EstruturaCampo.empty());
    EXPECT_TRUE(camada().EstruturaIndice.empty());
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_TRUE(caixa.mostradas().empty());
}

}  // namespace
}  // namespace testes_dados
