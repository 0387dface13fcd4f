// The change and field/value record: each setter writes its own fields and nothing else.
#include <gtest/gtest.h>

#include "data/Camada_BaseDados_Estrutura.h"

namespace {

using dados::Camada_BaseDados_Estrutura;

TEST(Camada_BaseDados_Estrutura, NovoRegistroVazio) {
    Camada_BaseDados_Estrutura r;
    EXPECT_EQ(r.TipoOperacao, 0);
    EXPECT_TRUE(r.Tabela.empty() && r.Campo.empty() && r.comCampo.empty() && r.comValor.empty());
    EXPECT_FALSE(r.CampoTexto || r.Criado || r.Unico || r.Primario || r.IgnorarErro);
}

TEST(Camada_BaseDados_Estrutura, SettersDeEsquemaZeramCriadoEGuardamOResto) {
    Camada_BaseDados_Estrutura r;
    r.AddCampoValor("NOME", "'X'");
    r.Criado = true;
    r.AddCampo(2, "TABELA_PRO", "NOME TEXT(40)", "(50)", "A", true, true);
    EXPECT_EQ(r.TipoOperacao, 2);
    EXPECT_EQ(r.Campo, "NOME TEXT(40)");
    EXPECT_EQ(r.CampoDestino, "(50)");
    EXPECT_EQ(r.ValorPadrao, "A");
    EXPECT_TRUE(r.CampoTexto && r.IgnorarErro);
    EXPECT_FALSE(r.Criado);
    EXPECT_EQ(r.comCampo, "NOME");

    r.Criado = true;
    r.AddIndice(3, "T", "IX", "A,B", true, true, "IX2");
    EXPECT_EQ(r.Indice, "IX");
    EXPECT_EQ(r.CamposSeparadosPorVirgula, "A,B");
    EXPECT_TRUE(r.Unico && r.Primario);
    EXPECT_EQ(r.IndiceDestino, "IX2");
    EXPECT_FALSE(r.IgnorarErro || r.Criado);
    EXPECT_EQ(r.Campo, "NOME TEXT(40)");

    r.AddTabela(1, "T2", "A TEXT(1)", "T3");
    EXPECT_EQ(r.Tabela, "T2");
    EXPECT_EQ(r.TabelaDestino, "T3");
    EXPECT_EQ(r.CamposSeparadosPorVirgula, "A TEXT(1)");
}

}  // namespace
