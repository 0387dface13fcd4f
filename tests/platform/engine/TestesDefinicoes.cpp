// Table definitions from DDL with Access types: fields, types, sizes, indexes; and the changes
// made through the objects (Append, Delete, renames, properties).
#include "Apoio.h"

namespace motor::teste {
namespace {

class Definicoes : public TesteMotor {
  protected:
    void SetUp() override {
        db = criar();
        executar(
            *db,
            {"CREATE TABLE TABELA_TIPOS (ID COUNTER, NOME TEXT(40) NOT NULL, OBS MEMO, B BYTE, "
             "I INTEGER, SH SHORT, L LONG, S SINGLE, D DOUBLE, M CURRENCY, DT DATETIME, SN YESNO, "
             "T TEXT, CONSTRAINT PK_TIPOS PRIMARY KEY (ID))",
             "CREATE UNIQUE INDEX IX_NOME ON TABELA_TIPOS (NOME DESC, L) WITH IGNORE NULL",
             "CREATE INDEX IX_DT ON TABELA_TIPOS (DT) WITH DISALLOW NULL"});
    }
    std::unique_ptr<Database> db;
};

struct CasoCampo {
    const char* nome;
    TipoCampo tipo;
    int32_t tamanho;
};

TEST_F(Definicoes, CamposComTiposETamanhos) {
    const CasoCampo esperados[] = {
        {"ID", TipoCampo::Longo, 4},  {"NOME", TipoCampo::Texto, 40},
        {"OBS", TipoCampo::Memo, 0},  {"B", TipoCampo::Byte, 1},
        {"I", TipoCampo::Longo, 4},   {"SH", TipoCampo::Inteiro, 2},
        {"L", TipoCampo::Longo, 4},   {"S", TipoCampo::Simples, 4},
        {"D", TipoCampo::Duplo, 8},   {"M", TipoCampo::Moeda, 8},
        {"DT", TipoCampo::Data, 8},   {"SN", TipoCampo::Booleano, 1},
        {"T", TipoCampo::Texto, 255},
    };
    TableDef& t = db->TableDefs()("tabela_tipos");
    ASSERT_EQ(t.Fields().Count(), 13);
    for (size_t i = 0; i < std::size(esperados); ++i) {
        Field& f = t.Fields()(static_cast<int32_t>(i));
        EXPECT_EQ(f.Name(), esperados[i].nome);
        EXPECT_EQ(f.Type(), static_cast<int16_t>(esperados[i].tipo)) << f.Name();
        EXPECT_EQ(f.Size(), esperados[i].tamanho) << f.Name();
    }
    EXPECT_NE(t.Fields()("ID").Attributes() & atributo_campo::AutoIncremento, 0);
    EXPECT_TRUE(t.Fields()("NOME").Required());
    EXPECT_FALSE(t.Fields()("OBS").Required());
    EXPECT_EQ(t.Connect(), "");
}

TEST_F(Definicoes, IndicesComSuasPropriedades) {
    TableDef& t = db->TableDefs()("TABELA_TIPOS");
    ASSERT_EQ(t.Indexes().Count(), 3);
    Index& pk = t.Indexes()("pk_tipos");
    EXPECT_TRUE(pk.Primary());
    EXPECT_TRUE(pk.Unique());
    EXPECT_EQ(pk.Fields()(0).Name(), "ID");
    Index& nome = t.Indexes()("IX_NOME");
    EXPECT_FALSE(nome.Primary());
    EXPECT_TRUE(nome.Unique());
    EXPECT_TRUE(nome.IgnoreNulls());
    ASSERT_EQ(nome.Fields().Count(), 2);
    EXPECT_EQ(nome.Fields()(0).Attributes() & 1, 1);
    EXPECT_EQ(nome.Fields()(1).Name(), "L");
    Index& dt = t.Indexes()("IX_DT");
    EXPECT_FALSE(dt.Unique());
    EXPECT_TRUE(dt.Required());
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO TABELA_TIPOS (NOME) VALUES ('a')", dbFailOnError);
              }),
              3314);
    db->Execute("DROP INDEX IX_DT ON TABELA_TIPOS", dbFailOnError);
    EXPECT_EQ(t.Indexes().Count(), 2);
}

TEST_F(Definicoes, AlterTableAdicionaApagaEAlteraCampos) {
    executar(*db, {"INSERT INTO TABELA_TIPOS (NOME, L, DT) VALUES ('Primeiro nome comprido', 7, "
                   "#12/18/2026#)",
                   "ALTER TABLE TABELA_TIPOS ADD COLUMN NOVO TEXT(5)",
                   "ALTER TABLE TABELA_TIPOS ALTER COLUMN NOME TEXT(60)",
                   "ALTER TABLE TABELA_TIPOS DROP COLUMN OBS"});
    TableDef& t = db->TableDefs()("TABELA_TIPOS");
    EXPECT_EQ(t.Fields()("NOVO").Size(), 5);
    EXPECT_EQ(t.Fields()("NOME").Size(), 60);
    EXPECT_EQ(t.Fields().procurar("OBS"), nullptr);
    EXPECT_EQ(t.Indexes().Count(), 3) << "a rebuilt table keeps its indexes";
    auto rs = db->OpenRecordset("SELECT NOME, L FROM TABELA_TIPOS", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("NOME").Value(), base::Valor("Primeiro nome comprido"));
    EXPECT_EQ(rs->Fields("L").Value(), base::Valor(int32_t{7}));
}

