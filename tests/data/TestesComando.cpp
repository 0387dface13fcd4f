// COMANDO_Executar and the UPDATE of the field/value list on both kinds: the statements built,
// the wrapped pass-through text, RegistrosAfetados and the INSERT that adds no row.
#include <gtest/gtest.h>

#include "base/Datas.h"

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

constexpr const char* kDuplicado =
    "As alterações solicitadas para a tabela não tiveram êxito porque criariam valores "
    "duplicados no índice, chave primária ou relação.";

class Comando : public BaseTeste {
  protected:
    std::string valor(const std::string& sql, const std::string& campo) {
        auto rs = camada().BancoDados->OpenRecordset(sql, motor::dbOpenSnapshot);
        return rs->Eof() ? "<nenhuma>" : rs->Fields(campo).Value().texto(sistema.regional());
    }
};

TEST_F(Comando, AccessUpdateContaAsLinhas) {
    abrirBanco(Config::Local);
    std::string sql = "UPDATE TABELA_PRO SET CCLASSTRIB = '200003' WHERE NCM = '04051000'";
    camada().COMANDO_Executar(sql);
    EXPECT_EQ(camada().RegistrosAfetados, 2);
    EXPECT_EQ(sql, "UPDATE TABELA_PRO SET CCLASSTRIB = '200003' WHERE NCM = '04051000'");
}

TEST_F(Comando, InsertSemLinhaViraChaveDuplicada) {
    abrirBanco(Config::Local);
    camada().EDITAR_CampoValor("A", base::Valor("1"), 1);
    std::string sql =
        "INSERT INTO TABELA_PRO (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'X'";
    try {
        camada().COMANDO_Executar(sql);
        FAIL() << "esperava 3022";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3022);
        EXPECT_EQ(e.descricao(),
                  std::string(kDuplicado) + "\r\n\r\nRecordsAffected = 0\r\nComando: " + sql);
    }
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    EXPECT_EQ(camada().RegistrosAfetados, 0);

    camada().COMANDO_Executar(sql, false);
    EXPECT_EQ(camada().ErroNumero, 3022);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto.rfind(
                  "Ocorreu o erro 3022 na base de dados (Access). " + std::string(kDuplicado), 0),
              0u);
    EXPECT_EQ(caixa.mostradas()[0].texto.find("SQL ="), std::string::npos);
}

TEST_F(Comando, InsertSemLinhaQueNaoEConferido) {
    abrirBanco(Config::Local);
    // A leading blank, and an INSERT into another Jet file (the marker in any case).
    for (const char* texto :
         {" INSERT INTO TABELA_PRO (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'X'",
          "INSERT INTO TABELA_PRO (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = "
          "'[Ms Access;Database=outro.mdb]'"}) {
        std::string sql = texto;
        camada().RegistrosAfetados = 9;
        EXPECT_NO_THROW(camada().COMANDO_Executar(sql)) << texto;
        EXPECT_EQ(camada().RegistrosAfetados, 0) << texto;
    }
}

TEST_F(Comando, ErroDoMotorComRelatoDaCamada) {
    abrirBanco(Config::Local);
    std::string sql = "INSERT INTO TABELA_PRO (CODIGO) VALUES ('1')";
    camada().RegistrosAfetados = 7;
    camada().COMANDO_Executar(sql, false);
    EXPECT_EQ(camada().ErroNumero, 3022);
    EXPECT_EQ(camada().RegistrosAfetados, 0);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].icone, ui::Icone::Erro);
}

TEST_F(Comando, SemBaseNadaAcontece) {
    camada().RegistrosAfetados = 5;
    camada().ErroNumero = 9;
    camada().ErroDescricao = "anterior";
    std::string sql = "DELETE FROM TABELA_PRO";
    camada().COMANDO_Executar(sql, false);
    EXPECT_EQ(sql, "DELETE FROM TABELA_PRO");
    EXPECT_EQ(camada().CONSULTA_Carregar("TABELA_PRO", false, false), nullptr);
    EXPECT_EQ(camada().RegistrosAfetados, 5);
    EXPECT_EQ(camada().ErroNumero, 9);
    EXPECT_EQ(camada().ErroDescricao, "anterior");
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Comando, OutroTipoDeBaseNaoRodaNada) {
    abrirBanco(Config::Local);
    camada().TipoBancoDados = 2;
    camada().RegistrosAfetados = 5;
    std::string sql = "DELETE FROM TABELA_PRO";
    camada().COMANDO_Executar(sql, false);
    EXPECT_EQ(camada().RegistrosAfetados, 0);
    EXPECT_EQ(camada().CONSULTA_Carregar("TABELA_PRO", false, false), nullptr);
    EXPECT_TRUE(caixa.mostradas().empty());
    camada().TipoBancoDados = 0;
    EXPECT_EQ(valor("SELECT COUNT(*) AS N FROM TABELA_PRO", "N"), "3");
}

