// Schema-change statements as text, Access and SQL Server side by side; the type mapping; the
// step descriptions; the tolerated errors of each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "NomeCaso.h"
#include "base/Erro.h"
#include "data/schema/InstrucoesEstrutura.h"

namespace {

using dados::AcaoEstrutura;
using dados::Camada_BaseDados_Estrutura;
using dados::FilaEstrutura;
using dados::PassoEstrutura;
using Tipo = AcaoEstrutura::Tipo;

const base::Regional kRegional = base::Regional::brasileiro();

// The step's name as written in the enumeration, for case names and failure output.
const char* nomePasso(PassoEstrutura passo) {
    switch (passo) {
        case PassoEstrutura::Nenhum:
            return "Nenhum";
        case PassoEstrutura::CriarTabela:
            return "CriarTabela";
        case PassoEstrutura::ApagarTabela:
            return "ApagarTabela";
        case PassoEstrutura::RenomearTabela:
            return "RenomearTabela";
        case PassoEstrutura::CriarCampo:
            return "CriarCampo";
        case PassoEstrutura::ApagarCampo:
            return "ApagarCampo";
        case PassoEstrutura::RenomearCampo:
            return "RenomearCampo";
        case PassoEstrutura::ValorPadrao:
            return "ValorPadrao";
        case PassoEstrutura::Tamanho:
            return "Tamanho";
        case PassoEstrutura::CriarIndice:
            return "CriarIndice";
        case PassoEstrutura::ApagarIndice:
            return "ApagarIndice";
        case PassoEstrutura::RenomearIndice:
            return "RenomearIndice";
    }
    return "?";
}

void imprimirNumeros(const std::vector<int32_t>& numeros, std::ostream* saida) {
    *saida << "{";
    for (std::size_t i = 0; i < numeros.size(); ++i) {
        *saida << (i ? ", " : "") << numeros[i];
    }
    *saida << "}";
}

AcaoEstrutura sql(std::string texto) {
    return {Tipo::Instrucao, std::move(texto)};
}

Camada_BaseDados_Estrutura tabela(int32_t tipo, const std::string& t, const std::string& campos,
                                  const std::string& destino = {}) {
    Camada_BaseDados_Estrutura e;
    e.AddTabela(tipo, t, campos, destino);
    return e;
}

Camada_BaseDados_Estrutura campo(int32_t tipo, const std::string& t, const std::string& c,
                                 const std::string& destino = {}, const std::string& padrao = {},
                                 bool texto = false) {
    Camada_BaseDados_Estrutura e;
    e.AddCampo(tipo, t, c, destino, padrao, texto);
    return e;
}

Camada_BaseDados_Estrutura indice(int32_t tipo, const std::string& t, const std::string& i,
                                  const std::string& campos = {}, bool unico = false,
                                  bool primario = false, const std::string& destino = {}) {
    Camada_BaseDados_Estrutura e;
    e.AddIndice(tipo, t, i, campos, unico, primario, destino);
    return e;
}

struct CasoAcoes {
    const char* nome;
    PassoEstrutura passo;
    Camada_BaseDados_Estrutura entrada;
    std::vector<AcaoEstrutura> access;
    std::vector<AcaoEstrutura> sqlServer;
};

void PrintTo(const CasoAcoes& caso, std::ostream* saida) {
    *saida << caso.nome << " (passo " << nomePasso(caso.passo) << ", " << caso.access.size()
           << " ações Access, " << caso.sqlServer.size() << " ações SQL Server)";
}

class Acoes : public testing::TestWithParam<CasoAcoes> {};

TEST_P(Acoes, AccessESqlServer) {
    const CasoAcoes& c = GetParam();
    EXPECT_EQ(dados::AcoesEstrutura(c.passo, c.entrada, {0, kRegional}), c.access);
    EXPECT_EQ(dados::AcoesEstrutura(c.passo, c.entrada, {1, kRegional}), c.sqlServer);
}

INSTANTIATE_TEST_SUITE_P(
    Estrutura, Acoes,
    testing::Values(
        CasoAcoes{"CriarTabela",
                  PassoEstrutura::CriarTabela,
                  tabela(0, "PRODUTOS", "NOME TEXT(40), VALOR CURRENCY, ID COUNTER"),
                  {sql("CREATE TABLE PRODUTOS(NOME TEXT(40), VALOR CURRENCY, ID COUNTER)")},
                  {sql("CREATE TABLE PRODUTOS(NOME NVARCHAR(40),VALOR MONEY,ID INT "
                       "IDENTITY(1,1) NOT NULL)")}},
        CasoAcoes{"ApagarTabela",
                  PassoEstrutura::ApagarTabela,
                  tabela(1, "PRODUTOS", ""),
                  {sql("DROP TABLE PRODUTOS")},
                  {sql("DROP TABLE PRODUTOS")}},
        CasoAcoes{"RenomearTabela",
                  PassoEstrutura::RenomearTabela,
                  tabela(2, "PRODUTOS", "", "ITENS"),
                  {{Tipo::RenomearTabela, "ITENS"}},
                  {sql("EXEC SP_RENAME 'PRODUTOS', 'ITENS'")}},
        CasoAcoes{"CriarCampo",
                  PassoEstrutura::CriarCampo,
                  campo(0, "PRODUTOS", "preco double"),
                  {sql("ALTER TABLE PRODUTOS ADD COLUMN preco double")},
                  {sql("ALTER TABLE PRODUTOS ADD preco FLOAT")}},
        CasoAcoes{"ApagarCampo",
                  PassoEstrutura::ApagarCampo,
                  campo(1, "PRODUTOS", "PRECO"),
                  {sql("ALTER TABLE PRODUTOS DROP COLUMN PRECO")},
                  {sql("ALTER TABLE PRODUTOS DROP CONSTRAINT [VP_PRODUTOS_PRECO]"),
                   sql("ALTER TABLE PRODUTOS DROP COLUMN PRECO")}},
        CasoAcoes{"RenomearCampo",
                  PassoEstrutura::RenomearCampo,
                  campo(2, "PRODUTOS", "PRECO", "VALOR"),
                  {{Tipo::RenomearCampo, "VALOR"}},
                  {sql("EXEC SP_RENAME 'PRODUTOS.[PRECO]', 'VALOR', 'COLUMN'")}},
        CasoAcoes{"ValorPadraoNumero",
                  PassoEstrutura::ValorPadrao,
                  campo(3, "PRODUTOS", "PRECO", "", "0", false),
                  {{Tipo::DefinirValorPadrao, "0"},
                   sql("UPDATE PRODUTOS SET PRECO = 0 WHERE ISNULL(PRECO)")},
                  {sql("ALTER TABLE PRODUTOS DROP CONSTRAINT [VP_PRODUTOS_PRECO]"),
                   sql("ALTER TABLE PRODUTOS ADD CONSTRAINT [VP_PRODUTOS_PRECO] DEFAULT 0 FOR "
                       "PRECO"),
                   sql("UPDATE PRODUTOS SET PRECO = 0 WHERE PRECO IS NULL")}},
        CasoAcoes{"ValorPadraoTexto",
                  PassoEstrutura::ValorPadrao,
                  campo(3, "PRODUTOS", "PRECO", "", "0", true),
                  {{Tipo::DefinirValorPadrao, "0"},
                   sql("UPDATE PRODUTOS SET PRECO = '0' WHERE ISNULL(PRECO)")},
                  {sql("ALTER TABLE PRODUTOS DROP CONSTRAINT [VP_PRODUTOS_PRECO]"),
                   sql("ALTER TABLE PRODUTOS ADD CONSTRAINT [VP_PRODUTOS_PRECO] DEFAULT '0' FOR "
                       "PRECO"),
                   sql("UPDATE PRODUTOS SET PRECO = '0' WHERE PRECO IS NULL")}},
        CasoAcoes{"Tamanho",
                  PassoEstrutura::Tamanho,
                  campo(4, "PRODUTOS", "NOME", "(60)", "", true),
                  {sql("ALTER TABLE PRODUTOS ALTER COLUMN NOME TEXT(60)")},
                  {sql("ALTER TABLE PRODUTOS ALTER COLUMN NOME NVARCHAR(60)")}},
        CasoAcoes{"CriarIndiceSimples",
                  PassoEstrutura::CriarIndice,
                  indice(0, "PRODUTOS", "IX_NOME", "NOME"),
                  {sql("CREATE  INDEX IX_NOME ON PRODUTOS (NOME)")},
                  {sql("CREATE  INDEX IX_NOME ON PRODUTOS (NOME)")}},
        CasoAcoes{"CriarIndiceUnico",
                  PassoEstrutura::CriarIndice,
                  indice(0, "PRODUTOS", "IX_NOME", "NOME, ID", true),
                  {sql("CREATE UNIQUE INDEX IX_NOME ON PRODUTOS (NOME, ID)")},
                  {sql("CREATE  UNIQUE  INDEX IX_NOME ON PRODUTOS (NOME, ID)")}},
        CasoAcoes{"CriarIndicePrimario",
                  PassoEstrutura::CriarIndice,
                  indice(0, "PRODUTOS", "PK", "ID", false, true),
                  {sql("CREATE  INDEX PK ON PRODUTOS (ID) WITH PRIMARY")},
                  {sql("CREATE  CLUSTERED  INDEX PK ON PRODUTOS (ID) ON [PRIMARY]")}},
        CasoAcoes{"CriarIndiceUnicoPrimario",
                  PassoEstrutura::CriarIndice,
                  indice(0, "PRODUTOS", "PK", "ID", true, true),
                  {sql("CREATE UNIQUE INDEX PK ON PRODUTOS (ID) WITH PRIMARY")},
                  {sql("CREATE  UNIQUE  CLUSTERED  INDEX PK ON PRODUTOS (ID) ON [PRIMARY]")}},
        CasoAcoes{"ApagarIndice",
                  PassoEstrutura::ApagarIndice,
                  indice(1, "PRODUTOS", "IX_NOME"),
                  {sql("DROP INDEX IX_NOME ON PRODUTOS")},
                  {sql("DROP INDEX IX_NOME ON PRODUTOS")}},
        CasoAcoes{"RenomearIndice",
                  PassoEstrutura::RenomearIndice,
                  indice(2, "PRODUTOS", "IX_NOME", "", false, false, "IX_DESCRICAO"),
                  {{Tipo::RenomearIndice, "IX_DESCRICAO"}},
                  {sql("EXEC SP_RENAME 'PRODUTOS.[IX_NOME]', 'IX_DESCRICAO', 'INDEX'")}}),
    [](const testing::TestParamInfo<CasoAcoes>& info) { return std::string(info.param.nome); });

// Every text literal written into a statement keeps its apostrophes doubled, on both kinds.
TEST(Estrutura, LiteraisComApostrofoTemAsAspasDobradas) {
    const auto padrao = [](int32_t tipoBanco) {
        return dados::AcoesEstrutura(PassoEstrutura::ValorPadrao,
                                     campo(3, "T", "NOME", "", "D'AVILA", true),
                                     {tipoBanco, kRegional});
    };
    const auto access = padrao(0);
    ASSERT_EQ(access.size(), 2u);
    EXPECT_EQ(access[0].texto, "D'AVILA");  // the engine's default value, not SQL
    EXPECT_EQ(access[1].texto, "UPDATE T SET NOME = 'D''AVILA' WHERE ISNULL(NOME)");
    const auto sqlServer = padrao(1);
    ASSERT_EQ(sqlServer.size(), 3u);
    EXPECT_EQ(sqlServer[1].texto,
              "ALTER TABLE T ADD CONSTRAINT [VP_T_NOME] DEFAULT 'D''AVILA' FOR NOME");
    EXPECT_EQ(sqlServer[2].texto, "UPDATE T SET NOME = 'D''AVILA' WHERE NOME IS NULL");
    const auto renomear = dados::AcoesEstrutura(
        PassoEstrutura::RenomearCampo, campo(2, "T", "O'A", "O'B", "", false), {1, kRegional});
    ASSERT_EQ(renomear.size(), 1u);
    EXPECT_EQ(renomear[0].texto, "EXEC SP_RENAME 'T.[O''A]', 'O''B', 'COLUMN'");
}

struct CasoTipo {
    const char* campo;
    const char* sqlServer;
};

void PrintTo(const CasoTipo& caso, std::ostream* saida) {
    *saida << "\"" << caso.campo << "\" -> \"" << caso.sqlServer << "\"";
}

class TrocarTipo : public testing::TestWithParam<CasoTipo> {};

TEST_P(TrocarTipo, Mapeia) {
    EXPECT_EQ(dados::TrocarTipoCampo(GetParam().campo, kRegional), GetParam().sqlServer);
}

INSTANTIATE_TEST_SUITE_P(
    Estrutura, TrocarTipo,
    testing::Values(CasoTipo{"NOME TEXT(40)", "NOME NVARCHAR(40)"},
                    CasoTipo{"nome long", "nome INT"}, CasoTipo{"TEXT(20)", "NVARCHAR(20)"},
                    CasoTipo{"OBS MEMO", "OBS NVARCHAR(MAX)"}, CasoTipo{"B BYTE", "B TINYINT"},
                    CasoTipo{"I INTEGER", "I SMALLINT"}, CasoTipo{"S SINGLE", "S REAL"},
                    CasoTipo{"D Double", "D FLOAT"}, CasoTipo{"DT DATE", "DT DATETIME"},
                    CasoTipo{"DT DATETIME", "DT DATETIME"}, CasoTipo{"V CURRENCY", "V MONEY"},
                    CasoTipo{"ID COUNTER", "ID INT IDENTITY(1,1) NOT NULL"},
                    CasoTipo{"ATIVO YESNO", "ATIVO BIT"}, CasoTipo{"QTD LONG NOT NULL", "QTD BIT"},
                    CasoTipo{"NOME TEXT(40) NOT NULL", "NOME NVARCHAR(40)"},
                    CasoTipo{"NOME  LONG", "NOME INT"}, CasoTipo{"LONG", "INT"},
                    CasoTipo{"", "BIT"}),
    [](const auto& info) { return teste::nomeCaso(info.param.campo, info.index); });

struct CasoFalha {
    const char* campo;
    int32_t numero;
};

void PrintTo(const CasoFalha& caso, std::ostream* saida) {
    *saida << "\"" << caso.campo << "\" -> erro " << caso.numero;
}

class TrocarTipoFalha : public testing::TestWithParam<CasoFalha> {};

TEST_P(TrocarTipoFalha, FalhaComONumeroDoRuntime) {
    try {
        dados::TrocarTipoCampo(GetParam().campo, kRegional);
        FAIL() << "esperava uma falha";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), GetParam().numero);
    }
}

