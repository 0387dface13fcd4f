// Copying a table's definition between two database files, and the fields of one record into
// another, on real database files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Regional.h"
#include "common/Rotinas.h"
#include "platform/engine/DBEngine.h"
#include "platform/os/Apoio.h"

namespace {

const base::Regional kRegional = base::Regional::brasileiro();

class RotinasTabelas : public ::testing::Test {
  protected:
    RotinasTabelas() {
        origem = motor.CreateDatabase(pasta / "origem.mdb");
        destino = motor.CreateDatabase(pasta / "destino.mdb");
        origem->Execute(
            "CREATE TABLE CLIENTES (CODIGO TEXT(10) CONSTRAINT PK PRIMARY KEY, NOME TEXT(40), "
            "SALDO CURRENCY DEFAULT 0, ID COUNTER, OBS MEMO)");
        origem->Execute("CREATE UNIQUE INDEX IX_NOME ON CLIENTES (NOME DESC, ID)");
        origem->TableDefs()("CLIENTES").Fields()("NOME").AllowZeroLength(false);
        destino->Execute("CREATE TABLE clientes (ANTIGO LONG)");
        destino->Execute("INSERT INTO clientes (ANTIGO) VALUES (1)");
    }

    std::string valor(motor::Database& db, const std::string& sql) {
        auto rs = db.OpenRecordset(sql, motor::dbOpenSnapshot);
        if (rs->Eof()) return "<nenhuma>";
        const base::Valor& v = rs->Fields(0).Value();
        return v.eNulo() ? "<nulo>" : v.texto(kRegional);
    }