TEST_F(Comando, SqlServerEmbrulhaOTextoEGuardaNaDefinicao) {
    abrirBanco(Config::Vinculada);
    std::string sql = "DELETE FROM TABELA_PRO WHERE CODIGO = '9'";
    const std::string embrulhado =
        " SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\nDELETE FROM TABELA_PRO WHERE CODIGO = "
        "'9'\r\n SELECT @@RowCount AS RegistroAfetados ";
    try {
        camada().COMANDO_Executar(sql, true, false, true, 45);
        FAIL() << "o servidor não responde";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3151);
    }
    EXPECT_EQ(sql, embrulhado);
    EXPECT_EQ(camada().cConsultaExecutar, "AlterarCClassTribConsultaExecutar");
    const motor::QueryDef& q =
        camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaExecutar");
    EXPECT_EQ(q.SQL(), embrulhado);
    EXPECT_EQ(q.Connect(), kConexaoServidor);
    EXPECT_TRUE(q.ReturnsRecords());
    EXPECT_EQ(q.ODBCTimeout(), 45);
    EXPECT_EQ(camada().RegistrosAfetados, 0);

    // The same variable again is wrapped a second time; without the language statement, and
    // with the default time-out.
    EXPECT_THROW(camada().COMANDO_Executar(sql, true, false, false), base::Erro);
    EXPECT_EQ(sql,
              " SET NOCOUNT ON \r\n" + embrulhado + "\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_EQ(camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaExecutar").ODBCTimeout(),
              270);
}

TEST_F(Comando, SqlServerSemServidorComRelatoEncerraOPrograma) {
    abrirBanco(Config::Vinculada);
    std::string sql = "UPDATE TABELA_PRO SET NCM = '1'";
    EXPECT_THROW(camada().COMANDO_Executar(sql, false), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
    EXPECT_NE(caixa.mostradas()[0].texto.find("Não foi possível se conectar ao SQL Server."),
              std::string::npos);
}

TEST_F(Comando, SqlServerRodandoComoAccessUsaOMotor) {
    abrirBanco(Config::Vinculada);
    std::string sql = "UPDATE TABELA_PRO SET CCLASSTRIB = '1' WHERE CODIGO = '3'";
    camada().COMANDO_Executar(sql, true, true, true, 9);
    EXPECT_EQ(camada().RegistrosAfetados, 1);
    EXPECT_EQ(sql, "UPDATE TABELA_PRO SET CCLASSTRIB = '1' WHERE CODIGO = '3'");
    EXPECT_EQ(camada().BancoDados->QueryDefs().procurar("AlterarCClassTribConsultaExecutar"),
              nullptr);
    std::string insert =
        "INSERT INTO TABELA_PRO (CODIGO) SELECT CODIGO FROM TABELA_PRO WHERE CODIGO = 'X'";
    try {
        camada().COMANDO_Executar(insert, true, true);
        FAIL() << "esperava 3022";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3022);
    }
}

// ---- the UPDATE of the field/value list ---------------------------------------------------