INSTANTIATE_TEST_SUITE_P(Estrutura, TrocarTipoFalha,
                         testing::Values(CasoFalha{"NOME TEXT(40", 5}, CasoFalha{"NOME TEXT", 5},
                                         CasoFalha{"NOME TEXT)", 5}, CasoFalha{"NOME TEXT(X)", 13},
                                         CasoFalha{"NOME TEXT()", 13},
                                         CasoFalha{"NOME TEXT(40000)", 6}),
                         [](const auto& info) {
                             return teste::nomeCaso(info.param.campo, info.index);
                         });

TEST(Estrutura, TamanhoIlegivelFalhaNosDoisTipos) {
    const auto e = campo(4, "T", "NOME", "(x)", "", true);
    for (int32_t tipo : {0, 1}) {
        EXPECT_THROW(dados::AcoesEstrutura(PassoEstrutura::Tamanho, e, {tipo, kRegional}),
                     base::Erro);
    }
    EXPECT_THROW(dados::AcoesEstrutura(PassoEstrutura::CriarTabela,
                                       tabela(0, "T", "A TEXT(10), B TEXT"), {1, kRegional}),
                 base::Erro);
    EXPECT_NO_THROW(dados::AcoesEstrutura(PassoEstrutura::CriarTabela,
                                          tabela(0, "T", "A TEXT(10), B TEXT"), {0, kRegional}));
}

