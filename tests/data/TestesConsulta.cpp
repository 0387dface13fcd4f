// CONSULTA_Carregar on both kinds, the pass-through definitions kept in the file, their
// clean-up, CONSULTA_Refresh and CONSULTA_TamanhoCampo.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

class Consulta : public BaseTeste {
  protected:
    motor::QueryDefs& definicoes() { return camada().BancoDados->QueryDefs(); }
};

TEST_F(Consulta, AccessTabelaEditavelOuInstantaneo) {
    abrirBanco(Config::Local);
    auto tabela = camada().CONSULTA_Carregar("TABELA_PRO", true);
    ASSERT_TRUE(tabela);
    EXPECT_EQ(tabela->Type(), motor::dbOpenTable);
    auto instantaneo = camada().CONSULTA_Carregar("TABELA_PRO");
    ASSERT_TRUE(instantaneo);
    EXPECT_EQ(instantaneo->Type(), motor::dbOpenSnapshot);
    auto sql =
        camada().CONSULTA_Carregar("SELECT CODIGO FROM TABELA_PRO WHERE DESCRICAO LIKE '*SAL*'");
    ASSERT_TRUE(sql);
    EXPECT_EQ(sql->Fields("CODIGO").Value(), base::Valor("2"));
}

TEST_F(Consulta, AccessFalhaComRelatoDevolveNada) {
    abrirBanco(Config::Local);
    auto rs = camada().CONSULTA_Carregar("SELECT * FROM TABELA_QUE_NAO_HA", false, false);
    EXPECT_EQ(rs, nullptr);
    EXPECT_NE(camada().ErroNumero, 0);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const std::string& texto = caixa.mostradas()[0].texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro " + std::to_string(camada().ErroNumero) +
                              " na base de dados (Access). ",
                          0),
              0u);
    EXPECT_NE(texto.find("\r\n\r\nA movimentação não foi efetuada. Você deve refazer a "
                         "operação.\r\n(Camada_BaseDados.CONSULTA_Carregar)"),
              std::string::npos);
    EXPECT_EQ(texto.find("SQL ="), std::string::npos) << "o SQL não aparece";
}

TEST_F(Consulta, SqlServerNomeDeTabelaViraSelectAtrasDasDuasInstrucoes) {
    abrirBanco(Config::Vinculada);
    EXPECT_EQ(definicoes().procurar("AlterarCClassTribConsultaPadrao"), nullptr);
    EXPECT_THROW(camada().CONSULTA_Carregar("tabela_pro WHERE CODIGO = '1'", false, true, 30),
                 base::Erro);
    const motor::QueryDef& q = definicoes()("AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(q.SQL(),
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT * FROM tabela_pro WHERE CODIGO = '1'");
    EXPECT_EQ(q.Connect(), kConexaoServidor);
    EXPECT_TRUE(q.ReturnsRecords());
    EXPECT_EQ(q.ODBCTimeout(), 30);
    const int32_t quantas = definicoes().Count();
    EXPECT_THROW(camada().CONSULTA_Carregar("SELECT 1"), base::Erro);
    EXPECT_EQ(definicoes()("AlterarCClassTribConsultaPadrao").ODBCTimeout(), 270);
    camada().EmTransacao = true;
    EXPECT_THROW(camada().CONSULTA_Carregar("SELECT 1"), base::Erro);
    EXPECT_EQ(definicoes().Count(), quantas);
    EXPECT_EQ(definicoes()("AlterarCClassTribConsultaPadrao").ODBCTimeout(), 3);
}

TEST_F(Consulta, SqlServerEditavelNaoTocaAsDefinicoes) {
    abrirBanco(Config::Vinculada);
    EXPECT_THROW(camada().CONSULTA_Carregar("TABELA_CONFIG", true), base::Erro);
    EXPECT_EQ(definicoes().Count(), 0);
    auto local = camada().CONSULTA_Carregar("SELECT * FROM TABELA_PRO", true);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->Type(), motor::dbOpenDynaset);
}