TEST_F(Comando, UpdateDoProdutoNosDoisDialetos) {
    for (int32_t tipo : {0, 1}) {
        camada().TipoBancoDados = tipo;
        camada().EDITAR_Limpar();
        camada().EDITAR_CampoValor("cClassTrib", base::Valor("200003"), 0);
        camada().EDITAR_CampoValor("DATA_ATUALIZADO", base::Valor("18/12/2026 10:00:00"), 4);
        camada().EDITAR_CampoValor("PRECO", base::Valor("12,5"), 2);
        const std::string data =
            tipo == 0 ? " CDBL(CVDATE('18/12/2026 10:00:00')) " : " '2026/12/18 10:00:00' ";
        EXPECT_EQ(camada().Func_Get_SQL_EDITAR_Executar_UPDATE("TABELA_PRO", "Codigo = '10'"),
                  "UPDATE TABELA_PRO SET cClassTrib =  '200003' , DATA_ATUALIZADO = " + data +
                      ", PRECO = " + (tipo == 0 ? "12.5" : "(12.5)") + " WHERE Codigo = '10'");
        EXPECT_EQ(camada().EditarCampoValor.size(), 3u);
    }
}

TEST_F(Comando, FuncGetSqlComListaVazia) {
    EXPECT_EQ(camada().Func_Get_SQL_EDITAR_Executar_UPDATE("T", "X = 1"),
              "UPDATE T SET  WHERE X = 1");
    EXPECT_EQ(camada().Func_Get_SQL_EDITAR_Executar_UPDATE("T", "  "), "UPDATE T SET ");
}

TEST_F(Comando, AccessUpdateRodaEEsvaziaALista) {
    abrirBanco(Config::Local);
    camada().EDITAR_CampoValor("CCLASSTRIB", base::Valor("200014"), 0);
    camada().EDITAR_CampoValor("DATA_ATUALIZADO", base::Valor(base::DataSerial{46374.0}), 3);
    camada().EDITAR_Executar_UPDATE("TABELA_PRO", "CODIGO = '3'");
    EXPECT_EQ(camada().RegistrosAfetados, 1);
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '3'", "CCLASSTRIB"),
              "200014");
    EXPECT_EQ(valor("SELECT DATA_ATUALIZADO FROM TABELA_PRO WHERE CODIGO = '3'", "DATA_ATUALIZADO"),
              "18/12/2026");
}

TEST_F(Comando, SqlServerUpdateDeixaOTextoEmbrulhadoNaDefinicao) {
    abrirBanco(Config::Vinculada);
    camada().EDITAR_CampoValor("CCLASSTRIB", base::Valor("200014"), 0);
    EXPECT_THROW(camada().EDITAR_Executar_UPDATE("TABELA_PRO", "CODIGO = '3'", true, false, 3),
                 base::Erro);
    EXPECT_EQ(camada().EditarCampoValor.size(), 1u);
    const motor::QueryDef& q =
        camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaExecutar");
    EXPECT_EQ(q.SQL(),
              " SET LANGUAGE 'English' \r\n SET NOCOUNT ON \r\nUPDATE TABELA_PRO SET CCLASSTRIB = "
              " '200014'  WHERE CODIGO = '3'\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_EQ(q.ODBCTimeout(), 3);
}

TEST_F(Comando, UpdateSemCondicaoERecusado) {
    abrirBanco(Config::Local);
    camada().EDITAR_CampoValor("CCLASSTRIB", base::Valor("1"), 0);
    camada().EDITAR_Executar_UPDATE("TABELA_PRO", "  ");
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0],
              (ui::Mensagem{"Erro catastrófico: UPDATE SEM TABELA!\r\nO comando não foi executado!",
                            ui::Icone::Erro, ui::Botoes::OK, 1, "ATENÇÃO!"}));
    EXPECT_EQ(camada().EditarCampoValor.size(), 1u);
    EXPECT_EQ(valor("SELECT COUNT(*) AS N FROM TABELA_PRO WHERE CCLASSTRIB = '1'", "N"), "0");

    camada().EDITAR_Limpar();
    camada().EDITAR_CampoValor("VERSAO", base::Valor("11.3"), 0);
    camada().EDITAR_Executar_UPDATE("tabela_config", "");
    EXPECT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(camada().RegistrosAfetados, 1);
}

// ---- the written values -----------------------------------------------------------------

struct CasoValor {
    const char* nome;
    base::Valor valor;
    int32_t tipo;
    std::string access;
    std::string sqlServer;
};

void PrintTo(const CasoValor& caso, std::ostream* saida) {
    *saida << caso.nome << " (tipo " << caso.tipo << ": Access \"" << caso.access
           << "\", SQL Server \"" << caso.sqlServer << "\")";
}

