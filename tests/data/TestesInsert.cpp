// EDITAR_Executar_INSERT on both kinds: the statement built, the explicit identity values on
// SQL Server, the list emptied, and when the counter-key swap runs.
#include <gtest/gtest.h>

#include "data/BaseOperacoes.h"

namespace testes_dados {
namespace {

class Insert : public BaseOperacoes {
  protected:
    Insert() { sistema.definirAvancoPorLeitura(0.25); }
    void paresCodigoENome() {
        camada().EDITAR_CampoValor("CODIGO", base::Valor(int32_t{5}), 1);
        camada().EDITAR_CampoValor("NOME", base::Valor("ANA"), 0);
    }
};

struct CasoTexto {
    const char* nome;
    const char* tabela;
    bool chaveUnidade;
    std::string instrucao;  // as it reaches the server, between the wrapping lines
};

void PrintTo(const CasoTexto& c, std::ostream* os) {
    *os << c.nome;
}

class InsertTexto : public Insert, public testing::WithParamInterface<CasoTexto> {};

TEST_P(InsertTexto, SqlServerComoChegaAoServidor) {
    const CasoTexto& c = GetParam();
    abrirBanco(Config::Vinculada);
    paresCodigoENome();
    try {
        camada().EDITAR_Executar_INSERT(c.tabela, true, false, c.chaveUnidade);
        FAIL() << "o servidor não responde";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3151);
    }
    EXPECT_EQ(sqlDaDefinicao("AlterarCClassTribConsultaExecutar"),
              " SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\n" + c.instrucao +
                  "\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_EQ(camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaExecutar").ODBCTimeout(),
              270);
    // The error left the insert at once: the list stays for the caller to empty.
    EXPECT_EQ(camada().EditarCampoValor.size(), 2u);
    EXPECT_TRUE(caixa.mostradas().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tabelas, InsertTexto,
    testing::Values(
        CasoTexto{"Comum", "TABELA_X", false,
                  "INSERT INTO TABELA_X (CODIGO, NOME) VALUES (5,  'ANA' )"},
        CasoTexto{"Oper", "TABELA_OPER", false,
                  "SET IDENTITY_INSERT TABELA_OPER ON\r\nINSERT INTO TABELA_OPER (CODIGO, NOME) "
                  "VALUES (5,  'ANA' )\r\nSET IDENTITY_INSERT TABELA_OPER OFF"},
        CasoTexto{"OperMinusculas", "tabela_oper", false,
                  "SET IDENTITY_INSERT tabela_oper ON\r\nINSERT INTO tabela_oper (CODIGO, NOME) "
                  "VALUES (5,  'ANA' )\r\nSET IDENTITY_INSERT tabela_oper OFF"},
        CasoTexto{"ChaveDaUnidade", "TABELA_X", true,
                  "SET IDENTITY_INSERT TABELA_X ON\r\nINSERT INTO TABELA_X (CODIGO, NOME) VALUES "
                  "(5,  'ANA' )\r\nSET IDENTITY_INSERT TABELA_X OFF"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Insert, SqlServerComRelatoDaCamadaEncerraOPrograma) {
    abrirBanco(Config::Vinculada);
    paresCodigoENome();
    EXPECT_THROW(camada().EDITAR_Executar_INSERT("TABELA_X", false), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
}

TEST_F(Insert, AccessEscreveALinhaSemIdentidadeExplicita) {
    abrirBanco(Config::Local);
    for (const char* tabela : {"TABELA_X", "TABELA_OPER"}) {
        SCOPED_TRACE(tabela);
        executar({std::string("CREATE TABLE ") + tabela + " (CODIGO LONG, NOME TEXT(10))"});
        for (bool chaveUnidade : {false, true}) {
            paresCodigoENome();
            camada().EDITAR_Executar_INSERT(tabela, true, false, chaveUnidade);
            EXPECT_EQ(camada().RegistrosAfetados, 1);
            EXPECT_TRUE(camada().EditarCampoValor.empty());
        }
        EXPECT_EQ(valor(std::string("SELECT COUNT(*) AS N FROM ") + tabela +
                            " WHERE CODIGO = 5 AND NOME = 'ANA'",
                        "N"),
                  "2");
    }
    EXPECT_TRUE(caixa.mostradas().empty());
}

// TABELA_MOV with a key on its counter, holding the row of counter 1.
class InsertMov : public Insert {
  protected:
    void SetUp() override {
        abrirBanco(Config::Local);
        executar(
            {"CREATE TABLE TABELA_MOV (CONTADOR LONG CONSTRAINT PK PRIMARY KEY, "
             "CODIGO_CONTADOR LONG, DATA_INCLUSAO DATETIME)",
             "INSERT INTO TABELA_MOV (CONTADOR, CODIGO_CONTADOR) VALUES (1, 301)"});
        camada().CodigoMovTemp = "-5070999";
    }
    void paresMov(const char* contador) {
        camada().EDITAR_CampoValor("CONTADOR", base::Valor(contador), 1);
        camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor(camada().CodigoMovTemp), 1);
    }
    std::string chaveDoContador(const char* contador) {
        return valor(
            std::string("SELECT CODIGO_CONTADOR FROM TABELA_MOV WHERE CONTADOR = ") + contador,
            "CODIGO_CONTADOR");
    }
};

TEST_F(InsertMov, CopiandoRegistroNaoTrocaAChave) {
    paresMov("2");
    camada().EDITAR_Executar_INSERT("tabela_mov", true, true);
    EXPECT_EQ(chaveDoContador("2"), "-5070999");
    EXPECT_EQ(camada().CodigoMovTemp, "-5070999");
    EXPECT_TRUE(camada().EditarCampoValor.empty());

    // The same with vCopiandoRegistro False: the swap runs after the list has been emptied,
    // and the table's name counts in any case.
    paresMov("3");
    camada().EDITAR_Executar_INSERT("tabela_mov");
    EXPECT_EQ(chaveDoContador("2"), "300000002") << "the copy carried the same temporary key";
    EXPECT_EQ(chaveDoContador("3"), "-5070999");
    EXPECT_TRUE(camada().EditarCampoValor.empty());
}

TEST_F(InsertMov, ErroQueChegaAoChamadorDeixaAListaESemTroca) {
    paresMov("1");
    EXPECT_THROW(camada().EDITAR_Executar_INSERT("TABELA_MOV"), base::Erro);
    EXPECT_EQ(camada().EditarCampoValor.size(), 2u);
    EXPECT_EQ(sistema.vezesProcessarEventos(), 0) << "no swap";
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(InsertMov, ErroRelatadoPelaCamadaEATrocaRodaMesmoAssim) {
    paresMov("1");
    camada().EDITAR_Executar_INSERT("TABELA_MOV", false);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto.rfind("Ocorreu o erro 3022 ", 0), 0u);
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    // No row carries the temporary key: ten attempts, nine pauses, nothing more shown.
    EXPECT_EQ(sistema.vezesProcessarEventos(), 9);
    EXPECT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(chaveDoContador("1"), "301");
    EXPECT_EQ(camada().CodigoMovTemp, "-5070999");
}

TEST_F(Insert, OutraTabelaNaoTemTroca) {
    abrirBanco(Config::Local);
    executar({"CREATE TABLE TABELA_MOVIMENTO (CODIGO_CONTADOR LONG)"});
    camada().CodigoMovTemp = "-5070999";
    camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor("-5070999"), 1);
    camada().EDITAR_Executar_INSERT("TABELA_MOVIMENTO");
    EXPECT_EQ(valor("SELECT CODIGO_CONTADOR FROM TABELA_MOVIMENTO", "CODIGO_CONTADOR"), "-5070999");
    EXPECT_EQ(camada().CodigoMovTemp, "-5070999");
    EXPECT_EQ(sistema.vezesProcessarEventos(), 0);
}

}  // namespace
}  // namespace testes_dados
