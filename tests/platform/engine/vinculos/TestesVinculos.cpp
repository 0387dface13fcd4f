// Server links used as local tables: their indexes, the engine's SQL over them, and dynasets that
// write to the server by the link's unique index, against the test server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NomeCaso.h"
#include "platform/engine/Apoio.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/ServidorTeste.h"
#include "platform/engine/vinculos/Vinculos.h"

namespace motor::teste {
namespace {

const base::Regional kRegional = base::Regional::brasileiro();

// Every row of a recordset, each value written as text ("<nulo>" for Null).
std::vector<std::vector<std::string>> linhas(Recordset& rs) {
    std::vector<std::vector<std::string>> r;
    while (!rs.Eof()) {
        std::vector<std::string> linha;
        for (int32_t i = 0; i < rs.Fields().Count(); ++i) {
            const base::Valor& v = rs.Fields(i).Value();
            linha.push_back(v.eNulo() ? "<nulo>" : v.texto(kRegional));
        }
        r.push_back(std::move(linha));
        rs.MoveNext();
    }
    return r;
}

// The same products in a local table (TABELA_LOCAL) and on the server (PRODUTOS, linked as
// TABELA_VINC with its primary key), with a local table of groups to join with; and a server
// table without any index (SEM_CHAVE, linked as TABELA_SEM_CHAVE).
class Vinculos : public odbc::teste::ComServidor {
  protected:
    void SetUp() override {
        ComServidor::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        db = motor.CreateDatabase(pasta / "Talvo.mdb");
        rodar(
            "CREATE TABLE PRODUTOS (CODIGO INT NOT NULL, NOME VARCHAR(40), PRECO FLOAT, "
            "DATA DATETIME, QTD INT, GRUPO INT, CONSTRAINT PK_PRODUTOS PRIMARY KEY (CODIGO))");
        rodar("CREATE UNIQUE INDEX IX_NOME_GRUPO ON PRODUTOS (NOME, GRUPO)");
        rodar("CREATE INDEX IX_DATA ON PRODUTOS (DATA)");
        rodar("CREATE TABLE SEM_CHAVE (CODIGO INT, NOME VARCHAR(40))");
        rodar("INSERT INTO SEM_CHAVE (CODIGO, NOME) VALUES (1, 'Arroz')");
        db->Execute(
            "CREATE TABLE TABELA_LOCAL (CODIGO LONG CONSTRAINT PK_PRODUTOS PRIMARY KEY, "
            "NOME TEXT(40), PRECO DOUBLE, DATA DATETIME, QTD LONG, GRUPO LONG)");
        db->Execute("CREATE TABLE TABELA_GRUPO (GRUPO LONG, DESCRICAO TEXT(20))");
        db->Execute("INSERT INTO TABELA_GRUPO VALUES (1, 'Grãos')");
        db->Execute("INSERT INTO TABELA_GRUPO VALUES (2, 'Doces')");
        struct Produto {
            const char* codigo;
            const char* nome;
            const char* preco;
            const char* dataServidor;
            const char* dataLocal;
            const char* qtd;
            const char* grupo;
        };
        for (const Produto& p : {
                 Produto{"1", "'Arroz'", "5.5", "'2026-01-10'", "#1/10/2026#", "10", "1"},
                 Produto{"2", "'feijão preto'", "8.25", "'2026-02-20'", "#2/20/2026#", "NULL", "1"},
                 Produto{"3", "'Ávila doce'", "12", "'2025-12-31'", "#12/31/2025#", "3", "2"},
                 Produto{"4", "'açúcar 5kg'", "NULL", "NULL", "NULL", "0", "2"},
                 Produto{"5", "'FARINHA 100%'", "3.75", "'2026-03-01'", "#3/1/2026#", "7", "NULL"},
                 Produto{"6", "'bala_de_coco'", "0.5", "'2026-01-15'", "#1/15/2026#", "NULL", "2"},
             }) {
            std::string valores = std::string(p.codigo) + ", " + p.nome + ", " + p.preco + ", ";
            rodar("INSERT INTO PRODUTOS (CODIGO, NOME, PRECO, DATA, QTD, GRUPO) VALUES (" +
                  valores + p.dataServidor + ", " + p.qtd + ", " + p.grupo + ")");
            db->Execute(
                "INSERT INTO TABELA_LOCAL (CODIGO, NOME, PRECO, DATA, QTD, GRUPO) VALUES (" +
                valores + p.dataLocal + ", " + p.qtd + ", " + p.grupo + ")");
        }
        db->TableDefs().Append(db->CreateTableDef("TABELA_VINC", 0, "PRODUTOS", conexao));
        db->TableDefs().Append(db->CreateTableDef("TABELA_SEM_CHAVE", 0, "SEM_CHAVE", conexao));
    }