TEST_F(Consulta, SqlServerSemServidorComRelatoEncerra) {
    abrirBanco(Config::Vinculada);
    EXPECT_THROW(camada().CONSULTA_Carregar("TABELA_CONFIG", false, false), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
}

TEST_F(Consulta, DefinicaoComConexaoAntigaFicaComoEsta) {
    abrirBanco(Config::Vinculada);
    motor::QueryDef& antiga =
        camada().BancoDados->CreateQueryDef("AlterarCClassTribConsultaPadrao", "SELECT 2");
    antiga.Connect("ODBC;SERVER=antigo");
    EXPECT_THROW(camada().CONSULTA_Carregar("SELECT 1"), base::Erro);
    EXPECT_EQ(definicoes()("AlterarCClassTribConsultaPadrao").Connect(), "ODBC;SERVER=antigo");
    camada().CONSULTA_Limpar();
    EXPECT_EQ(definicoes().procurar("AlterarCClassTribConsultaPadrao"), nullptr);
    EXPECT_THROW(camada().CONSULTA_Carregar("SELECT 1"), base::Erro);
    EXPECT_EQ(definicoes()("AlterarCClassTribConsultaPadrao").Connect(), kConexaoServidor);
}

TEST_F(Consulta, DefinicaoCriadaPorOutroProcessoEAcertadaSemRelato) {
    abrirBanco(Config::Vinculada);
    ASSERT_EQ(definicoes().Count(), 0);
    {
        motor::DBEngine outroProcesso;
        auto db = outroProcesso.OpenDatabase(pasta() + "/loja/Talvo.mdb", false, false, kSenha);
        db->CreateQueryDef("AlterarCClassTribConsultaPadrao", "SELECT 3").Connect("ODBC;X=1");
        db->Close();
    }
    camada().ErroNumero = 42;
    camada().CONSULTA_CriarConsultaPassagem();
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(camada().ErroNumero, 42) << "the error fields are not cleared first";
    const motor::QueryDef& q = definicoes()("AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(q.Connect(), kConexaoServidor);
    EXPECT_EQ(q.SQL(), "SELECT 3");
}

TEST_F(Consulta, CriarConsultaPassagemRelataSuaFalhaESegue) {
    abrirBanco(Config::Ausente);
    camada().TipoBancoDados = 1;  // a kind the file does not back: no link to copy
    camada().EDITAR_CampoValor("A", base::Valor("1"), 1);
    EXPECT_NO_THROW(camada().CONSULTA_CriarConsultaPassagem(true));
    EXPECT_EQ(camada().cConsultaExecutar, "AlterarCClassTribConsultaExecutar");
    EXPECT_EQ(camada().cConsultaPadrao, "AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(camada().ErroNumero, motor::erro::ItemNaoEncontrado);
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m, (ui::Mensagem{camada().ErroDescricao, ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro 3265 na base de dados (SQL Server). ", 0), 0u);
    const std::string fim =
        "\r\n\r\nA movimentação não foi efetuada. Você deve refazer a operação.\r\n"
        "(Camada_BaseDados.CONSULTA_CriarConsultaPassagem)";
    ASSERT_GE(m.texto.size(), fim.size());
    EXPECT_EQ(m.texto.substr(m.texto.size() - fim.size()), fim) << m.texto;
}

TEST_F(Consulta, LimparApagaTodasAsDoProgramaEMaisNenhuma) {
    abrirBanco(Config::Vinculada);
    motor::Database& db = *camada().BancoDados;
    for (const char* nome : {"AlterarCClassTribA", "AlterarCClassTribB", "AlterarCClassTribC",
                             "OutroProgramaConsulta"}) {
        db.CreateQueryDef(nome, "SELECT 1").Connect(kConexaoServidor);
    }
    db.CreateQueryDef("AlterarCClassTribLocal", "SELECT CODIGO FROM TABELA_PRO");
    camada().CONSULTA_Limpar();
    EXPECT_EQ(definicoes().Count(), 2);
    EXPECT_NE(definicoes().procurar("OutroProgramaConsulta"), nullptr);
    EXPECT_NE(definicoes().procurar("AlterarCClassTribLocal"), nullptr);
}

TEST_F(Consulta, RefreshTornaAContagemExata) {
    abrirBanco(Config::Local);
    auto rs = camada().CONSULTA_Carregar("SELECT * FROM TABELA_PRO");
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->RecordCount(), 1);
    camada().CONSULTA_Refresh(*rs, false, true);
    EXPECT_EQ(rs->RecordCount(), 1);
    camada().CONSULTA_Refresh(*rs, true);
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor("1"));
    auto vazio = camada().CONSULTA_Carregar("SELECT * FROM TABELA_PRO WHERE CODIGO = 'X'");
    camada().CONSULTA_Refresh(*vazio, true);
    EXPECT_TRUE(vazio->Eof());
}

TEST_F(Consulta, TamanhoCampo) {
    abrirBanco(Config::Local);
    EXPECT_EQ(camada().CONSULTA_TamanhoCampo("TABELA_PRO", "DESCRICAO"), 50);
    EXPECT_EQ(camada().CONSULTA_TamanhoCampo("TABELA_PRO", "NAO_HA"), -1);
    EXPECT_EQ(camada().CONSULTA_TamanhoCampo("NAO_HA", "X"), -1);
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Consulta, TamanhoCampoSqlServerSemServidorEMenosUm) {
    abrirBanco(Config::Vinculada);
    EXPECT_EQ(camada().CONSULTA_TamanhoCampo("TABELA_PRO", "NAO_HA"), -1);
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(sistema.vezesEncerrar(), 0);
    const motor::QueryDef& q = definicoes()("AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(q.SQL(),
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME = "
              "'TABELA_PRO' AND COLUMN_NAME = 'NAO_HA'");
    EXPECT_EQ(q.ODBCTimeout(), 270);
}

}  // namespace
}  // namespace testes_dados