struct CasoDetalhe {
    PassoEstrutura passo;
    Camada_BaseDados_Estrutura entrada;
    const char* texto;
};

void PrintTo(const CasoDetalhe& caso, std::ostream* saida) {
    *saida << nomePasso(caso.passo) << " -> \"" << caso.texto << "\"";
}

class Detalhe : public testing::TestWithParam<CasoDetalhe> {};

TEST_P(Detalhe, Texto) {
    EXPECT_EQ(dados::DetalheEstrutura(GetParam().passo, GetParam().entrada), GetParam().texto);
}

INSTANTIATE_TEST_SUITE_P(
    Estrutura, Detalhe,
    testing::Values(
        CasoDetalhe{PassoEstrutura::CriarTabela, tabela(0, "T", "A LONG, B TEXT(5)"),
                    "Criando Tabela\r\n\tTabela: T\r\n\tCampos: A LONG, B TEXT(5)"},
        CasoDetalhe{PassoEstrutura::ApagarTabela, tabela(1, "T", ""),
                    "Deletando Tabela\r\n\tTabela: T"},
        CasoDetalhe{PassoEstrutura::RenomearTabela, tabela(2, "T", "", "U"),
                    "Alterando Nome de Tabela\r\n\tTabela: T\r\n\tNova Tabela: U"},
        CasoDetalhe{PassoEstrutura::CriarCampo, campo(0, "T", "A LONG"),
                    "Criando Campo\r\n\tTabela: T\r\n\tCampo: A LONG"},
        CasoDetalhe{PassoEstrutura::ApagarCampo, campo(1, "T", "A"),
                    "Deletando Campo\r\n\tTabela: T\r\n\tCampo: A"},
        CasoDetalhe{PassoEstrutura::RenomearCampo, campo(2, "T", "A", "B"),
                    "Alterando Nome de Campo\r\n\tTabela: T\r\n\tCampo: A\r\n\tNovo Campo: B"},
        CasoDetalhe{PassoEstrutura::ValorPadrao, campo(3, "T", "A", "", "7", false),
                    "Alterando Valor Padrão de Campo\r\n\tTabela: T\r\n\tCampo: A\r\n\tValor "
                    "Padrão: 7\r\n\tCampo Texto: Não"},
        CasoDetalhe{PassoEstrutura::ValorPadrao, campo(3, "T", "A", "", "x", true),
                    "Alterando Valor Padrão de Campo\r\n\tTabela: T\r\n\tCampo: A\r\n\tValor "
                    "Padrão: x\r\n\tCampo Texto: Sim"},
        CasoDetalhe{PassoEstrutura::Tamanho, campo(4, "T", "A", "(9)", "", true),
                    "Alterando Tamanho do Campo\r\n\tTabela: T\r\n\tCampo: A\r\n\tTamanho: "
                    "(9)\r\n\tCampo Texto: Sim"},
        CasoDetalhe{PassoEstrutura::CriarIndice, indice(0, "T", "IX", "A,B", true, false),
                    "Criando Índice\r\n\tTabela: T\r\n\tÍndice: IX\r\n\tCampos: A,B\r\n\tÍndice "
                    "Único: Sim\r\n\tÍndice Primário: Não"},
        CasoDetalhe{PassoEstrutura::ApagarIndice, indice(1, "T", "IX"),
                    "Deletando Índice\r\n\tTabela: T\r\n\tÍndice: IX"},
        CasoDetalhe{PassoEstrutura::RenomearIndice, indice(2, "T", "IX", "", false, false, "IY"),
                    "Alterando Nome de Índice\r\n\tTabela: T\r\n\tÍndice: IX\r\n\tNovo Índice: "
                    "IY"}),
    [](const auto& info) { return teste::nomeCaso(nomePasso(info.param.passo), info.index); });