    // The rows of `sql` with {T} standing for the table.
    std::vector<std::vector<std::string>> consultar(std::string sql, const std::string& tabela) {
        for (size_t p = sql.find("{T}"); p != std::string::npos; p = sql.find("{T}"))
            sql.replace(p, 3, tabela);
        auto rs = db->OpenRecordset(sql, dbOpenSnapshot);
        return linhas(*rs);
    }

    std::vector<std::vector<std::string>> doServidor() {
        return consultar("SELECT CODIGO, NOME, PRECO, DATA, QTD, GRUPO FROM {T} ORDER BY CODIGO",
                         "TABELA_VINC");
    }
    std::vector<std::vector<std::string>> doLocal() {
        return consultar("SELECT CODIGO, NOME, PRECO, DATA, QTD, GRUPO FROM {T} ORDER BY CODIGO",
                         "TABELA_LOCAL");
    }

    PastaTemporaria pasta;
    DBEngine motor;
    std::unique_ptr<Database> db;
};

struct IndiceEsperado {
    std::vector<std::string> campos;
    bool unico;
    bool primario;
};

TEST_F(Vinculos, OVinculoGuardaOsIndicesDoServidorEAtualizaComRefreshLink) {
    auto verificar = [&](const std::vector<std::pair<std::string, IndiceEsperado>>& esperado) {
        const auto& lista = db->TableDefs()("TABELA_VINC").Indexes();
        ASSERT_EQ(lista.Count(), static_cast<int32_t>(esperado.size()));
        for (const auto& [nome, e] : esperado) {
            SCOPED_TRACE(nome);
            const Index& i = lista(nome);
            std::vector<std::string> campos;
            for (const auto& f : i.Fields()) campos.push_back(f->Name());
            EXPECT_EQ(campos, e.campos);
            EXPECT_EQ(i.Unique(), e.unico);
            EXPECT_EQ(i.Primary(), e.primario);
        }
    };
    verificar({{"PK_PRODUTOS", {{"codigo"}, true, true}},
               {"IX_NOME_GRUPO", {{"nome", "grupo"}, true, false}},
               {"ix_data", {{"data"}, false, false}}});
    EXPECT_EQ(db->TableDefs()("TABELA_SEM_CHAVE").Indexes().Count(), 0);

    rodar("DROP INDEX IX_DATA ON PRODUTOS");
    rodar("CREATE UNIQUE INDEX IX_QTD ON PRODUTOS (QTD)");
    db->TableDefs()("TABELA_VINC").RefreshLink();
    db->Close();
    db = motor.OpenDatabase(pasta / "Talvo.mdb");
    verificar({{"PK_PRODUTOS", {{"codigo"}, true, true}},
               {"IX_NOME_GRUPO", {{"nome", "grupo"}, true, false}},
               {"IX_QTD", {{"qtd"}, true, false}}});
}

// ---- The same engine SQL over the local table and over the link -------------------------

class MesmaConsulta : public Vinculos, public testing::WithParamInterface<const char*> {};

TEST_P(MesmaConsulta, DaOMesmoResultadoNoVinculoENaTabelaLocal) {
    auto local = consultar(GetParam(), "TABELA_LOCAL");
    EXPECT_FALSE(local.empty()) << "a query that gives no row tells nothing";
    EXPECT_EQ(consultar(GetParam(), "TABELA_VINC"), local);
}

INSTANTIATE_TEST_SUITE_P(
    Consultas, MesmaConsulta,
    testing::Values(
        // Text compared without regard to case, accents kept.
        "SELECT CODIGO FROM {T} WHERE NOME = 'ARROZ'",
        "SELECT CODIGO FROM {T} WHERE NOME <> 'arroz' AND NOME >= 'B' ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE NOME = 'avila doce' OR NOME = 'ÁVILA DOCE'",
        // Every wildcard of LIKE; % and _ are ordinary characters.
        "SELECT CODIGO FROM {T} WHERE NOME LIKE 'f*' ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE NOME LIKE '?rroz'",
        "SELECT CODIGO FROM {T} WHERE NOME LIKE '*#kg' OR NOME LIKE '*###[%]'",
        "SELECT CODIGO FROM {T} WHERE NOME LIKE '[a-c]*' ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE NOME LIKE '[!a-c]*' ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE NOME LIKE '*_de_*' OR NOME LIKE '*100%'",
        "SELECT CODIGO FROM {T} WHERE NOME NOT LIKE '*o*' ORDER BY CODIGO",
        // Expressions and functions.
        "SELECT CODIGO, UCASE(LEFT(NOME, 3)) & '-' & CODIGO AS R, LEN(NOME) AS N, "
        "INSTR(NOME, 'a') AS P FROM {T} ORDER BY CODIGO",
        "SELECT CODIGO, PRECO * 2 + 1 AS DOBRO, INT(PRECO) AS I, PRECO \\ 2 AS D FROM {T} "
        "WHERE PRECO > 1 ORDER BY CODIGO",
        "SELECT CODIGO, IIF(PRECO > 5, 'caro', 'barato') AS FAIXA FROM {T} ORDER BY CODIGO",
        // Dates.
        "SELECT CODIGO, DATA FROM {T} WHERE DATA >= #1/15/2026# ORDER BY DATA DESC",
        "SELECT CODIGO, YEAR(DATA) AS A, MONTH(DATA) AS M, DAY(DATA) AS D, "
        "DATEADD('d', 10, DATA) AS DEPOIS, DATEDIFF('d', #1/1/2026#, DATA) AS DIAS FROM {T} "
        "ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE DATA BETWEEN #1/1/2026# AND #2/28/2026# ORDER BY CODIGO",
        "SELECT CODIGO, FORMAT(DATA, 'dd/mm/yyyy') AS F FROM {T} WHERE NOT ISNULL(DATA) "
        "ORDER BY CODIGO",
        // Nulls.
        "SELECT CODIGO, QTD, NZ(QTD, -1) AS Q, ISNULL(PRECO) AS SEM FROM {T} ORDER BY CODIGO",
        "SELECT CODIGO FROM {T} WHERE QTD IS NULL OR GRUPO IS NULL ORDER BY CODIGO",
        "SELECT CODIGO, NOME & QTD AS J, PRECO + QTD AS S FROM {T} ORDER BY CODIGO",
        // Grouping and ordering.
        "SELECT GRUPO, COUNT(*) AS N, COUNT(QTD) AS C, SUM(PRECO) AS S, MAX(NOME) AS M "
        "FROM {T} GROUP BY GRUPO ORDER BY GRUPO",
        "SELECT GRUPO, COUNT(*) AS N FROM {T} GROUP BY GRUPO HAVING COUNT(*) > 1 ORDER BY GRUPO",
        "SELECT NOME FROM {T} ORDER BY NOME",
        "SELECT TOP 2 CODIGO, PRECO FROM {T} ORDER BY PRECO DESC",
        "SELECT DISTINCT GRUPO FROM {T} ORDER BY GRUPO DESC",
        // With a local table.
        "SELECT P.CODIGO, G.DESCRICAO FROM {T} AS P INNER JOIN TABELA_GRUPO AS G ON "
        "P.GRUPO = G.GRUPO ORDER BY P.CODIGO",
        "SELECT P.CODIGO, G.DESCRICAO FROM {T} AS P LEFT JOIN TABELA_GRUPO AS G ON "
        "P.GRUPO = G.GRUPO WHERE G.DESCRICAO LIKE 'g*' OR G.DESCRICAO IS NULL ORDER BY P.CODIGO",
        "SELECT CODIGO FROM {T} WHERE GRUPO IN (SELECT GRUPO FROM TABELA_GRUPO WHERE "
        "DESCRICAO = 'doces') ORDER BY CODIGO"),
    [](const auto& info) { return ::teste::nomeCaso(info.param, info.index); });

TEST_F(Vinculos, JuncaoDeDoisVinculosEDoVinculoComASuaTabelaLocal) {
    const char* sql =
        "SELECT A.CODIGO, B.NOME FROM TABELA_VINC AS A INNER JOIN {T} AS B ON A.CODIGO = "
        "B.CODIGO + 1 ORDER BY A.CODIGO";
    auto local = consultar(sql, "TABELA_LOCAL");
    EXPECT_EQ(local.size(), 5u);
    EXPECT_EQ(consultar(sql, "TABELA_VINC"), local);
}

// ---- Changes through engine SQL ------------------------------------------------------------

struct Alteracao {
    const char* sql;
    int32_t afetadas;
};

class MesmaAlteracao : public Vinculos, public testing::WithParamInterface<Alteracao> {};

TEST_P(MesmaAlteracao, MudaOServidorComoATabelaLocal) {
    auto rodarEm = [&](const std::string& tabela) {
        std::string sql = GetParam().sql;
        for (size_t p = sql.find("{T}"); p != std::string::npos; p = sql.find("{T}"))
            sql.replace(p, 3, tabela);
        db->Execute(sql, dbFailOnError);
        return db->RecordsAffected();
    };
    EXPECT_EQ(rodarEm("TABELA_LOCAL"), GetParam().afetadas);
    EXPECT_EQ(rodarEm("TABELA_VINC"), GetParam().afetadas);
    EXPECT_EQ(doServidor(), doLocal());
}

INSTANTIATE_TEST_SUITE_P(
    Instrucoes, MesmaAlteracao,
    testing::Values(
        Alteracao{"UPDATE {T} SET PRECO = PRECO * 2, NOME = UCASE(NOME) WHERE NOME LIKE '*a*'", 5},
        Alteracao{"UPDATE {T} SET QTD = 0 WHERE QTD IS NULL", 2},
        Alteracao{"UPDATE {T} SET DATA = DATEADD('d', 1, DATA), NOME = 'x' & NOME WHERE "
                  "DATA < #2/1/2026#",
                  3},
        Alteracao{"UPDATE {T} SET PRECO = 1 WHERE CODIGO = 99", 0},
        Alteracao{
            "UPDATE {T} INNER JOIN TABELA_GRUPO ON {T}.GRUPO = TABELA_GRUPO.GRUPO SET "
            "{T}.NOME = TABELA_GRUPO.DESCRICAO & {T}.CODIGO WHERE TABELA_GRUPO.DESCRICAO = 'DOCES'",
            3},
        Alteracao{"DELETE FROM {T} WHERE NOME LIKE 'a*' OR PRECO IS NULL", 2},
        Alteracao{"DELETE * FROM {T} WHERE GRUPO = 2", 3},
        Alteracao{"INSERT INTO {T} (CODIGO, NOME, DATA) VALUES (7, 'Milho', #4/30/2026#)", 1},
        Alteracao{"INSERT INTO {T} (CODIGO, NOME, GRUPO) SELECT GRUPO + 10, DESCRICAO, GRUPO "
                  "FROM TABELA_GRUPO",
                  2}),
    [](const auto& info) { return ::teste::nomeCaso(info.param.sql, info.index); });

TEST_F(Vinculos, AlteracaoQueFalhaNoServidorNaoGravaNenhumaLinha) {
    // The second new row repeats the first one's key: the server refuses it and keeps neither.
    db->Execute("INSERT INTO TABELA_GRUPO VALUES (1, 'Repetido')");
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute(
                      "INSERT INTO TABELA_VINC (CODIGO, NOME) SELECT GRUPO + 20, "
                      "DESCRICAO FROM TABELA_GRUPO",
                      dbFailOnError);
              }),
              erro::ChamadaOdbcFalhou);
    EXPECT_EQ(motor.Errors()(0).Number(), 2627);
    EXPECT_EQ(doServidor(), doLocal());
}

