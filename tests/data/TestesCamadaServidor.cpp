// The layer on a SQL Server database whose tables are links to the test server: keyed lookup,
// editable queries, engine commands on a link, index inspection and the index repair.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/ServidorTeste.h"

namespace testes_dados {
namespace {

namespace servidor = motor::odbc::teste;

// Talvo.mdb with TABELA_CONFIG, TABELA_CLI (key CODIGO) and TABELA_EST (unique key CODIGO, LOTE)
// linked to tables of the test's own schema on the server, opened through the layer.
class CamadaServidor : public BaseTeste {
  protected:
    void SetUp() override {
        const std::string motivo = teste_.criar();
        SEM_SERVIDOR_PULA_OU_FALHA(motivo);
        for (const char* sql : {
                 "CREATE TABLE TABELA_CONFIG (VERSAO VARCHAR(20), MINHA_UN INT)",
                 "INSERT INTO TABELA_CONFIG (VERSAO, MINHA_UN) VALUES ('11.2.0.2', 3)",
                 "CREATE TABLE TABELA_CLI (CODIGO INT NOT NULL, NOME VARCHAR(40), "
                 "CONSTRAINT PK_CLI PRIMARY KEY (CODIGO))",
                 "CREATE UNIQUE INDEX IX_NOME ON TABELA_CLI (NOME)",
                 "INSERT INTO TABELA_CLI (CODIGO, NOME) VALUES (10, 'D''Ávila')",
                 "INSERT INTO TABELA_CLI (CODIGO, NOME) VALUES (11, 'ana')",
                 "INSERT INTO TABELA_CLI (CODIGO, NOME) VALUES (12, 'Bruno')",
                 "CREATE TABLE TABELA_EST (CODIGO INT NOT NULL, LOTE VARCHAR(10), QTD INT)",
                 "CREATE UNIQUE INDEX IX_CODIGO_LOTE ON TABELA_EST (CODIGO, LOTE)",
                 "INSERT INTO TABELA_EST (CODIGO, LOTE, QTD) VALUES (1, 'A1', 5)",
                 "INSERT INTO TABELA_EST (CODIGO, LOTE, QTD) VALUES (1, NULL, 7)",
                 "INSERT INTO TABELA_EST (CODIGO, LOTE, QTD) VALUES (2, 'A1', 9)",
             })
            servidores_.executar(conexao_, sql, 30);
        std::string local = criarBanco(pasta() + "/loja/Talvo.mdb", Config::Vinculada, "'11.2.0.2'",
                                       "3", kSenha, conexao_);
        {
            motor::DBEngine outro;
            auto db = outro.OpenDatabase(local, false, false, kSenha);
            for (const char* t : {"TABELA_CLI", "TABELA_EST"})
                db->TableDefs().Append(db->CreateTableDef(t, 0, t, conexao_));
        }
        camada().BASE_Definir(local, kSenha, false, false, false, false, false, false);
        ASSERT_EQ(camada().TipoBancoDados, 1);
    }
    void TearDown() override {
        liberarCamada();
        const std::string sobra = teste_.apagar();
        if (!sobra.empty()) ADD_FAILURE() << sobra;
    }

    base::Valor valor(const std::string& sql) {
        auto r = servidores_.executar(conexao_, sql, 30);
        if (!r.primeiro() || r.primeiro()->linhas.empty()) return base::Valor::nulo();
        return r.primeiro()->linhas[0][0];
    }
    std::string texto(motor::Recordset& rs, const char* campo) {
        return rs.Fields(campo).Value().texto(sistema.regional());
    }