class ValorEscrito : public BaseTeste, public testing::WithParamInterface<CasoValor> {};

TEST_P(ValorEscrito, ComoSQLDoDialeto) {
    const CasoValor& c = GetParam();
    for (int32_t tipo : {0, 1}) {
        camada().TipoBancoDados = tipo;
        camada().EDITAR_Limpar();
        camada().EDITAR_CampoValor("C", c.valor, c.tipo);
        ASSERT_EQ(camada().EditarCampoValor.size(), 1u);
        EXPECT_EQ(camada().EditarCampoValor[0].comCampo, "C");
        EXPECT_EQ(camada().EditarCampoValor[0].comValor, tipo == 0 ? c.access : c.sqlServer)
            << "tipo " << tipo;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tipos, ValorEscrito,
    testing::Values(
        CasoValor{"NuloTexto", base::Valor::nulo(), 0, "NULL", "NULL"},
        CasoValor{"NuloData", base::Valor::nulo(), 3, "NULL", "NULL"},
        CasoValor{"TextoComApostrofo", base::Valor("  D'ÁVILA "), 0, " 'D''ÁVILA' ",
                  " 'D''ÁVILA' "},
        CasoValor{"NumeroDecimal", base::Valor("12,5"), 2, "12.5", "(12.5)"},
        CasoValor{"NumeroDuplo", base::Valor(1234.5), 2, "1234.5", "(1234.5)"},
        CasoValor{"Expressao", base::Valor("PRECO * 1.1"), 2, "PRECO * 1.1", "(PRECO * 1.1)"},
        CasoValor{"Negativo", base::Valor("-3"), 2, "-3", "(-3)"},
        CasoValor{"Arredonda4Casas", base::Valor("1,234567"), 2, "1.2346", "(1.2346)"},
        CasoValor{"SemMudanca", base::Valor(" PRECO + 1 "), 1, "PRECO + 1", "PRECO + 1"},
        CasoValor{"Tipo6", base::Valor(int32_t{7}), 6, "7", "7"},
        CasoValor{"Data", base::Valor("31/01/2024 10:20:30"), 3, " CDBL(CVDATE('31/01/2024')) ",
                  " '2024/01/31' "},
        CasoValor{"DataHora", base::Valor("31/01/2024 10:20:30"), 4,
                  " CDBL(CVDATE('31/01/2024 10:20:30')) ", " '2024/01/31 10:20:30' "},
        CasoValor{"Booleano", base::Valor(true), 5, " TRUE ", " 1 "},
        CasoValor{"TipoDesconhecido", base::Valor("x"), 7, "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A date value of a whole day is written from its serial: the same literal as its text gives.
TEST_F(Comando, DataDoDiaEscritaComoSeuTexto) {
    for (const double serial :
         {46374.0, 0.0, 1.0, -1.0, 60.0, 61.0, 36526.0, -657434.0, 2958465.0}) {
        const std::string texto = base::TextoData(serial, sistema.regional());
        for (int32_t tipo : {0, 1}) {
            camada().TipoBancoDados = tipo;
            for (int32_t tipoValor : {3, 4}) {
                camada().EDITAR_Limpar();
                camada().EDITAR_CampoValor("D", base::Valor(base::DataSerial{serial}), tipoValor);
                camada().EDITAR_CampoValor("D", base::Valor(texto), tipoValor);
                ASSERT_EQ(camada().EditarCampoValor.size(), 2u);
                EXPECT_EQ(camada().EditarCampoValor[0].comValor,
                          camada().EditarCampoValor[1].comValor)
                    << texto << ", base " << tipo << ", tipo " << tipoValor;
            }
        }
    }
    camada().EDITAR_Limpar();
}

TEST_F(Comando, ValorQueNaoEscreveDeixaAListaComoEstava) {
    camada().EDITAR_CampoValor("A", base::Valor("1"), 1);
    EXPECT_THROW(camada().EDITAR_CampoValor("B", base::Valor("abc"), 2), base::Erro);
    EXPECT_THROW(camada().EDITAR_CampoValor("B", base::Valor("talvez"), 5), base::Erro);
    EXPECT_EQ(camada().EditarCampoValor.size(), 1u);
}

}  // namespace
}  // namespace testes_dados
