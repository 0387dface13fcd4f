// The schema-change queue: what each queuing method records, and whether a queued change has
// been passed, asked exactly as it was queued.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

using Fila = BaseTeste;
using dados::Camada_BaseDados_Estrutura;

// The fields the run reads, as one text to compare.
std::string descrever(const Camada_BaseDados_Estrutura& e) {
    return std::to_string(e.TipoOperacao) + "|" + e.Tabela + "|" + e.Campo + "|" + e.Indice + "|" +
           e.TabelaDestino + "|" + e.CampoDestino + "|" + e.IndiceDestino + "|" + e.ValorPadrao +
           "|" + e.CamposSeparadosPorVirgula + "|" + (e.CampoTexto ? "T" : "-") +
           (e.Unico ? "U" : "-") + (e.Primario ? "P" : "-") + (e.IgnorarErro ? "I" : "-") +
           (e.Criado ? "C" : "-");
}

TEST_F(Fila, CadaMetodoGuardaOQueRecebeuSemTocarNaBase) {
    dados::Camada_BaseDados& c = camada();
    c.Est_Tabela_Criar("TABELA_NAO_HA", " nome text(40) ,X LONG");
    c.Est_Tabela_Deletar("T1", true);
    c.Est_Tabela_AlterarNome("T1", "T2");
    c.Est_Tabela_Criar("T1", "A LONG");  // the same change twice is kept twice
    c.Est_Tabela_Criar("T1", "A LONG");
    c.Est_Campo_Criar("T", "NOME TEXT(40)");
    c.Est_Campo_Deletar("T", "NOME", true);
    c.Est_Campo_AlterarNome("T", "NOME", "DESCRICAO");
    c.Est_Campo_AlterarValorPadrao("T", "PRECO", "0");
    c.Est_Campo_AlterarValorPadrao("T", "NOME", "X", true, true);
    c.Est_Campo_AlterarTamanho("T", "NOME", 40);
    c.Est_Campo_AlterarTamanho("T", "NOME", 0);
    c.Est_Campo_AlterarTamanho("T", "NOME", -3, true);
    c.Est_Indice_Criar("T", "A,B", "IX");
    c.Est_Indice_Criar("T", "ID", "PK", true, true, true);
    c.Est_Indice_Deletar("T", "IX");
    c.Est_Indice_AlterarNome("T", "IX", "IY", true);

    std::vector<std::string> tabelas, campos, indices;
    for (const auto& e : c.EstruturaTabela) tabelas.push_back(descrever(e));
    for (const auto& e : c.EstruturaCampo) campos.push_back(descrever(e));
    for (const auto& e : c.EstruturaIndice) indices.push_back(descrever(e));
    EXPECT_EQ(tabelas, (std::vector<std::string>{
                           "0|TABELA_NAO_HA||||||| nome text(40) ,X LONG|-----",
                           "1|T1||||||||---I-",
                           "2|T1|||T2|||||-----",
                           "0|T1|||||||A LONG|-----",
                           "0|T1|||||||A LONG|-----",
                       }));
    EXPECT_EQ(campos, (std::vector<std::string>{
                          "0|T|NOME TEXT(40)|||||||-----",
                          "1|T|NOME|||||||---I-",
                          "2|T|NOME|||DESCRICAO||||-----",
                          "3|T|PRECO|||||0||-----",
                          "3|T|NOME|||||X||T--I-",
                          "4|T|NOME|||(40)||||T----",
                          "4|T|NOME|||(0)||||T----",
                          "4|T|NOME|||(-3)||||T--I-",
                      }));
    EXPECT_EQ(indices, (std::vector<std::string>{
                           "0|T||IX|||||A,B|-----",
                           "0|T||PK|||||ID|-UPI-",
                           "1|T||IX||||||-----",
                           "2|T||IX|||IY|||---I-",
                       }));
    EXPECT_EQ(c.BancoDados, nullptr);
}

TEST_F(Fila, CriadoPerguntaPeloTextoExatoDaEntrada) {
    dados::Camada_BaseDados& c = camada();
    c.Est_Campo_Criar("T", "NOME TEXT(40)");
    c.Est_Campo_Criar("T", "NOME TEXT(40)");
    c.Est_Indice_Criar("T", "A", "IX");
    c.EstruturaCampo[0].Criado = true;
    c.EstruturaIndice[0].Criado = true;
    EXPECT_TRUE(c.Est_Campo_Criado(0, "T", "NOME TEXT(40)"));
    EXPECT_FALSE(c.Est_Campo_Criado(0, "T", "NOME"));
    EXPECT_FALSE(c.Est_Campo_Criado(0, "T", "nome text(40)"));
    EXPECT_FALSE(c.Est_Campo_Criado(0, "t", "NOME TEXT(40)"));
    EXPECT_FALSE(c.Est_Campo_Criado(1, "T", "NOME TEXT(40)"));
    EXPECT_TRUE(c.Est_Indice_Criado(0, "T", "IX"));
    EXPECT_FALSE(c.Est_Indice_Criado(0, "T", "ix"));
    EXPECT_FALSE(c.Est_Indice_Criado(1, "T", "IX"));
    // The first match answers, even when a later one was passed.
    c.EstruturaCampo[0].Criado = false;
    c.EstruturaCampo[1].Criado = true;
    EXPECT_FALSE(c.Est_Campo_Criado(0, "T", "NOME TEXT(40)"));
}

TEST_F(Fila, TrocarTipoCampoDaCamada) {
    EXPECT_EQ(camada().Est_TrocarTipoCampo("nome long"), "nome INT");
    EXPECT_EQ(camada().Est_TrocarTipoCampo("VALOR CURRENCY"), "VALOR MONEY");
    EXPECT_THROW(camada().Est_TrocarTipoCampo("NOME TEXT(40"), base::Erro);
}

}  // namespace
}  // namespace testes_dados
