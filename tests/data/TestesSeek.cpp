// CONSULTA_Seek: the index seek on a table-type recordset on Access, the SELECT of the key
// values on SQL Server, and their failures both ways.
#include <gtest/gtest.h>

#include "data/BaseOperacoes.h"

namespace testes_dados {
namespace {

class Seek : public BaseOperacoes {
  protected:
    // Access, with a product whose description is Null, and the table open for the seek.
    void abrirAccess() {
        abrirBanco(Config::Local);
        executar(
            {"INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB) VALUES ('4', '08000000', "
             "'000000')"});
        rs = camada().CONSULTA_Carregar("TABELA_PRO", true);
        ASSERT_TRUE(rs);
    }
    // SQL Server, with a table of the file itself reached through the engine.
    void abrirSqlServer() {
        abrirBanco(Config::Vinculada);
        executar({"CREATE TABLE TABELA_CLI (CODIGO LONG, NOME TEXT(40))",
                  "INSERT INTO TABELA_CLI (CODIGO, NOME) VALUES (10, 'D''ÁVILA')",
                  "INSERT INTO TABELA_CLI (CODIGO) VALUES (11)"});
        rs = camada().BancoDados->OpenRecordset("SELECT * FROM TABELA_CLI WHERE CODIGO = 99");
        ASSERT_TRUE(rs);
    }
    std::string codigoAtual(const char* campo = "CODIGO") {
        return rs->Fields(campo).Value().texto(sistema.regional());
    }