    teste::PastaTemporaria pasta;
    motor::DBEngine motor;
    std::unique_ptr<motor::Database> origem;
    std::unique_ptr<motor::Database> destino;
};

TEST_F(RotinasTabelas, SubstituiATabelaDeMesmoNomeEmQualquerCaixa) {
    std::string nome = "Clientes";
    ASSERT_TRUE(comum::Rotinas::CopiarEstruturaTabela(*origem, *destino, "CLIENTES", nome, true));
    EXPECT_EQ(nome, "Clientes");
    motor::TableDef& t = destino->TableDefs()("CLIENTES");
    EXPECT_EQ(t.Name(), "Clientes");
    ASSERT_EQ(t.Fields().Count(), 5);
    EXPECT_EQ(t.Fields().procurar("ANTIGO"), nullptr);
    EXPECT_EQ(valor(*destino, "SELECT COUNT(*) FROM CLIENTES"), "0");

    motor::TableDef& o = origem->TableDefs()("CLIENTES");
    for (int32_t i = 0; i < 5; ++i) {
        const motor::Field& a = o.Fields()(i);
        const motor::Field& b = t.Fields()(i);
        EXPECT_EQ(b.Name(), a.Name());
        EXPECT_EQ(b.Type(), a.Type()) << a.Name();
        EXPECT_EQ(b.Size(), a.Size()) << a.Name();
        EXPECT_EQ(b.Attributes(), a.Attributes()) << a.Name();
        EXPECT_EQ(b.DefaultValue(), a.DefaultValue()) << a.Name();
    }
    // Text and memo fields always take empty texts in the copy.
    EXPECT_FALSE(o.Fields()("NOME").AllowZeroLength());
    EXPECT_TRUE(t.Fields()("NOME").AllowZeroLength());
    EXPECT_TRUE(t.Fields()("OBS").AllowZeroLength());

    // The indexes keep name, key fields (with their direction) and uniqueness, not primary.
    ASSERT_EQ(t.Indexes().Count(), 2);
    const motor::Index& pk = t.Indexes()("PK");
    EXPECT_TRUE(pk.Unique());
    EXPECT_FALSE(pk.Primary());
    const motor::Index& ix = t.Indexes()("IX_NOME");
    EXPECT_TRUE(ix.Unique());
    ASSERT_EQ(ix.Fields().Count(), 2);
    EXPECT_EQ(ix.Fields()(0).Name(), "NOME");
    EXPECT_EQ(ix.Fields()(0).Attributes() & 1, 1);
    EXPECT_EQ(ix.Fields()(1).Name(), "ID");
    EXPECT_EQ(ix.Fields()(1).Attributes() & 1, 0);

    destino->Execute("INSERT INTO CLIENTES (CODIGO, NOME) VALUES ('1', '')");
    EXPECT_EQ(valor(*destino, "SELECT SALDO FROM CLIENTES WHERE CODIGO = '1'"), "0");
}

TEST_F(RotinasTabelas, SemIndicesQuandoNaoPedidos) {
    std::string nome = "CLIENTES";
    ASSERT_TRUE(comum::Rotinas::CopiarEstruturaTabela(*origem, *destino, "clientes", nome, false));
    EXPECT_EQ(destino->TableDefs()("CLIENTES").Indexes().Count(), 0);
    EXPECT_EQ(destino->TableDefs()("CLIENTES").Fields().Count(), 5);
}

TEST_F(RotinasTabelas, PrefixoDoDonoSaiDoNome) {
    destino->Execute("DROP TABLE clientes");
    std::string nome = "dbo.CLIENTES";
    ASSERT_TRUE(comum::Rotinas::CopiarEstruturaTabela(*origem, *destino, "CLIENTES", nome, false));
    EXPECT_EQ(nome, "CLIENTES");
    EXPECT_EQ(destino->TableDefs()("CLIENTES").Name(), "CLIENTES");
}

// The search for the table to replace uses the name with its prefix: the CLIENTES already
// there stays, with its data, and the new one cannot be appended.
TEST_F(RotinasTabelas, PrefixoComATabelaJaLaDaFalso) {
    std::string nome = "dbo.CLIENTES";
    EXPECT_FALSE(comum::Rotinas::CopiarEstruturaTabela(*origem, *destino, "CLIENTES", nome, true));
    EXPECT_EQ(nome, "CLIENTES");
    EXPECT_EQ(valor(*destino, "SELECT ANTIGO FROM CLIENTES"), "1");
}

TEST_F(RotinasTabelas, OrigemSemCamposOuAusenteDaFalsoDepoisDaExclusao) {
    auto vinculo = origem->CreateTableDef("VAZIA", 0, "VAZIA", ";DATABASE=" + (pasta / "x.mdb"));
    origem->TableDefs().Append(std::move(vinculo));
    for (const char* tabela : {"VAZIA", "NAO_HA"}) {
        destino->Execute("CREATE TABLE ALVO (A LONG)");
        std::string nome = "ALVO";
        EXPECT_FALSE(comum::Rotinas::CopiarEstruturaTabela(*origem, *destino, tabela, nome, true))
            << tabela;
        EXPECT_EQ(destino->TableDefs().procurar("ALVO"), nullptr) << tabela;
    }
}

// A table copied onto itself (the same database object, or a second opening of the same file,
// the name in any letter case) keeps its fields, indexes and rows.
TEST_F(RotinasTabelas, SobreSiMesmaNadaMuda) {
    origem->Execute("INSERT INTO CLIENTES (CODIGO, NOME) VALUES ('1', 'ANA')");
    std::unique_ptr<motor::Database> outra = motor.OpenDatabase(origem->Name());
    for (motor::Database* alvo : {origem.get(), outra.get()}) {
        for (const char* nome : {"CLIENTES", "clientes"}) {
            std::string destinoNome = nome;
            EXPECT_TRUE(comum::Rotinas::CopiarEstruturaTabela(*origem, *alvo, "CLIENTES",
                                                              destinoNome, true))
                << nome;
            EXPECT_EQ(valor(*origem, "SELECT NOME FROM CLIENTES WHERE CODIGO = '1'"), "ANA")
                << nome;
            EXPECT_EQ(origem->TableDefs()("CLIENTES").Fields().Count(), 5) << nome;
            EXPECT_EQ(origem->TableDefs()("CLIENTES").Indexes().Count(), 2) << nome;
        }
    }
}

// ---- CopiarCamposRegistro -----------------------------------------------------------------

class CamposRegistro : public RotinasTabelas {
  protected:
    CamposRegistro() {
        origem->Execute("CREATE TABLE A (CODIGO TEXT(10), NOME TEXT(40), QTD LONG, PRECO DOUBLE)");
        origem->Execute("INSERT INTO A (CODIGO, NOME, QTD, PRECO) VALUES ('7', 'SABAO', 3, 2.5)");
        origem->Execute("INSERT INTO A (CODIGO, QTD, PRECO) VALUES ('8', 4, 1)");
        destino->Execute(
            "CREATE TABLE B (PRECO DOUBLE, QTD LONG DEFAULT 9, NOME TEXT(40), CODIGO TEXT(10), "
            "EXTRA LONG)");
        destino->Execute("CREATE TABLE C (NOME TEXT(40), CODIGO TEXT(10), QTD LONG DEFAULT 9)");
    }