TEST_F(Vinculos, VinculoSemIndiceUnicoESoDeLeitura) {
    EXPECT_EQ(
        numeroDoErro([&] { db->Execute("UPDATE TABELA_SEM_CHAVE SET NOME = 'x'", dbFailOnError); }),
        erro::ConsultaNaoAtualizavel);
    EXPECT_NE(motor.Errors()(0).Description().find("TABELA_SEM_CHAVE"), std::string::npos);
    auto rs = db->OpenRecordset("SELECT * FROM TABELA_SEM_CHAVE", dbOpenDynaset, dbSeeChanges);
    EXPECT_FALSE(rs->Updatable());
    EXPECT_EQ(numeroDoErro([&] { rs->Edit(); }), erro::SomenteLeitura);
    EXPECT_EQ(numeroDoErro([&] { rs->AddNew(); }), erro::SomenteLeitura);
    // What the engine does not serve on a link is an ordinary error that names it.
    EXPECT_EQ(numeroDoErro([&] { db->OpenRecordset("TABELA_VINC", dbOpenTable); }),
              erro::OperacaoInvalida);
    EXPECT_NE(motor.Errors()(0).Description().find("TABELA_VINC"), std::string::npos);
}

// A statement whose second link cannot be read fails with the server's error and leaves no copy
// of the first one behind: the next statement over it reads it again.
TEST_F(Vinculos, LeituraQueFalhaNaoDeixaCopia) {
    rodar("DROP TABLE SEM_CHAVE");
    EXPECT_EQ(numeroDoErro([&] {
                  db->OpenRecordset("SELECT A.CODIGO FROM TABELA_VINC AS A, TABELA_SEM_CHAVE AS B",
                                    dbOpenSnapshot);
              }),
              erro::ChamadaOdbcFalhou);
    EXPECT_EQ(consultar("SELECT COUNT(*) AS N FROM {T}", "TABELA_VINC"),
              (std::vector<std::vector<std::string>>{{"6"}}));
}