    servidor::EsquemaDeTeste teste_;
    motor::odbc::Servidores& servidores_ = teste_.servidores;
    std::string& conexao_ = teste_.conexao;
    std::unique_ptr<motor::Recordset> rs;
};

struct CasoSeek {
    const char* nome;
    const char* tabela;
    const char* campos;
    const char* valores;
    const char* formatos;
    bool naoAchou;
    int32_t qtdOuCodigo;  // the found row's QTD (TABELA_EST) or CODIGO (TABELA_CLI)
};

void PrintTo(const CasoSeek& c, std::ostream* os) {
    *os << c.nome;
}

class SeekNoServidor : public CamadaServidor, public testing::WithParamInterface<CasoSeek> {};

TEST_P(SeekNoServidor, AchaOuNaoAchaEOAchadoSeEditaNoServidor) {
    const CasoSeek& c = GetParam();
    EXPECT_EQ(camada().CONSULTA_Seek(rs, c.tabela, "", c.campos, c.valores, c.formatos),
              c.naoAchou);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->Eof(), c.naoAchou);
    if (c.naoAchou) return;
    bool estoque = std::string(c.tabela) == "TABELA_EST";
    EXPECT_EQ(rs->Fields(estoque ? "QTD" : "CODIGO").Value().longo(sistema.regional()),
              c.qtdOuCodigo);
    rs->Edit();
    if (estoque) {
        rs->Fields("QTD").Value(base::Valor(int32_t{100}));
    } else {
        rs->Fields("NOME").Value(base::Valor(std::string("Novo nome")));
    }
    rs->Update();
    EXPECT_EQ(valor(estoque ? "SELECT QTD FROM TABELA_EST WHERE QTD = 100"
                            : "SELECT CODIGO FROM TABELA_CLI WHERE NOME = 'Novo nome'"),
              base::Valor(int32_t{estoque ? 100 : c.qtdOuCodigo}));
    if (estoque) {
        EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_EST WHERE QTD = 100"),
                  base::Valor(int32_t{1}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Chaves, SeekNoServidor,
    testing::Values(
        CasoSeek{"UmCampoNumero", "TABELA_CLI", "CODIGO", "11", "0", false, 11},
        CasoSeek{"UmCampoTextoComAspas", "TABELA_CLI", "NOME", "D'ÁVILA", "1", false, 10},
        CasoSeek{"UmCampoNaoAcha", "TABELA_CLI", "CODIGO", "13", "0", true, 0},
        CasoSeek{"DoisCampos", "TABELA_EST", "CODIGO|LOTE", "1|a1", "0|1", false, 5},
        CasoSeek{"DoisCamposComNulo", "TABELA_EST", "CODIGO|LOTE", "1|NULL", "0|1", false, 7},
        CasoSeek{"DoisCamposNaoAcha", "TABELA_EST", "CODIGO|LOTE", "2|B2", "0|1", true, 0},
        CasoSeek{"DoisCamposComNuloNaoAcha", "TABELA_EST", "CODIGO|LOTE", "2|null", "0|1", true,
                 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CamadaServidor, ConsultaEditavelAlteraUmaLinhaDoServidor) {
    rs = camada().CONSULTA_Carregar("TABELA_CLI", true);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Name(), "SELECT * FROM TABELA_CLI");
    while (texto(*rs, "CODIGO") != "12") rs->MoveNext();
    rs->Edit();
    rs->Fields("NOME").Value(base::Valor(std::string("Bruna")));
    rs->Update();
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_CLI WHERE CODIGO = 12"),
              base::Valor(std::string("Bruna")));
}

TEST_F(CamadaServidor, ComandoComoAccessNoVinculoContaAsLinhas) {
    std::string sql = "UPDATE TABELA_CLI SET NOME = UCASE(NOME) & '!' WHERE NOME LIKE '[ad]*'";
    camada().COMANDO_Executar(sql, true, true);
    EXPECT_EQ(camada().RegistrosAfetados, 2);
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_CLI WHERE CODIGO = 10"),
              base::Valor(std::string("D'ÁVILA!")));
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_CLI WHERE CODIGO = 11"),
              base::Valor(std::string("ANA!")));
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_CLI WHERE CODIGO = 12"),
              base::Valor(std::string("Bruno")));
    // A link without a unique index is refused with an ordinary number, not as a lost server.
    servidores_.executar(conexao_, "CREATE TABLE TABELA_LOG (TEXTO VARCHAR(20))", 30);
    camada().BancoDados->TableDefs().Append(
        camada().BancoDados->CreateTableDef("TABELA_LOG", 0, "TABELA_LOG", conexao_));
    sql = "INSERT INTO TABELA_LOG (TEXTO) VALUES ('x')";
    camada().COMANDO_Executar(sql, false, true);
    EXPECT_EQ(camada().ErroNumero, 3073);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("TABELA_LOG"), std::string::npos);
}