    std::unique_ptr<motor::Recordset> rs;
};

// ---- Access ---------------------------------------------------------------------------

struct CasoAccess {
    const char* nome;
    const char* indice;
    const char* valores;
    bool naoAchou;
    const char* codigo;  // the row it stands on when found
};

void PrintTo(const CasoAccess& c, std::ostream* os) {
    *os << c.nome;
}

class SeekAccess : public Seek, public testing::WithParamInterface<CasoAccess> {};

TEST_P(SeekAccess, PosicionaPeloIndice) {
    const CasoAccess& c = GetParam();
    abrirAccess();
    // The field and format lists play no part on Access.
    EXPECT_EQ(camada().CONSULTA_Seek(rs, "IGNORADA", c.indice, "", c.valores, ""), c.naoAchou);
    EXPECT_EQ(rs->NoMatch(), c.naoAchou);
    if (!c.naoAchou) {
        EXPECT_EQ(codigoAtual(), c.codigo);
    }
    EXPECT_EQ(camada().ErroNumero, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Chaves, SeekAccess,
    testing::Values(
        CasoAccess{"Primaria", "PK", "2", false, "2"},
        CasoAccess{"PrimariaAusente", "PK", "9", true, nullptr},
        CasoAccess{"DuasChaves", "IX_NCM_DESC", "04051000|MANTEIGA SEM SAL", false, "2"},
        CasoAccess{"SegundaNula", "IX_NCM_DESC", "08000000|null", false, "4"},
        CasoAccess{"SegundaNulaAusente", "IX_NCM_DESC", "04051000|NULL", true, nullptr},
        CasoAccess{"NullComBrancoETexto", "IX_NCM_DESC", "08000000| NULL", true, nullptr},
        CasoAccess{"SoAPrimeiraDeDuas", "IX_NCM_DESC", "07041000", false, "3"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Seek, AccessSemValorOuComSeisNaoProcura) {
    abrirAccess();
    for (bool anterior : {true, false}) {
        SCOPED_TRACE(anterior);
        EXPECT_EQ(camada().CONSULTA_Seek(rs, "", "PK", "", anterior ? "9" : "3", ""), anterior);
        for (const char* valores : {"1|2|3|4|5|6", ""}) {
            EXPECT_EQ(camada().CONSULTA_Seek(rs, "", "IX_NCM_DESC", "", valores, ""), anterior);
        }
        // The index was changed all the same.
        EXPECT_EQ(rs->Index(), "IX_NCM_DESC");
    }
}

TEST_F(Seek, AccessFalhasChegamAoChamadorOuSaoRelatadas) {
    abrirAccess();
    std::unique_ptr<motor::Recordset> instantaneo = camada().CONSULTA_Carregar("TABELA_PRO");
    std::unique_ptr<motor::Recordset> nenhum;
    struct Caso {
        const char* nome;
        std::unique_ptr<motor::Recordset>* recordset;
        const char* indice;
        int32_t numero;
    };
    for (const Caso& c : {Caso{"não é tabela", &instantaneo, "PK", 3251},
                          Caso{"índice que não há", &rs, "NAO_HA", 3265},
                          Caso{"sem recordset", &nenhum, "PK", 91}}) {
        SCOPED_TRACE(c.nome);
        try {
            camada().CONSULTA_Seek(*c.recordset, "", c.indice, "", "2", "");
            ADD_FAILURE() << "esperava " << c.numero;
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), c.numero);
        }
        EXPECT_EQ(camada().ErroNumero, 0);
        caixa.limpar();
        EXPECT_FALSE(camada().CONSULTA_Seek(*c.recordset, "", c.indice, "", "2", "", false));
        EXPECT_EQ(camada().ErroNumero, c.numero);
        ASSERT_EQ(caixa.mostradas().size(), 1u);
        EXPECT_EQ(
            caixa.mostradas()[0].texto.rfind(
                "Ocorreu o erro " + std::to_string(c.numero) + " na base de dados (Access). ", 0),
            0u);
        EXPECT_NE(caixa.mostradas()[0].texto.find(
                      "A movimentação não foi efetuada. Você deve refazer a operação.\r\n"
                      "(Camada_BaseDados.CONSULTA_Seek)"),
                  std::string::npos);
    }
}

TEST_F(Seek, SemBaseNadaProcura) {
    camada().ErroNumero = 7;
    EXPECT_FALSE(camada().CONSULTA_Seek(rs, "TABELA_PRO", "PK", "CODIGO", "1", "1", false));
    EXPECT_EQ(camada().ErroNumero, 7);
    EXPECT_TRUE(caixa.mostradas().empty());
}

// ---- SQL Server -----------------------------------------------------------------------

struct CasoServidor {
    const char* nome;
    const char* campos;
    const char* valores;
    const char* formatos;
    std::string consulta;
    bool naoAchou;
};

void PrintTo(const CasoServidor& c, std::ostream* os) {
    *os << c.nome;
}

class SeekServidor : public Seek, public testing::WithParamInterface<CasoServidor> {};

TEST_P(SeekServidor, TrocaORecordsetPeloSelectDasChaves) {
    const CasoServidor& c = GetParam();
    abrirSqlServer();
    const motor::Recordset* anterior = rs.get();
    EXPECT_EQ(camada().CONSULTA_Seek(rs, "TABELA_CLI", "IGNORADO", c.campos, c.valores, c.formatos),
              c.naoAchou);
    ASSERT_TRUE(rs);
    EXPECT_NE(rs.get(), anterior);
    EXPECT_EQ(rs->Name(), c.consulta);
    EXPECT_EQ(rs->Type(), motor::dbOpenDynaset);
    EXPECT_EQ(rs->Eof(), c.naoAchou);
    EXPECT_EQ(camada().BancoDados->QueryDefs().procurar("AlterarCClassTribConsultaPadrao"), nullptr)
        << "an editable query goes through the linked tables";
}

INSTANTIATE_TEST_SUITE_P(
    Chaves, SeekServidor,
    testing::Values(
        CasoServidor{"NumeroETexto", "CODIGO|NOME", "10|D'ÁVILA", "0|1",
                     "SELECT * FROM TABELA_CLI WHERE CODIGO = 10 AND NOME = 'D''ÁVILA'", false},
        CasoServidor{"TextoSemLinha", "CODIGO|NOME", "10|ANA", "0|1",
                     "SELECT * FROM TABELA_CLI WHERE CODIGO = 10 AND NOME = 'ANA'", true},
        CasoServidor{"NuloNaoLeOFormato", "CODIGO| NOME", "11|null", "0",
                     "SELECT * FROM TABELA_CLI WHERE CODIGO = 11 AND  NOME IS  NULL ", false},
        CasoServidor{"FormatoComZeroNaFrente", "NOME", "D'ÁVILA", "01",
                     "SELECT * FROM TABELA_CLI WHERE NOME = 'D''ÁVILA'", false},
        CasoServidor{"NumeroSemLinha", "CODIGO", "12", "0",
                     "SELECT * FROM TABELA_CLI WHERE CODIGO = 12", true},
        CasoServidor{"NumeroNegativoEDecimal", "CODIGO", "-10.5", "2",
                     "SELECT * FROM TABELA_CLI WHERE CODIGO = -10.5", true}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Seek, SqlServerSemValorNaoConsulta) {
    abrirSqlServer();
    const motor::Recordset* anterior = rs.get();
    EXPECT_TRUE(camada().CONSULTA_Seek(rs, "TABELA_CLI", "", "CODIGO", "", "0"));
    EXPECT_EQ(rs.get(), anterior);
}

TEST_F(Seek, SqlServerFalhasChegamAoChamadorOuSaoRelatadas) {
    abrirSqlServer();
    struct Caso {
        const char* nome;
        const char* tabela;
        const char* campos;
        const char* valores;
        const char* formatos;
        int32_t numero;
    };
    for (const Caso& c : {
             Caso{"formato que não é número", "TABELA_CLI", "NOME", "ANA", "x", 13},
             Caso{"elemento de formato vazio", "TABELA_CLI", "CODIGO|NOME", "10|ANA", "0|", 13},
             Caso{"lista de formatos vazia", "TABELA_CLI", "NOME", "ANA", "", 9},
             Caso{"menos campos que valores", "TABELA_CLI", "CODIGO", "10|ANA", "0|1", 9},
             Caso{"menos formatos que valores", "TABELA_CLI", "CODIGO|NOME", "10|ANA", "0", 9},
             // A value written without quotes must be a number: it cannot change the query.
             Caso{"valor sem aspas que não é número", "TABELA_CLI", "CODIGO", "10 OR 1=1", "0", 13},
             Caso{"tabela que não há", "TABELA_NAO_HA", "CODIGO", "10", "0", 3078},
         }) {
        SCOPED_TRACE(c.nome);
        const motor::Recordset* anterior = rs.get();
        try {
            camada().CONSULTA_Seek(rs, c.tabela, "", c.campos, c.valores, c.formatos);
            ADD_FAILURE() << "esperava " << c.numero;
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), c.numero);
        }
        EXPECT_EQ(rs.get(), anterior) << "the caller's recordset stays";
        caixa.limpar();
        EXPECT_FALSE(
            camada().CONSULTA_Seek(rs, c.tabela, "", c.campos, c.valores, c.formatos, false));
        EXPECT_EQ(camada().ErroNumero, c.numero);
        ASSERT_EQ(caixa.mostradas().size(), 1u);
        EXPECT_EQ(caixa.mostradas()[0].texto.rfind("Ocorreu o erro " + std::to_string(c.numero) +
                                                       " na base de dados (SQL Server). ",
                                                   0),
                  0u);
        EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.CONSULTA_Seek)"),
                  std::string::npos);
    }
}

TEST_F(Seek, SqlServerTabelaVinculadaSemServidor) {
    abrirSqlServer();
    try {
        camada().CONSULTA_Seek(rs, "TABELA_CONFIG", "", "VERSAO", "11", "1");
        FAIL() << "o servidor não responde";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3151);
    }
    EXPECT_THROW(camada().CONSULTA_Seek(rs, "TABELA_CONFIG", "", "VERSAO", "11", "1", false),
                 os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.CONSULTA_Seek)"),
              std::string::npos);
}

}  // namespace
}  // namespace testes_dados