// ---- Dynasets over a link ------------------------------------------------------------------

TEST_F(Vinculos, DynasetEditaAcrescentaEExcluiNoServidorPelaChave) {
    for (const char* origem : {"SELECT * FROM TABELA_VINC WHERE CODIGO = 2", "TABELA_VINC"}) {
        SCOPED_TRACE(origem);
        auto rs = db->OpenRecordset(origem, dbOpenDynaset, dbSeeChanges);
        ASSERT_TRUE(rs->Updatable());
        while (rs->Fields("CODIGO").Value().longo(kRegional) != 2) rs->MoveNext();
        rs->Edit();
        rs->Fields("NOME").Value(base::Valor(std::string("Feijão carioca")));
        rs->Fields("QTD").Value(base::Valor(int32_t{4}));
        rs->Update();
        EXPECT_EQ(rs->Fields("NOME").Value().texto(kRegional), "Feijão carioca");
        EXPECT_EQ(valor("SELECT NOME FROM PRODUTOS WHERE CODIGO = 2"),
                  base::Valor(std::string("Feijão carioca")));
        EXPECT_EQ(valor("SELECT QTD FROM PRODUTOS WHERE CODIGO = 2"), base::Valor(int32_t{4}));
        rodar("UPDATE PRODUTOS SET NOME = 'feijão preto', QTD = NULL WHERE CODIGO = 2");
    }
    auto rs =
        db->OpenRecordset("SELECT CODIGO, NOME FROM TABELA_VINC WHERE CODIGO > 4", dbOpenDynaset);
    rs->AddNew();
    rs->Fields("CODIGO").Value(base::Valor(int32_t{8}));
    rs->Fields("NOME").Value(base::Valor(std::string("Sal")));
    rs->Update();
    EXPECT_EQ(valor("SELECT NOME FROM PRODUTOS WHERE CODIGO = 8"), base::Valor(std::string("Sal")));
    rs->MoveFirst();
    EXPECT_EQ(rs->Fields("CODIGO").Value().longo(kRegional), 5);
    rs->Delete();
    EXPECT_EQ(numeroDoErro([&] { rs->Edit(); }), erro::RegistroExcluido);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM PRODUTOS WHERE CODIGO = 5"), base::Valor(int32_t{0}));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("CODIGO").Value().longo(kRegional), 6);
    // A computed column cannot be written; a query without the key is read-only.
    auto soma =
        db->OpenRecordset("SELECT CODIGO, PRECO * 2 AS DOBRO FROM TABELA_VINC", dbOpenDynaset);
    soma->Edit();
    soma->Fields("DOBRO").Value(base::Valor(1.0));
    EXPECT_EQ(numeroDoErro([&] { soma->Update(); }), erro::SomenteLeitura);
    EXPECT_FALSE(db->OpenRecordset("SELECT NOME FROM TABELA_VINC", dbOpenDynaset)->Updatable());
    EXPECT_FALSE(db->OpenRecordset("SELECT * FROM TABELA_VINC", dbOpenSnapshot)->Updatable());
}