TEST_F(Definicoes, DefinicaoPorObjetosComRenomeacoes) {
    auto nova = db->CreateTableDef("TABELA_CLI");
    auto codigo = nova->CreateField("CODIGO", TipoCampo::Longo);
    nova->Fields().Append(std::move(codigo));
    auto nome = nova->CreateField("NOME", TipoCampo::Texto, 30);
    nome->AllowZeroLength(true);
    nome->DefaultValue("\"sem nome\"");
    nova->Fields().Append(std::move(nome));
    auto indice = nova->CreateIndex("PrimaryKey");
    indice->Primary(true);
    indice->Fields().Append(indice->CreateField("CODIGO"));
    nova->Indexes().Append(std::move(indice));
    TableDef& t = db->TableDefs().Append(std::move(nova));

    db->Execute("INSERT INTO TABELA_CLI (CODIGO) VALUES (1)", dbFailOnError);
    auto rs = db->OpenRecordset("SELECT NOME FROM TABELA_CLI", dbOpenSnapshot);
    EXPECT_EQ(rs->Fields("NOME").Value(), base::Valor("sem nome"));
    EXPECT_TRUE(t.Indexes()("PrimaryKey").Primary());

    t.Fields()("NOME").Name("RAZAO");
    t.Indexes()("PrimaryKey").Name("PK_CLI");
    t.Name("TABELA_CLIENTES");
    EXPECT_EQ(numeroDoErro([&] { t.Fields()("RAZAO").Name("codigo"); }), 3191);

    db->Close();
    auto reaberto = motor.OpenDatabase(pasta / "Talvo.mdb");
    TableDef& lida = reaberto->TableDefs()("TABELA_CLIENTES");
    EXPECT_EQ(lida.Fields()(1).Name(), "RAZAO");
    EXPECT_TRUE(lida.Fields()("RAZAO").AllowZeroLength());
    EXPECT_EQ(lida.Fields()("RAZAO").DefaultValue(), "\"sem nome\"");
    EXPECT_TRUE(lida.Indexes()("PK_CLI").Primary());
    EXPECT_EQ(reaberto->TableDefs().procurar("TABELA_CLI"), nullptr);
}

// Renaming through the objects to a name in use: the number each kind gives, and no name
// changed, in the objects or in the file.
struct CasoRenomeacao {
    const char* nome;
    void (*renomear)(TableDef& t);
    std::string (*nomeAtual)(TableDef& t);
    int32_t numero;
};

void PrintTo(const CasoRenomeacao& caso, std::ostream* saida) {
    *saida << caso.nome << " (erro " << caso.numero << ")";
}

const CasoRenomeacao casosRenomeacao[] = {
    {"Tabela", [](TableDef& t) { t.Name("tabela_outra"); }, [](TableDef& t) { return t.Name(); },
     3010},
    {"Campo", [](TableDef& t) { t.Fields()("NOME").Name("obs"); },
     [](TableDef& t) { return t.Fields()(1).Name(); }, 3191},
    {"Indice", [](TableDef& t) { t.Indexes()("IX_NOME").Name("ix_dt"); },
     [](TableDef& t) { return t.Indexes()("IX_NOME").Name(); }, 3284},
};

class Renomeacao : public Definicoes, public ::testing::WithParamInterface<CasoRenomeacao> {};

TEST_P(Renomeacao, ParaNomeEmUsoFalhaSemMudarNada) {
    const CasoRenomeacao& caso = GetParam();
    executar(*db, {"CREATE TABLE TABELA_OUTRA (X LONG)"});
    TableDef& t = db->TableDefs()("TABELA_TIPOS");
    const std::string antes = caso.nomeAtual(t);
    EXPECT_EQ(numeroDoErro([&] { caso.renomear(t); }), caso.numero);
    EXPECT_EQ(motor.Errors()(0).Number(), caso.numero);
    EXPECT_EQ(caso.nomeAtual(t), antes);
    db->Close();
    auto reaberto = motor.OpenDatabase(pasta / "Talvo.mdb");
    EXPECT_EQ(caso.nomeAtual(reaberto->TableDefs()("TABELA_TIPOS")), antes);
}

INSTANTIATE_TEST_SUITE_P(Casos, Renomeacao, ::testing::ValuesIn(casosRenomeacao),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Definicoes, TabelaRenomeadaDeixaSeuNomeESeusIndicesLivres) {
    db->TableDefs()("TABELA_TIPOS").Name("TABELA_ANTIGA");
    executar(*db, {"CREATE TABLE TABELA_TIPOS (ID LONG, NOME TEXT(40), CONSTRAINT PK_TIPOS "
                   "PRIMARY KEY (ID))",
                   "CREATE UNIQUE INDEX IX_NOME ON TABELA_TIPOS (NOME)",
                   "INSERT INTO TABELA_TIPOS (ID, NOME) VALUES (1, 'a')",
                   "INSERT INTO TABELA_ANTIGA (NOME, L, DT) VALUES ('a', 1, 1)"});
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO TABELA_TIPOS (ID, NOME) VALUES (1, 'b')", dbFailOnError);
              }),
              3022);
    EXPECT_EQ(numeroDoErro([&] {
                  db->Execute("INSERT INTO TABELA_ANTIGA (NOME, L, DT) VALUES ('A', 1, 2)",
                              dbFailOnError);
              }),
              3022)
        << "the renamed table keeps its unique index";
    EXPECT_EQ(db->TableDefs()("TABELA_ANTIGA").Indexes().Count(), 3);
    EXPECT_EQ(db->TableDefs()("TABELA_TIPOS").Indexes().Count(), 2);
}

TEST_F(Definicoes, TabelaSemCamposNaoEAcrescentada) {
    EXPECT_EQ(numeroDoErro([&] { db->TableDefs().Append(db->CreateTableDef("VAZIA")); }), 3264);
    EXPECT_EQ(db->TableDefs().procurar("VAZIA"), nullptr);
}

}  // namespace
}  // namespace motor::teste
