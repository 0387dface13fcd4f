// EDITAR_CopiarRegistros: the record's table told from the recordset, the excluded fields, the
// value kind of each field type on both kinds, and a copy written back with the INSERT.
#include <gtest/gtest.h>

#include "data/BaseOperacoes.h"

namespace testes_dados {
namespace {

using Pares = std::vector<std::pair<std::string, std::string>>;

class CopiarRegistros : public BaseOperacoes {
  protected:
    std::unique_ptr<motor::Recordset> abrir(const std::string& origem) {
        return camada().BancoDados->OpenRecordset(origem);
    }
    std::vector<std::string> campos() {
        std::vector<std::string> nomes;
        for (const auto& [campo, valor] : pares()) nomes.push_back(campo);
        return nomes;
    }
};

const std::vector<std::string> kCamposPro = {"CODIGO", "NCM", "CCLASSTRIB", "DESCRICAO",
                                             "DATA_ATUALIZADO"};

TEST_F(CopiarRegistros, CopiaDoProdutoEscritaDeVoltaPeloInsert) {
    abrirBanco(Config::Local);
    std::unique_ptr<motor::Recordset> rs = camada().CONSULTA_Carregar("TABELA_PRO", true);
    ASSERT_TRUE(rs);
    EXPECT_TRUE(camada().EDITAR_CopiarRegistros(*rs, ",CODIGO,DESCRICAO,"));
    EXPECT_EQ(pares(), (Pares{{"NCM", " '04051000' "},
                              {"CCLASSTRIB", " '000000' "},
                              {"DATA_ATUALIZADO", "NULL"}}));
    camada().EDITAR_CampoValor("CODIGO", base::Valor("9"), 0);
    camada().EDITAR_CampoValor("DESCRICAO", base::Valor("CÓPIA"), 0);
    camada().EDITAR_Executar_INSERT("TABELA_PRO", true, true);
    EXPECT_EQ(valor("SELECT NCM FROM TABELA_PRO WHERE CODIGO = '9'", "NCM"), "04051000");
    EXPECT_EQ(valor("SELECT DESCRICAO FROM TABELA_PRO WHERE CODIGO = '9'", "DESCRICAO"), "CÓPIA");
    EXPECT_TRUE(caixa.mostradas().empty());
}

// ---- the record's table --------------------------------------------------------------------

struct CasoTabela {
    const char* nome;
    Config config;
    const char* origem;  // what the recordset is opened on
    const char* tabelaDireta;
    std::vector<std::string> copiados;  // empty: the operation fails
};

void PrintTo(const CasoTabela& c, std::ostream* os) {
    *os << c.nome;
}

class TabelaDoRegistro : public CopiarRegistros, public testing::WithParamInterface<CasoTabela> {};

TEST_P(TabelaDoRegistro, DecideOsCamposCopiados) {
    const CasoTabela& c = GetParam();
    abrirBanco(c.config);
    executar({"CREATE TABLE TABELA_MOV (NCM TEXT(8))", "CREATE TABLE PRODUTOS (NCM TEXT(8))",
              "INSERT INTO PRODUTOS (NCM) VALUES ('04051000')",
              "CREATE TABLE TABELA_CLI (CODIGO TEXT(10), NOME TEXT(40))",
              "INSERT INTO TABELA_CLI (CODIGO, NOME) VALUES ('1', 'ANA')"});
    camada().BancoDados->CreateQueryDef("CONSULTA_PRODUTOS",
                                        "SELECT * FROM TABELA_PRO WHERE CODIGO = '2'");
    camada().ErroNumero = 0;
    std::unique_ptr<motor::Recordset> rs = abrir(c.origem);
    const bool esperado = !c.copiados.empty();
    EXPECT_EQ(camada().EDITAR_CopiarRegistros(*rs, "", "", c.tabelaDireta), esperado);
    EXPECT_EQ(campos(), c.copiados);
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_TRUE(caixa.mostradas().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Nomes, TabelaDoRegistro,
    testing::Values(
        CasoTabela{"NomeDaTabela", Config::Local, "TABELA_PRO", "", kCamposPro},
        CasoTabela{"SelectEmMinusculas", Config::Local,
                   "SELECT * FROM tabela_pro WHERE CODIGO = '1'", "", kCamposPro},
        CasoTabela{"SemTabela", Config::Local, "SELECT * FROM PRODUTOS", "", {}},
        CasoTabela{"TabelaDiretaEmMinusculas",
                   Config::Local,
                   "SELECT * FROM PRODUTOS",
                   "tabela_mov",
                   {"NCM"}},
        CasoTabela{"TabelaDiretaEmBrancoNaoConta", Config::Local, "TABELA_PRO", "   ", kCamposPro},
        // The first table named decides: a joined table's column and an expression are not
        // columns of it.
        CasoTabela{"Juncao",
                   Config::Local,
                   "SELECT P.CODIGO, P.NCM, C.NOME, P.NCM & 'X' AS EXTRA FROM TABELA_PRO AS P "
                   "INNER JOIN TABELA_CLI AS C ON P.CODIGO = C.CODIGO",
                   "",
                   {"CODIGO", "NCM"}},
        // A stored query: on SQL Server its SQL tells the table, on Access only its name.
        CasoTabela{"DefinicaoNoSqlServer", Config::Vinculada, "CONSULTA_PRODUTOS", "", kCamposPro},
        CasoTabela{"DefinicaoNoAccess", Config::Local, "CONSULTA_PRODUTOS", "", {}},
        CasoTabela{"SelectNoSqlServer",
                   Config::Vinculada,
                   "SELECT CODIGO, NCM FROM TABELA_PRO",
                   "",
                   {"CODIGO", "NCM"}}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- excluded fields -----------------------------------------------------------------------

struct CasoRestricao {
    const char* nome;
    const char* restricoes;
    const char* naoNulos;
    const char* codigo;  // comValor of CODIGO, nullptr when left out
    bool comDescricao;
};

void PrintTo(const CasoRestricao& c, std::ostream* os) {
    *os << c.nome;
}

class Restricoes : public CopiarRegistros, public testing::WithParamInterface<CasoRestricao> {};

TEST_P(Restricoes, DeixamDeForaOuEscrevemZero) {
    const CasoRestricao& c = GetParam();
    abrirBanco(Config::Local);
    std::unique_ptr<motor::Recordset> rs =
        abrir("SELECT CODIGO, DESCRICAO FROM TABELA_PRO WHERE CODIGO = '1'");
    EXPECT_TRUE(camada().EDITAR_CopiarRegistros(*rs, c.restricoes, c.naoNulos));
    Pares esperado;
    if (c.codigo != nullptr) esperado.emplace_back("CODIGO", c.codigo);
    if (c.comDescricao) esperado.emplace_back("DESCRICAO", " 'MANTEIGA' ");
    EXPECT_EQ(pares(), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Listas, Restricoes,
    testing::Values(
        CasoRestricao{"Nenhuma", "", "", " '1' ", true},
        CasoRestricao{"Excluido", ",CODIGO,", "", nullptr, true},
        CasoRestricao{"ExcluidoEmMinusculas", ",codigo,", "", nullptr, true},
        CasoRestricao{"EscritoComoZero", ",CODIGO,", ",CODIGO,", "0", true},
        CasoRestricao{"NaoNulosEmMinusculasNaoConta", ",CODIGO,", ",codigo,", nullptr, true},
        CasoRestricao{"NaoNulosSemRestricaoNaoConta", "", ",CODIGO,", " '1' ", true},
        CasoRestricao{"UltimoSemVirgula", ",CODIGO,DESCRICAO", "", nullptr, true},
        CasoRestricao{"VizinhosDividemAVirgula", ",CODIGO,DESCRICAO,", "", nullptr, false},
        CasoRestricao{"SemVirgulaNaFrente", "CODIGO,", "", " '1' ", true}),
    [](const auto& info) { return std::string(info.param.nome); });

// ---- value kinds by field type ----------------------------------------------------------------

TEST_F(CopiarRegistros, TipoDeValorPeloTipoDoCampoNosDoisDialetos) {
    abrirBanco(Config::Local);
    executar(
        {"CREATE TABLE TABELA_TIPOS (N LONG, B1 YESNO, BY1 BYTE, I1 INTEGER, L1 LONG, "
         "C1 CURRENCY, S1 SINGLE, D1 DOUBLE, DT DATETIME, T1 TEXT(10), M1 MEMO)",
         "INSERT INTO TABELA_TIPOS VALUES (1, TRUE, 7, -3, 70000, 12.5, 1.5, 1234.5, "
         "CDBL(CVDATE('31/01/2024')), ' ANA ', 'D''ÁVILA')",
         "INSERT INTO TABELA_TIPOS (N, DT) VALUES (2, CDBL(CVDATE('31/01/2024 10:20:30')))",
         "INSERT INTO TABELA_TIPOS (N) VALUES (3)",
         "INSERT INTO TABELA_TIPOS (N, DT) VALUES (4, CDBL(CVDATE('10:20:30')))"});
    struct Linha {
        const char* n;
        Pares access;
        Pares sqlServer;
    };
    const Linha linhas[] = {
        {"1",
         {{"B1", " TRUE "},
          {"BY1", "7"},
          {"I1", "-3"},
          {"L1", "70000"},
          {"C1", "12.5"},
          {"S1", "1.5"},
          {"D1", "1234.5"},
          {"DT", " CDBL(CVDATE('31/01/2024')) "},
          {"T1", " 'ANA' "},
          {"M1", " 'D''ÁVILA' "}},
         {{"B1", " 1 "},
          {"BY1", "7"},
          {"I1", "-3"},
          {"L1", "70000"},
          {"C1", "(12.5)"},
          {"S1", "(1.5)"},
          {"D1", "(1234.5)"},
          {"DT", " '2024/01/31' "},
          {"T1", " 'ANA' "},
          {"M1", " 'D''ÁVILA' "}}},
        {"2",
         {{"DT", " CDBL(CVDATE('31/01/2024 10:20:30')) "}},
         {{"DT", " '2024/01/31 10:20:30' "}}},
        {"3", {{"DT", "NULL"}}, {{"DT", "NULL"}}},
        // A time alone keeps its time of day.
        {"4",
         {{"DT", " CDBL(CVDATE('30/12/1899 10:20:30')) "}},
         {{"DT", " '1899/12/30 10:20:30' "}}},
    };
    for (const Linha& linha : linhas) {
        std::unique_ptr<motor::Recordset> rs =
            abrir(std::string("SELECT * FROM TABELA_TIPOS WHERE N = ") + linha.n);
        for (int32_t tipo : {0, 1}) {
            SCOPED_TRACE(std::string(linha.n) + " tipo " + std::to_string(tipo));
            camada().TipoBancoDados = tipo;
            camada().EDITAR_Limpar();
            EXPECT_TRUE(camada().EDITAR_CopiarRegistros(*rs, ",N,", "", "TABELA_TIPOS"));
            const Pares& esperado = tipo == 0 ? linha.access : linha.sqlServer;
            const Pares obtidos = pares();
            ASSERT_EQ(obtidos.size(), 10u);
            if (esperado.size() == 1) {
                // The row's other columns are Null; its date is the case.
                EXPECT_EQ(obtidos[7], esperado[0]);
            } else {
                EXPECT_EQ(obtidos, esperado);
            }
        }
    }
}

TEST_F(CopiarRegistros, HoraSozinhaCopiadaGuardaAHora) {
    abrirBanco(Config::Local);
    executar({"CREATE TABLE TABELA_HORAS (N LONG, DT DATETIME)",
              "INSERT INTO TABELA_HORAS VALUES (1, CDBL(CVDATE('10:20:30')))"});
    std::unique_ptr<motor::Recordset> rs = abrir("TABELA_HORAS");
    EXPECT_TRUE(camada().EDITAR_CopiarRegistros(*rs, ",N,"));
    camada().EDITAR_CampoValor("N", base::Valor(int32_t{2}), 1);
    camada().EDITAR_Executar_INSERT("TABELA_HORAS", true, true);
    EXPECT_EQ(valor("SELECT DT FROM TABELA_HORAS WHERE N = 2", "DT"), "10:20:30");
}

}  // namespace
}  // namespace testes_dados