TEST_F(CamadaServidor, EditarUpdateComoAccessNoVinculo) {
    camada().EDITAR_CampoValor("NOME", base::Valor(std::string("O'Hara")), 0);
    camada().EDITAR_CampoValor("CODIGO", base::Valor(int32_t{20}), 1);
    camada().EDITAR_Executar_UPDATE("TABELA_CLI", "NOME = 'ANA'", true, true);
    EXPECT_EQ(camada().RegistrosAfetados, 1);
    EXPECT_EQ(valor("SELECT NOME FROM TABELA_CLI WHERE CODIGO = 20"),
              base::Valor(std::string("O'Hara")));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_CLI"), base::Valor(int32_t{3}));
}

TEST_F(CamadaServidor, InspecaoDeIndicesRespondePeloVinculo) {
    EXPECT_TRUE(camada().Existe_Indice("TABELA_CLI", "PK_CLI"));
    EXPECT_TRUE(camada().Existe_Indice("tabela_cli", "ix_nome"));
    EXPECT_FALSE(camada().Existe_Indice("TABELA_CLI", "IX_QUE_NAO_HA"));
    EXPECT_TRUE(camada().Existe_Indice_PrimarioExclusivo("TABELA_CLI", "PK_CLI"));
    EXPECT_FALSE(camada().Existe_Indice_PrimarioExclusivo("TABELA_CLI", "IX_NOME"));
    std::string mensagem;
    EXPECT_TRUE(camada().Func_Tabela_tem_este_Indice("TABELA_CLI", "IX_NOME", mensagem, false, true,
                                                     false));
    EXPECT_FALSE(
        camada().Func_Tabela_tem_este_Indice("TABELA_CLI", "PK_CLI", mensagem, false, true, false));
    EXPECT_EQ(mensagem, "Primary: Verdadeiro <> Falso");
}

// The server's unique IX_NOME stands in the way of a plain index of that name: the repair drops
// it on the server, the queued creation makes the new one, and the refreshed link shows it.
TEST_F(CamadaServidor, ReparoDeIndiceTrocaNoServidorOIndiceNaoConforme) {
    camada().Est_Indice_Criar("TABELA_CLI", "NOME", "IX_NOME", false, false);
    std::string mensagem;
    camada().Sub_Verifica_Se_Indice_do_DB_E_o_mesmo_que_estou_tentando_criar(mensagem);
    EXPECT_EQ(mensagem,
              "Deletar Índice não conforme. (TABELA_CLI.IX_NOME) - {Unique: Falso; "
              "Primario: Falso; IgnoreNulls: Falso} => Unique: Verdadeiro <> Falso");
    ASSERT_TRUE(camada().Existe_Indice("TABELA_CLI", "IX_NOME"));
    EXPECT_FALSE(camada().BancoDados->TableDefs()("TABELA_CLI").Indexes()("IX_NOME").Unique());
    EXPECT_TRUE(camada().Existe_Indice_PrimarioExclusivo("TABELA_CLI", "PK_CLI"));
    EXPECT_EQ(valor("SELECT CASE WHEN i.indisunique THEN 1 ELSE 0 END FROM pg_index i JOIN "
                    "pg_class c ON c.oid = "
                    "i.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE c.relname = "
                    "'tabela_cli.ix_nome' AND n.nspname = '" +
                    teste_.esquema + "'"),
              base::Valor(int32_t{0}));
    EXPECT_TRUE(caixa.mostradas().empty());
}

}  // namespace
}  // namespace testes_dados
