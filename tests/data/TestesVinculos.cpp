// Table links: the link made in the file for a server table, and what the refresh of the links
// does before it needs the server: which links it refreshes, how it reports, the listing of the
// server's tables it asks for.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

constexpr const char* kRotina = "(Camada_BaseDados.Est_Tabela_AtualizarVinculos)";

using Vinculos = BaseTeste;

TEST_F(Vinculos, AccessNadaFaz) {
    abrirBanco(Config::Local);
    const int32_t antes = camada().BancoDados->TableDefs().Count();
    camada().Est_Tabela_Vincular("TABELA_NOVA");
    camada().Est_Tabela_AtualizarVinculos();
    EXPECT_EQ(camada().BancoDados->TableDefs().Count(), antes);
    EXPECT_FALSE(camada().Existe_Tabela("TABELA_NOVA"));
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Vinculos, SemBaseNadaFaz) {
    camada().TipoBancoDados = 1;
    camada().Est_Tabela_AtualizarVinculos();
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(Vinculos, VincularGravaOVinculoNoArquivo) {
    abrirBanco(Config::Vinculada);
    camada().Est_Tabela_Vincular("TABELA_NOVA");
    {
        const motor::TableDef& t = camada().BancoDados->TableDefs()("TABELA_NOVA");
        EXPECT_EQ(t.Connect(), kConexaoServidor);
        EXPECT_EQ(t.SourceTableName(), "TABELA_NOVA");
        EXPECT_NE(t.Attributes() & 0x20000, 0);
    }
    liberarCamada();
    motor::DBEngine outro;
    auto db = outro.OpenDatabase(pasta() + "/loja/Talvo.mdb", false, false, kSenha);
    const motor::TableDef& t = db->TableDefs()("tabela_nova");
    EXPECT_EQ(t.Connect(), kConexaoServidor);
    EXPECT_EQ(t.SourceTableName(), "TABELA_NOVA");
    EXPECT_NE(t.Attributes() & 0x20000, 0);
}

TEST_F(Vinculos, VincularFalhasChegamAoChamador) {
    abrirBanco(Config::Vinculada);
    struct Caso {
        const char* tabela;
        int32_t numero;
    };
    for (const Caso& caso : {Caso{"tabela_pro", motor::erro::TabelaJaExiste},
                             Caso{"TABELA_CONFIG", motor::erro::TabelaJaExiste}}) {
        try {
            camada().Est_Tabela_Vincular(caso.tabela);
            ADD_FAILURE() << caso.tabela;
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), caso.numero) << caso.tabela;
        }
    }
    camada().BancoDados->TableDefs().Delete("TABELA_CONFIG");
    try {
        camada().Est_Tabela_Vincular("TABELA_NOVA");
        ADD_FAILURE() << "sem TABELA_CONFIG";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), motor::erro::ItemNaoEncontrado);
    }
    EXPECT_TRUE(caixa.mostradas().empty());
}

// Refreshed in name order are only the links whose names begin with TABELA_: a local table and
// a link of another name are left alone (the server link CLIENTES would end the program); a
// failure of no handled kind is reported with the link's name and ends the refresh.
TEST_F(Vinculos, AtualizarSoOsVinculosTabelaERelataAFalha) {
    abrirBanco(Config::Vinculada);
    motor::Database& db = *camada().BancoDados;
    db.TableDefs().Append(db.CreateTableDef("CLIENTES", 0, "CLIENTES", kConexaoServidor));
    db.TableDefs().Append(
        db.CreateTableDef("tabela_antiga", 0, "TABELA_ANTIGA", ";DATABASE=" + pasta() + "/x.mdb"));
    camada().Est_Tabela_AtualizarVinculos();

    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const std::string& texto = caixa.mostradas()[0].texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro 3170 na base de dados (SQL Server). ", 0), 0u);
    EXPECT_NE(texto.find("\r\n\r\ntabela_antiga\r\n"), std::string::npos);
    EXPECT_NE(texto.find(kRotina), std::string::npos);
    EXPECT_EQ(texto.find("A movimentação não foi efetuada."), std::string::npos);
    EXPECT_EQ(camada().ErroNumero, motor::erro::IsamNaoEncontrado);
    EXPECT_TRUE(camada().Existe_Tabela("tabela_antiga"));
    EXPECT_TRUE(camada().Existe_Tabela("CLIENTES"));
    EXPECT_TRUE(camada().Existe_Campo("TABELA_PRO", "NCM"));
}

TEST_F(Vinculos, ServidorQueNaoRespondeEncerraOPrograma) {
    abrirBanco(Config::Vinculada);
    EXPECT_THROW(camada().Est_Tabela_AtualizarVinculos(), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
    EXPECT_NE(caixa.mostradas()[0].texto.find("TABELA_CONFIG"), std::string::npos);
    EXPECT_TRUE(camada().Existe_Tabela("TABELA_CONFIG"));
}

// Without a TABELA_ link to refresh, the refresh goes straight to the listing of the server's
// user tables, sent as a pass-through query with the 270-second time-out.
TEST_F(Vinculos, ListagemDasTabelasDoServidor) {
    abrirBanco(Config::Vinculada);
    camada().CONSULTA_CriarConsultaPassagem(false);
    camada().BancoDados->TableDefs().Delete("TABELA_CONFIG");
    EXPECT_THROW(camada().Est_Tabela_AtualizarVinculos(), os::ProgramaEncerrado);
    const motor::QueryDef& q = camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(q.SQL(),
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT * FROM sysobjects WHERE xtype='U' ORDER BY NAME");
    EXPECT_EQ(q.ODBCTimeout(), 270);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_NE(caixa.mostradas()[0].texto.find(kRotina), std::string::npos);
}

}  // namespace
}  // namespace testes_dados