// Two connections changing one row: the second writer meets the busy number 3197 and the row
// keeps the first writer's value.
TEST_F(Vinculos, OutroUsuarioAlterouALinhaDa3197) {
    auto rs = db->OpenRecordset("SELECT * FROM TABELA_VINC WHERE CODIGO = 1", dbOpenDynaset,
                                dbSeeChanges);
    rodar("UPDATE PRODUTOS SET NOME = 'Arroz integral' WHERE CODIGO = 1");
    rs->Edit();
    rs->Fields("NOME").Value(base::Valor(std::string("Arroz branco")));
    EXPECT_EQ(numeroDoErro([&] { rs->Update(); }), erro::AlteradoPorOutro);
    EXPECT_EQ(valor("SELECT NOME FROM PRODUTOS WHERE CODIGO = 1"),
              base::Valor(std::string("Arroz integral")));
    rodar("DELETE FROM PRODUTOS WHERE CODIGO = 1");
    rs->CancelUpdate();
    rs->Edit();
    rs->Fields("QTD").Value(base::Valor(int32_t{1}));
    EXPECT_EQ(numeroDoErro([&] { rs->Update(); }), erro::AlteradoPorOutro);
}

// A row that another connection holds locked: past the engine's busy time-out the write gives
// the lock number 3218 and changes nothing; once the lock is gone the same write goes through.
TEST_F(Vinculos, LinhaBloqueadaPorOutraConexaoDa3218) {
    motor.DefinirTempoEspera(300);
    auto rs = db->OpenRecordset("SELECT * FROM TABELA_VINC WHERE CODIGO = 3", dbOpenDynaset,
                                dbSeeChanges);
    rodar("BEGIN TRAN");
    rodar("UPDATE PRODUTOS SET PRECO = 13 WHERE CODIGO = 3");
    rs->Edit();
    rs->Fields("QTD").Value(base::Valor(int32_t{30}));
    EXPECT_EQ(numeroDoErro([&] { rs->Update(); }), erro::RegistroBloqueado);
    EXPECT_EQ(numeroDoErro(
                  [&] { db->Execute("DELETE FROM TABELA_VINC WHERE CODIGO = 3", dbFailOnError); }),
              erro::RegistroBloqueado);
    rodar("ROLLBACK TRAN");
    rs->Update();
    EXPECT_EQ(valor("SELECT QTD FROM PRODUTOS WHERE CODIGO = 3"), base::Valor(int32_t{30}));
}