TEST(Estrutura, PassoDaEntradaPorFila) {
    EXPECT_EQ(dados::PassoDaEntrada(FilaEstrutura::Tabela, 2), PassoEstrutura::RenomearTabela);
    EXPECT_EQ(dados::PassoDaEntrada(FilaEstrutura::Campo, 4), PassoEstrutura::Tamanho);
    EXPECT_EQ(dados::PassoDaEntrada(FilaEstrutura::Indice, 0), PassoEstrutura::CriarIndice);
    EXPECT_FALSE(dados::PassoDaEntrada(FilaEstrutura::Tabela, 3));
    EXPECT_FALSE(dados::PassoDaEntrada(FilaEstrutura::Indice, 3));
    EXPECT_FALSE(dados::PassoDaEntrada(FilaEstrutura::Campo, 5));
    EXPECT_FALSE(dados::PassoDaEntrada(FilaEstrutura::Campo, -1));
}

struct CasoTolerado {
    PassoEstrutura passo;
    std::vector<int32_t> access;
    std::vector<int32_t> sqlServer;
};

void PrintTo(const CasoTolerado& caso, std::ostream* saida) {
    *saida << nomePasso(caso.passo) << ": Access ";
    imprimirNumeros(caso.access, saida);
    *saida << ", SQL Server ";
    imprimirNumeros(caso.sqlServer, saida);
}

