// Recordsets: each kind, RecordCount as rows are reached, Name, Seek and NoMatch, editing.
#include "Apoio.h"
#include "NomeCaso.h"

namespace motor::teste {
namespace {

const base::Regional br = base::Regional::brasileiro();

class Recordsets : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(
            *db,
            {"CREATE TABLE TABELA_PRO (CODIGO LONG, UN SHORT, NCM TEXT(8), DESCRICAO TEXT(40), "
             "PRECO CURRENCY, DATA_ATUALIZADO DATETIME, CONSTRAINT PK PRIMARY KEY (CODIGO))",
             "CREATE INDEX IX_UN_NCM ON TABELA_PRO (UN, NCM)",
             "INSERT INTO TABELA_PRO (CODIGO, UN, NCM, DESCRICAO, PRECO) VALUES (30, 1, "
             "'22030000', "
             "'Cerveja', 4.5)",
             "INSERT INTO TABELA_PRO (CODIGO, UN, NCM, DESCRICAO) VALUES (10, 1, NULL, 'Ágũa')",
             "INSERT INTO TABELA_PRO (CODIGO, UN, NCM, DESCRICAO) VALUES (20, 2, '22021000', "
             "'Suco')"});
    }
    std::unique_ptr<Database> db;
};

struct CasoTipo {
    const char* origem;
    int tipo;
    int esperado;
    bool atualizavel;
};

void PrintTo(const CasoTipo& caso, std::ostream* saida) {
    *saida << "\"" << caso.origem << "\" tipo " << caso.tipo << " -> tipo " << caso.esperado
           << (caso.atualizavel ? ", atualizável" : ", só leitura");
}

class Tipos : public Recordsets, public ::testing::WithParamInterface<CasoTipo> {};

TEST_P(Tipos, CadaOrigemDaSeuTipo) {
    auto rs = db->OpenRecordset(GetParam().origem, GetParam().tipo,
                                GetParam().tipo == dbOpenDynaset ? dbSeeChanges : 0);
    EXPECT_EQ(rs->Type(), GetParam().esperado);
    EXPECT_EQ(rs->Updatable(), GetParam().atualizavel);
    EXPECT_EQ(rs->Name(), GetParam().origem);
    EXPECT_EQ(numeroDoErro([&] { rs->Edit(); }), GetParam().atualizavel ? 0 : 3027);
}

const CasoTipo casosTipo[] = {
    {"TABELA_PRO", 0, dbOpenTable, true},
    {"TABELA_PRO", dbOpenSnapshot, dbOpenSnapshot, false},
    {"TABELA_PRO", dbOpenDynaset, dbOpenDynaset, true},
    {"SELECT * FROM TABELA_PRO WHERE UN = 1", 0, dbOpenDynaset, false},
    {"SELECT * FROM TABELA_PRO WHERE UN = 1", dbOpenSnapshot, dbOpenSnapshot, false},
};

INSTANTIATE_TEST_SUITE_P(Casos, Tipos, ::testing::ValuesIn(casosTipo), [](const auto& info) {
    return ::teste::nomeCaso(
        std::string(info.param.origem) + "_tipo" + std::to_string(info.param.tipo), info.index);
});

TEST_F(Recordsets, RecordCountContaAsLinhasAlcancadas) {
    auto rs = db->OpenRecordset("SELECT * FROM TABELA_PRO ORDER BY CODIGO", dbOpenSnapshot);
    EXPECT_EQ(rs->RecordCount(), 1);
    rs->MoveNext();
    EXPECT_EQ(rs->RecordCount(), 2);
    rs->MoveLast();
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->MoveFirst();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor(int32_t{10}));
    EXPECT_TRUE(rs->Fields("NCM").Value().eNulo());
    rs->MovePrevious();
    EXPECT_TRUE(rs->Bof());
    EXPECT_EQ(numeroDoErro([&] { rs->Fields("NCM").Value(); }), 3021);

    auto vazio = db->OpenRecordset("SELECT * FROM TABELA_PRO WHERE CODIGO = 0", dbOpenSnapshot);
    EXPECT_TRUE(vazio->Eof());
    EXPECT_TRUE(vazio->Bof());
    EXPECT_EQ(vazio->RecordCount(), 0);
    EXPECT_EQ(numeroDoErro([&] { vazio->MoveNext(); }), 3021);
}

TEST_F(Recordsets, TiposDosValores) {
    auto rs = db->OpenRecordset(
        "SELECT CODIGO, UN, PRECO, DESCRICAO, CODIGO * 2 AS DOBRO FROM TABELA_PRO WHERE CODIGO = "
        "30",
        dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("UN").Value(), base::Valor(int16_t{1}));
    EXPECT_EQ(rs->Fields("PRECO").Value(), base::Valor(base::Moeda{45000}));
    EXPECT_EQ(rs->Fields("DOBRO").Value(), base::Valor(int32_t{60}));
    EXPECT_EQ(rs->Fields(3).Name(), "DESCRICAO");
    EXPECT_EQ(rs->Fields("PRECO").Type(), static_cast<int16_t>(TipoCampo::Moeda));
    EXPECT_EQ(numeroDoErro([&] { rs->Fields("NADA"); }), 3265);
}