    // Copies row `codigo` of A into a new row of `tabela` and saves it; the routine's answer.
    bool copiar(const std::string& codigo, const std::string& tabela, const std::string& naoCopiar,
                const std::string& zerar) {
        auto rsOrigem = origem->OpenRecordset("SELECT * FROM A WHERE CODIGO = '" + codigo + "'",
                                              motor::dbOpenSnapshot);
        auto rsDestino = destino->OpenRecordset(tabela, motor::dbOpenTable);
        rsDestino->AddNew();
        const bool ok =
            comum::Rotinas::CopiarCamposRegistro(*rsOrigem, *rsDestino, naoCopiar, zerar);
        rsDestino->Update();
        return ok;
    }
    std::string linha(const std::string& sql) {
        auto rs = destino->OpenRecordset(sql, motor::dbOpenSnapshot);
        std::string texto;
        for (int32_t i = 0; i < rs->Fields().Count(); ++i) {
            const base::Valor& v = rs->Fields(i).Value();
            texto += (i > 0 ? "|" : "") + (v.eNulo() ? std::string("<nulo>") : v.texto(kRegional));
        }
        return texto;
    }
};

TEST_F(CamposRegistro, OrigemMenorCopiaPeloNomeEZeraOCampoDeMesmoNome) {
    ASSERT_TRUE(copiar("7", "B", ",QTD,PRECO,", ",PRECO,"));
    // QTD keeps the new row's default; PRECO, at another position in B, is set to 0 while
    // CODIGO, at PRECO's position in B, is copied.
    EXPECT_EQ(linha("SELECT PRECO, QTD, NOME, CODIGO, EXTRA FROM B"), "0|9|SABAO|7|<nulo>");
}

TEST_F(CamposRegistro, OrigemMaiorCopiaPeloNome) {
    ASSERT_TRUE(copiar("7", "C", "", ""));
    EXPECT_EQ(linha("SELECT NOME, CODIGO, QTD FROM C"), "SABAO|7|3");
}

TEST_F(CamposRegistro, ListasNaoCopiarEZerar) {
    struct Caso {
        const char* naoCopiar;
        const char* zerar;
        const char* esperado;
    };
    for (const Caso& caso : {Caso{",QTD,", "", "SABAO|7|9"}, Caso{",QTD,", ",QTD,", "SABAO|7|0"},
                             Caso{",qtd,", ",qtd,", "SABAO|7|3"}, Caso{"QTD", "QTD", "SABAO|7|3"},
                             Caso{",NOME,QTD,", ",NOME,", "0|7|9"}}) {
        destino->Execute("DELETE FROM C");
        ASSERT_TRUE(copiar("7", "C", caso.naoCopiar, caso.zerar)) << caso.naoCopiar;
        EXPECT_EQ(linha("SELECT NOME, CODIGO, QTD FROM C"), caso.esperado) << caso.naoCopiar;
    }
}

TEST_F(CamposRegistro, NuloECopiado) {
    ASSERT_TRUE(copiar("8", "C", "", ""));
    EXPECT_EQ(linha("SELECT NOME, CODIGO, QTD FROM C"), "<nulo>|8|4");
}

TEST_F(CamposRegistro, DestinoForaDeEdicaoDaFalso) {
    auto rsOrigem = origem->OpenRecordset("SELECT * FROM A", motor::dbOpenSnapshot);
    destino->Execute("INSERT INTO C (NOME, CODIGO) VALUES ('X', '1')");
    auto rsDestino = destino->OpenRecordset("C", motor::dbOpenTable);
    EXPECT_FALSE(comum::Rotinas::CopiarCamposRegistro(*rsOrigem, *rsDestino, "", ""));
    EXPECT_EQ(linha("SELECT NOME, CODIGO, QTD FROM C"), "X|1|9");
}

}  // namespace