class Tolerados : public testing::TestWithParam<CasoTolerado> {};

// Each step lets pass exactly its own numbers, and none of the other steps' numbers.
TEST_P(Tolerados, SoOsDoPasso) {
    const CasoTolerado& c = GetParam();
    const std::vector<int32_t> todos = {3010, 3191, 3265, 3283,  3284,  3371,  3372, 3375,
                                        3376, 3380, 3381, 1902,  1913,  2705,  2714, 3701,
                                        3728, 4902, 4924, 15225, 15248, 15335, 3146, 3151};
    for (int32_t n : todos) {
        const bool access = std::find(c.access.begin(), c.access.end(), n) != c.access.end();
        const bool sqlServer =
            std::find(c.sqlServer.begin(), c.sqlServer.end(), n) != c.sqlServer.end();
        EXPECT_EQ(dados::ErroToleradoEstrutura(c.passo, 0, n), access) << n;
        EXPECT_EQ(dados::ErroToleradoEstrutura(c.passo, 1, n), sqlServer) << n;
        EXPECT_FALSE(dados::ErroToleradoEstrutura(c.passo, 2, n)) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estrutura, Tolerados,
    testing::Values(CasoTolerado{PassoEstrutura::CriarTabela, {3010}, {2714}},
                    CasoTolerado{PassoEstrutura::ApagarTabela, {3376, 3265}, {3701}},
                    CasoTolerado{PassoEstrutura::RenomearTabela, {3010, 3265}, {15335, 15225}},
                    CasoTolerado{PassoEstrutura::CriarCampo, {3380, 3265}, {2705}},
                    CasoTolerado{
                        PassoEstrutura::ApagarCampo, {3381, 3265, 3371}, {4924, 4902, 3728}},
                    CasoTolerado{PassoEstrutura::RenomearCampo, {3191, 3265}, {15335, 15248}},
                    CasoTolerado{PassoEstrutura::ValorPadrao, {}, {3728}},
                    CasoTolerado{PassoEstrutura::Tamanho, {}, {3728}},
                    CasoTolerado{PassoEstrutura::CriarIndice, {3375, 3283}, {1913, 1902}},
                    CasoTolerado{PassoEstrutura::ApagarIndice, {3372, 3265, 3371}, {3701}},
                    CasoTolerado{PassoEstrutura::RenomearIndice, {3284, 3265}, {15335, 15248}},
                    CasoTolerado{PassoEstrutura::Nenhum, {}, {}}),
    [](const auto& info) { return std::string(nomePasso(info.param.passo)); });

TEST(Estrutura, OcupadoPorTipo) {
    EXPECT_TRUE(dados::EOcupadoEstrutura(0, 3211));
    EXPECT_FALSE(dados::EOcupadoEstrutura(1, 3211));
    for (int32_t tipo : {0, 1}) {
        EXPECT_TRUE(dados::EOcupadoEstrutura(tipo, 3262));
        EXPECT_TRUE(dados::EOcupadoEstrutura(tipo, 3218));
        EXPECT_FALSE(dados::EOcupadoEstrutura(tipo, 3260));
    }
}

}  // namespace