TEST_F(Recordsets, TabelaSabeSuaContagemESegueOIndice) {
    auto rs = db->OpenRecordset("TABELA_PRO");
    EXPECT_EQ(rs->RecordCount(), 3);
    rs->Index("PK");
    EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor(int32_t{10}));
    rs->MoveNext();
    EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor(int32_t{20}));
}

struct CasoSeek {
    const char* indice;
    std::vector<base::Valor> chaves;
    bool noMatch;
    int32_t codigo;
};

void PrintTo(const CasoSeek& caso, std::ostream* saida) {
    *saida << caso.indice << " =";
    for (const base::Valor& chave : caso.chaves) {
        *saida << " " << (chave.eNulo() ? std::string("Nulo") : "\"" + chave.texto(br) + "\"");
    }
    *saida << (caso.noMatch ? " -> NoMatch" : " -> CODIGO " + std::to_string(caso.codigo));
}

class Seek : public Recordsets, public ::testing::WithParamInterface<CasoSeek> {};

TEST_P(Seek, AchaPelaChave) {
    auto rs = db->OpenRecordset("TABELA_PRO");
    rs->Index(GetParam().indice);
    rs->Seek("=", GetParam().chaves);
    EXPECT_EQ(rs->NoMatch(), GetParam().noMatch);
    if (!GetParam().noMatch) {
        EXPECT_EQ(rs->Fields("CODIGO").Value(), base::Valor(GetParam().codigo));
    }
}