// What of a statement's WHERE the server applies while it reads a link: only conditions that
// narrow the rows the statement can reach, and nothing when the link is read more than once.
struct CasoFiltro {
    const char* sql;
    const char* filtro;  // "" for none
};

class FiltroDoServidor : public testing::TestWithParam<CasoFiltro> {};

TEST_P(FiltroDoServidor, SoCondicoesQueEstreitamAsLinhasAlcancadas) {
    detalhe::Vinculo v;
    v.def.nome = "T";
    for (auto [nome, tipo] :
         {std::pair{"CODIGO", TipoCampo::Longo}, std::pair{"NOME", TipoCampo::Texto},
          std::pair{"DATA", TipoCampo::Data}}) {
        detalhe::DefinicaoCampo f;
        f.nome = nome;
        f.tipo = static_cast<int16_t>(tipo);
        v.def.campos.push_back(f);
    }
    EXPECT_EQ(detalhe::filtroDoServidor(GetParam().sql, v).value_or(""), GetParam().filtro);
}

INSTANTIATE_TEST_SUITE_P(
    Instrucoes, FiltroDoServidor,
    testing::Values(
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = 10", "[CODIGO] = 10"},
        CasoFiltro{"SELECT * FROM T WHERE codigo = 10 AND NOME = 'D''Ávila'",
                   "[CODIGO] = 10 AND [NOME] = 'D''Ávila'"},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = -3 AND  NOME IS  NULL ",
                   "[CODIGO] = -3 AND [NOME] IS NULL"},
        CasoFiltro{"SELECT * FROM T WHERE 'x' = T.NOME ORDER BY CODIGO", "[NOME] = 'x'"},
        CasoFiltro{"UPDATE T SET NOME = 'a' WHERE [CODIGO] = 1", "[CODIGO] = 1"},
        CasoFiltro{"DELETE FROM T WHERE CODIGO = 1 AND NOME LIKE 'a*' AND DATA = #1/2/2026#",
                   "[CODIGO] = 1"},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = 1 AND (NOME = 'a' OR NOME = 'b')",
                   "[CODIGO] = 1"},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = 1 OR CODIGO = 2", ""},
        CasoFiltro{"SELECT * FROM T WHERE NOME = 10 AND CODIGO = 'x'", ""},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO BETWEEN 1 AND 5 AND NOME = 'a'", ""},
        CasoFiltro{"SELECT * FROM T WHERE NOT CODIGO = 1", ""},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = 1 AND NOME IN (SELECT NOME FROM T WHERE "
                   "CODIGO = 2)",
                   ""},
        CasoFiltro{"SELECT A.* FROM T AS A, T AS B WHERE A.CODIGO = 1", ""},
        CasoFiltro{"SELECT * FROM T WHERE CODIGO = 1 UNION SELECT * FROM T", ""},
        CasoFiltro{"SELECT * FROM T", ""}),
    [](const auto& info) { return ::teste::nomeCaso(info.param.sql, info.index); });

}  // namespace
}  // namespace motor::teste
