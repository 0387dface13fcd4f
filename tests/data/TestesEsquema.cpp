// Schema inspection on local tables and on linked table definitions.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

using Esquema = BaseTeste;

TEST_F(Esquema, SemBaseFalsoOuZero) {
    EXPECT_FALSE(camada().Existe_Tabela("TABELA_PRO"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_PRO", "NCM"));
    EXPECT_EQ(camada().Tamanho_Campo("TABELA_PRO", "NCM"), 0);
    EXPECT_EQ(camada().Tipo_Campo_Tabela("TABELA_PRO", "NCM"), 0);
}

TEST_F(Esquema, TabelasLocaisEVinculadasMasNaoConsultas) {
    abrirBanco(Config::Vinculada);
    camada().BancoDados->CreateQueryDef("CONSULTA_SALVA", "SELECT * FROM TABELA_PRO");
    EXPECT_TRUE(camada().Existe_Tabela("TABELA_PRO"));
    EXPECT_TRUE(camada().Existe_Tabela("tabela_config"));
    EXPECT_FALSE(camada().Existe_Tabela("CONSULTA_SALVA"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_CONFIG", "VERSAO"));
}

TEST_F(Esquema, CamposGuardadosDoVinculo) {
    // Opened by hand: BASE_Definir would read the configuration from the server.
    const std::string arquivo = criarBanco(pasta() + "/loja/Talvo.mdb", Config::VinculadaComCampos);
    camada().BancoDados = motor.OpenDatabase(arquivo, false, false, kSenha);
    EXPECT_TRUE(camada().Existe_Campo("TABELA_CONFIG", "versao"));
    EXPECT_EQ(camada().Tamanho_Campo("TABELA_CONFIG", "VERSAO"), 20);
    EXPECT_EQ(camada().Tipo_Campo_Tabela("TABELA_CONFIG", "MINHA_UN"),
              static_cast<int16_t>(motor::TipoCampo::Inteiro));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_CONFIG", "PK"));
}

TEST_F(Esquema, CamposEIndices) {
    abrirBanco(Config::Local);
    camada().ErroNumero = 42;
    EXPECT_TRUE(camada().Existe_Campo("TABELA_CONFIG", "Versao"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_CONFIG", "VERSAOO"));
    EXPECT_FALSE(camada().Existe_Campo("TABELA_NAO_HA", "VERSAO"));
    EXPECT_TRUE(camada().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_PRO", "IX_NAO_HA"));
    EXPECT_TRUE(camada().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "PK"));
    EXPECT_FALSE(camada().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "IX_NCM_DESC"));
    EXPECT_EQ(camada().Tipo_Campo_Tabela("TABELA_PRO", "DATA_ATUALIZADO"),
              static_cast<int16_t>(motor::TipoCampo::Data));
    EXPECT_EQ(camada().Tamanho_Campo("TABELA_PRO", "DESCRICAO"), 50);
    EXPECT_EQ(camada().ErroNumero, 42);
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Esquema, IndiceComOutrasPropriedades) {
    abrirBanco(Config::Local);
    std::string mensagem = "antes;";
    EXPECT_TRUE(camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "IX_NAO_HA", mensagem, true,
                                                     true, false));
    EXPECT_TRUE(
        camada().Func_Tabela_tem_este_Indice("TABELA_NAO_HA", "IX", mensagem, true, true, false));
    EXPECT_TRUE(
        camada().Func_Tabela_tem_este_Indice("TABELA_CONFIG", "IX", mensagem, true, true, false));
    EXPECT_TRUE(camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "IX_NCM_DESC", mensagem, false,
                                                     true, false));
    EXPECT_EQ(mensagem, "antes;");
    EXPECT_FALSE(camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "IX_NCM_DESC", mensagem, true,
                                                      true, false));
    EXPECT_EQ(mensagem, "antes;Primary: Falso <> Verdadeiro");
    EXPECT_FALSE(camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "IX_NCM_DESC", mensagem, false,
                                                      false, true));
    EXPECT_EQ(mensagem, "antes;Primary: Falso <> VerdadeiroUnique: Verdadeiro <> Falso");
    mensagem.clear();
    EXPECT_FALSE(camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "IX_NCM_DESC", mensagem, false,
                                                      true, true));
    EXPECT_EQ(mensagem, "IgnoreNulls: Falso <> Verdadeiro");
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Esquema, IndiceSemBaseMostraAFalha) {
    camada().ErroNumero = 42;
    std::string mensagem = "antes;";
    EXPECT_FALSE(
        camada().Func_Tabela_tem_este_Indice("TABELA_PRO", "PK", mensagem, true, true, false));
    EXPECT_EQ(mensagem, "antes;");
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro 91 - ", 0), 0u) << m.texto;
    const std::string fim = "\r\nCamada_BaseDados.Func_Tabela_tem_este_Indice";
    EXPECT_EQ(m.texto.substr(m.texto.size() - fim.size()), fim);
    EXPECT_EQ(m.icone, ui::Icone::Nenhum);
    EXPECT_EQ(m.botoes, ui::Botoes::OK);
    EXPECT_EQ(m.titulo, "");
    EXPECT_EQ(camada().ErroNumero, 42);
}

}  // namespace
}  // namespace testes_dados