const CasoSeek casosSeek[] = {
    {"PK", {base::Valor(int32_t{20})}, false, 20},
    {"PK", {base::Valor("30")}, false, 30},
    {"PK", {base::Valor(int32_t{25})}, true, 0},
    {"IX_UN_NCM", {base::Valor("1"), base::Valor::nulo()}, false, 10},
    {"IX_UN_NCM", {base::Valor(int16_t{2}), base::Valor("22021000")}, false, 20},
    {"IX_UN_NCM", {base::Valor(int16_t{2})}, false, 20},
    {"IX_UN_NCM", {base::Valor(int16_t{2}), base::Valor("99")}, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Casos, Seek, ::testing::ValuesIn(casosSeek), [](const auto& info) {
    return ::teste::nomeCaso(info.param.indice, info.index);
});

// Every failure of a recordset, a definition or a closed database fills the error list with
// its own number, as the layer reads it there.
struct CasoFalha {
    const char* nome;
    void (*falhar)(Database& db);
    int32_t numero;
};

void PrintTo(const CasoFalha& caso, std::ostream* saida) {
    *saida << caso.nome << " (erro " << caso.numero << ")";
}

const CasoFalha casosFalha[] = {
    {"SeekSemIndice", [](Database& db) { db.OpenRecordset("TABELA_PRO")->Seek("=", {1}); }, 3019},
    {"IndiceAusente", [](Database& db) { db.OpenRecordset("TABELA_PRO")->Index("NADA"); }, 3265},
    {"SeekComChavesDemais",
     [](Database& db) {
         auto rs = db.OpenRecordset("TABELA_PRO");
         rs->Index("PK");
         rs->Seek("=", {1, 2});
     },
     3001},
    {"SeekComComparacaoInvalida",
     [](Database& db) {
         auto rs = db.OpenRecordset("TABELA_PRO");
         rs->Index("PK");
         rs->Seek("~", {1});
     },
     3001},
    {"IndiceEmSnapshot",
     [](Database& db) { db.OpenRecordset("TABELA_PRO", dbOpenSnapshot)->Index("PK"); }, 3251},
    {"CampoAusente", [](Database& db) { db.OpenRecordset("TABELA_PRO")->Fields("NADA"); }, 3265},
    {"MoveNextNoFim",
     [](Database& db) {
         auto rs = db.OpenRecordset("SELECT * FROM TABELA_PRO WHERE CODIGO = 0", dbOpenSnapshot);
         rs->MoveNext();
     },
     3021},
    {"ValorSemEdit",
     [](Database& db) { db.OpenRecordset("TABELA_PRO")->Fields("UN").Value(base::Valor(1)); },
     3020},
    {"UpdateSemEdit", [](Database& db) { db.OpenRecordset("TABELA_PRO")->Update(); }, 3020},
    {"AddNewEmSnapshot",
     [](Database& db) { db.OpenRecordset("TABELA_PRO", dbOpenSnapshot)->AddNew(); }, 3027},
    {"ChaveDuplicadaNoUpdate",
     [](Database& db) {
         auto rs = db.OpenRecordset("TABELA_PRO");
         rs->AddNew();
         rs->Fields("CODIGO").Value(base::Valor(10));
         rs->Update();
     },
     3022},
    {"TextoLongoDemais",
     [](Database& db) {
         auto rs = db.OpenRecordset("TABELA_PRO");
         rs->Edit();
         rs->Fields("NCM").Value(base::Valor("123456789"));
         rs->Update();
     },
     3163},
    {"ConsultaAusente", [](Database& db) { db.QueryDefs()("NADA"); }, 3265},
    {"OrigemAusente", [](Database& db) { db.OpenRecordset("TABELA_NADA"); }, 3078},
    {"BaseFechada",
     [](Database& db) {
         db.Close();
         db.TableDefs();
     },
     3420},
};

class Falhas : public Recordsets, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(Falhas, EnchemAListaDeErros) {
    EXPECT_EQ(numeroDoErro([&] { GetParam().falhar(*db); }), GetParam().numero);
    ASSERT_EQ(motor.Errors().Count(), 1);
    EXPECT_EQ(motor.Errors()(0).Number(), GetParam().numero);
    EXPECT_FALSE(motor.Errors()(0).Description().empty());
}

INSTANTIATE_TEST_SUITE_P(Casos, Falhas, ::testing::ValuesIn(casosFalha),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Recordsets, EditAddNewUpdate) {
    auto rs = db->OpenRecordset("TABELA_PRO");
    rs->Index("PK");
    rs->Seek("=", {base::Valor(int32_t{20})});
    EXPECT_EQ(numeroDoErro([&] { rs->Fields("DESCRICAO").Value(base::Valor("x")); }), 3020);
    rs->Edit();
    rs->Fields("DESCRICAO").Value(base::Valor("Suco de uva"));
    rs->Fields("PRECO").Value(base::Valor("3,25"));
    rs->Update();
    EXPECT_EQ(rs->Fields("PRECO").Value(), base::Valor(base::Moeda{32500}));

    rs->AddNew();
    rs->Fields("CODIGO").Value(base::Valor(int32_t{40}));
    rs->Fields("DESCRICAO").Value(base::Valor("Refrigerante"));
    rs->Update();
    EXPECT_EQ(rs->RecordCount(), 4);

    rs->AddNew();
    rs->Fields("CODIGO").Value(base::Valor(int32_t{40}));
    EXPECT_EQ(numeroDoErro([&] { rs->Update(); }), 3022);
    rs->CancelUpdate();
    rs->Edit();
    EXPECT_EQ(
        numeroDoErro([&] { rs->Fields("DESCRICAO").Value(base::Valor(std::string(41, 'x'))); }),
        3163);
    EXPECT_EQ(numeroDoErro([&] { rs->Fields("UN").Value(base::Valor("abc")); }), 3421);

    auto lido = db->OpenRecordset(
        "SELECT DESCRICAO, PRECO FROM TABELA_PRO WHERE CODIGO IN (20, 40) ORDER BY CODIGO",
        dbOpenSnapshot);
    EXPECT_EQ(lido->Fields("DESCRICAO").Value(), base::Valor("Suco de uva"));
    lido->MoveNext();
    EXPECT_EQ(lido->Fields("DESCRICAO").Value(), base::Valor("Refrigerante"));
}

// Delete removes the current row at once: its fields cannot be read nor the row edited until a
// move, and the other rows are reached as before.
TEST_F(Recordsets, DeleteExcluiALinhaAtual) {
    for (int tipo : {dbOpenTable, dbOpenDynaset}) {
        SCOPED_TRACE(tipo);
        auto rs = db->OpenRecordset("TABELA_PRO", tipo);
        while (rs->Fields("CODIGO").Value() != base::Valor(int32_t{10})) rs->MoveNext();
        rs->Delete();
        EXPECT_EQ(numeroDoErro([&] { rs->Fields("DESCRICAO").Value(); }), erro::SemRegistroAtual);
        EXPECT_EQ(numeroDoErro([&] { rs->Edit(); }), erro::RegistroExcluido);
        rs->MoveFirst();
        EXPECT_NE(rs->Fields("CODIGO").Value(), base::Valor(int32_t{10}));
        EXPECT_EQ(db->OpenRecordset("SELECT COUNT(*) AS N FROM TABELA_PRO WHERE CODIGO = 10")
                      ->Fields("N")
                      .Value(),
                  base::Valor(int32_t{0}));
        db->Execute("INSERT INTO TABELA_PRO (CODIGO, UN, DESCRICAO) VALUES (10, 1, 'Ágũa')");
    }
    auto lido = db->OpenRecordset("TABELA_PRO", dbOpenSnapshot);
    EXPECT_EQ(numeroDoErro([&] { lido->Delete(); }), erro::SomenteLeitura);
}

TEST_F(Recordsets, OrigemDesconhecida) {
    EXPECT_EQ(numeroDoErro([&] { db->OpenRecordset("TABELA_NADA"); }), 3078);
    EXPECT_EQ(numeroDoErro([&] { db->OpenRecordset("SELECT * FROM TABELA_NADA"); }), 3078);
    EXPECT_EQ(numeroDoErro([&] { db->OpenRecordset("SELECT * FROM TABELA_PRO", dbOpenTable); }),
              3251);
}

}  // namespace
}  // namespace motor::teste
