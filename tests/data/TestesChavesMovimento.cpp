// Counter keys of the movement tables: the temporary key, the swap after an insert on a real
// database file, its attempts half a second apart on the controlled clock, and its texts on
// SQL Server.
#include <gtest/gtest.h>

#include "base/Datas.h"
#include "data/BaseOperacoes.h"

namespace testes_dados {
namespace {

using Camada = dados::Camada_BaseDados;

constexpr const char* kTemporaria = "-5070999";

// One movement table as the tests see it.
struct ParTeste {
    const char* nome;
    const char* tabela;
    const char* contador;
    const char* chave;
    const char* data;
    std::string (Camada::*buscar)();
    void (Camada::*trocar)();
    std::string Camada::*campo;
    const char* consulta;  // what the swap asks the server, the temporary key appended
};

const ParTeste kPares[] = {
    {"Fluxo", "TABELA_FLUXO", "CODIGO", "CODIGO_FLUXO", "DATA_INCLUSAO",
     &Camada::Editar_Buscar_CodigoFluxo, &Camada::Editar_Trocar_CodigoFluxo,
     &Camada::CodigoFluxoTemp, "SELECT CODIGO FROM TABELA_FLUXO WHERE CODIGO_FLUXO = "},
    {"Mov", "TABELA_MOV", "CONTADOR", "CODIGO_CONTADOR", "DATA_INCLUSAO",
     &Camada::Editar_Buscar_CodigoMov, &Camada::Editar_Trocar_CodigoMov, &Camada::CodigoMovTemp,
     "SELECT CONTADOR FROM TABELA_MOV WHERE CODIGO_CONTADOR = "},
    {"MovBancaria", "TABELA_MOV_BANCARIA", "CODIGO", "CODIGO_MOV_BANCARIA", "DATA_INCLUSAO",
     &Camada::Editar_Buscar_CodigoMovBancaria, &Camada::Editar_Trocar_CodigoMovBancaria,
     &Camada::CodigoMovBancariaTemp,
     "SELECT CODIGO FROM TABELA_MOV_BANCARIA WHERE CODIGO_MOV_BANCARIA = "},
    {"Cheque", "TABELA_CHEQUE", "CONTADOR", "CODIGO", "DATA_INCLUSAO",
     &Camada::Editar_Buscar_CodigoCheque, &Camada::Editar_Trocar_CodigoCheque,
     &Camada::CodigoChequeTemp, "SELECT CONTADOR FROM TABELA_CHEQUE WHERE CODIGO = "},
    {"Credito", "TABELA_CREDITOS", "CODIGO", "CODIGO_CONTADOR", "DATA_ATUALIZADO",
     &Camada::Editar_Buscar_CodigoCredito, &Camada::Editar_Trocar_CodigoCredito,
     &Camada::CodigoCreditoTemp, "SELECT CODIGO FROM TABELA_CREDITOS WHERE CODIGO_CONTADOR = "},
    {"Senha", "TABELA_USO_SENHA", "CONTADOR", "CODIGO_CONTADOR", "DATA_INCLUSAO",
     &Camada::Editar_Buscar_CodigoSenha, &Camada::Editar_Trocar_CodigoSenha,
     &Camada::CodigoSenhaTemp, "SELECT CONTADOR FROM TABELA_USO_SENHA WHERE CODIGO_CONTADOR = "},
    {"Cupom", "TABELA_USO_CUPONS", "CONTADOR", "CODIGO_CONTADOR", "DATA_ATUALIZADO",
     &Camada::Editar_Buscar_CodigoCupom, &Camada::Editar_Trocar_CodigoCupom,
     &Camada::CodigoCupomTemp, "SELECT CONTADOR FROM TABELA_USO_CUPONS WHERE CODIGO_CONTADOR = "},
};

void PrintTo(const ParTeste& p, std::ostream* os) {
    *os << p.tabela;
}

class ChavesMovimento : public BaseOperacoes {
  protected:
    ChavesMovimento() {
        // Random digit 5 at 10:07:09.
        sistema.definirValoresRnd({0.0045f});
        sistema.definirAgora(
            base::DataSerial{base::DateSerial(2026, 12, 18) + base::TimeSerial(10, 7, 9)});
        // Every reading of the clock moves it on, so that a pause ends after two readings.
        sistema.definirAvancoPorLeitura(0.25);
    }
    // TABELA_MOV with a counter that the test writes itself.
    void criarMovComContadorLivre() {
        executar(
            {"CREATE TABLE TABELA_MOV (CONTADOR LONG, CODIGO_CONTADOR LONG, "
             "DATA_INCLUSAO DATETIME, HISTORICO TEXT(30))"});
    }
    // Inserts a movement row through the layer, as a user of the layer does.
    void inserirMov(const std::string& contador, const std::string& chave,
                    bool vRotinaQueChamaTemTratamentoErro = true, bool vCopiandoRegistro = false) {
        camada().EDITAR_CampoValor("CONTADOR", base::Valor(contador), 1);
        camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor(chave), 1);
        camada().EDITAR_Executar_INSERT("TABELA_MOV", vRotinaQueChamaTemTratamentoErro,
                                        vCopiandoRegistro);
    }
    std::string chaveDoContador(const std::string& contador) {
        return valor("SELECT CODIGO_CONTADOR FROM TABELA_MOV WHERE CONTADOR = " + contador,
                     "CODIGO_CONTADOR");
    }
};

// ---- the temporary key --------------------------------------------------------------------

struct CasoTemporaria {
    float rnd;
    int minuto, segundo;
    const char* chave;
};

TEST_F(ChavesMovimento, ChaveTemporaria) {
    const CasoTemporaria casos[] = {
        {0.0045f, 7, 9, "-5070999"},       // 005, 07, 09: the two leading zeros vanish
        {0.0f, 0, 0, "-1000099"},          // the least random part, 0010000
        {0.99999f, 59, 59, "-987595999"},  // the greatest: still a 32-bit number
        {0.5f, 30, 0, "-494300099"},
    };
    for (const CasoTemporaria& c : casos) {
        sistema.definirValoresRnd({c.rnd});
        sistema.definirAgora(base::DataSerial{base::DateSerial(2026, 12, 18) +
                                              base::TimeSerial(23, c.minuto, c.segundo)});
        camada().MinhaMaquina = "99";
        EXPECT_EQ(camada().Editar_Buscar_CodigoMov(), c.chave);
        EXPECT_EQ(camada().CodigoMovTemp, c.chave);
    }
}

TEST_F(ChavesMovimento, CadaParGuardaSuaChaveNoSeuCampo) {
    abrirBanco(Config::Local);
    for (const ParTeste& p : kPares) {
        sistema.definirValoresRnd({0.0045f});
        for (const ParTeste& outro : kPares) camada().*outro.campo = "antes";
        EXPECT_EQ((camada().*p.buscar)(), kTemporaria) << p.nome;
        for (const ParTeste& outro : kPares) {
            EXPECT_EQ(camada().*outro.campo,
                      std::string(outro.nome) == p.nome ? kTemporaria : "antes")
                << p.nome;
        }
    }
}

// ---- the swap after an insert, table by table ----------------------------------------------

class TrocaPorTabela : public ChavesMovimento, public testing::WithParamInterface<ParTeste> {};

TEST_P(TrocaPorTabela, InsertComChaveTemporariaRecebeAChaveFinal) {
    const ParTeste& p = GetParam();
    abrirBanco(Config::Local);  // business unit 3
    executar({std::string("CREATE TABLE ") + p.tabela + " (" + p.contador + " COUNTER, " + p.chave +
                  " LONG, " + p.data + " DATETIME, HISTORICO TEXT(30))",
              std::string("INSERT INTO ") + p.tabela + " (" + p.chave + ", HISTORICO) VALUES " +
                  "(7, 'anterior')"});
    const std::string temporaria = (camada().*p.buscar)();
    camada().EDITAR_CampoValor(p.chave, base::Valor(temporaria), 1);
    camada().EDITAR_CampoValor("HISTORICO", base::Valor("novo"), 0);
    camada().EDITAR_Executar_INSERT(p.tabela, true, false);

    const std::string linha = std::string(" FROM ") + p.tabela + " WHERE HISTORICO = 'novo'";
    EXPECT_EQ(valor(std::string("SELECT ") + p.chave + linha, p.chave), "300000002");
    EXPECT_EQ(valor(std::string("SELECT ") + p.data + linha, p.data), "18/12/2026");
    EXPECT_EQ(camada().*p.campo, "300000002");
    // The row before is untouched, and so are the other pairs' fields.
    EXPECT_EQ(valor(std::string("SELECT ") + p.chave + " FROM " + p.tabela +
                        " WHERE HISTORICO = 'anterior'",
                    p.chave),
              "7");
    for (const ParTeste& outro : kPares) {
        if (std::string(outro.nome) != p.nome) {
            EXPECT_EQ(camada().*outro.campo, "") << outro.nome;
        }
    }
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    EXPECT_EQ(camada().RegistrosAfetados, 1);
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(sistema.vezesProcessarEventos(), 0) << "found at the first attempt";
}

TEST_P(TrocaPorTabela, SqlServerPerguntaAoServidorPelaPassagem) {
    const ParTeste& p = GetParam();
    abrirBanco(Config::Vinculada);
    camada().*p.campo = kTemporaria;
    EXPECT_THROW((camada().*p.trocar)(), os::ProgramaEncerrado);
    EXPECT_EQ(sqlDaDefinicao("AlterarCClassTribConsultaPadrao"),
              std::string(" SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ "
                          "UNCOMMITTED\r\n") +
                  p.consulta + kTemporaria);
    EXPECT_EQ(camada().BancoDados->QueryDefs()("AlterarCClassTribConsultaPadrao").ODBCTimeout(),
              270);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.CONSULTA_Carregar)"),
              std::string::npos);
    EXPECT_EQ(camada().*p.campo, kTemporaria);
}

INSTANTIATE_TEST_SUITE_P(Tabelas, TrocaPorTabela, testing::ValuesIn(kPares),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---- the final key ---------------------------------------------------------------------

struct CasoChaveFinal {
    int16_t unidade;
    const char* contador;
    const char* chave;  // nullptr: outside 32 bits
};

TEST_F(ChavesMovimento, ChaveFinalDaUnidadeEDoContador) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    const CasoChaveFinal casos[] = {
        {1, "45", "100000045"},          // 01 00000045: the leading zero goes
        {12, "45", "1200000045"},        //
        {1, "123456789", "1123456789"},  // nine digits stay whole
        {21, "47483647", "2147483647"},  // the greatest key there is
        {21, "47483648", nullptr},      {22, "1", nullptr},
    };
    for (const CasoChaveFinal& c : casos) {
        SCOPED_TRACE(std::to_string(c.unidade) + " " + c.contador);
        camada().MinhaUN = c.unidade;
        camada().CodigoMovTemp = kTemporaria;
        if (c.chave != nullptr) {
            inserirMov(c.contador, kTemporaria);
            EXPECT_EQ(camada().CodigoMovTemp, c.chave);
            EXPECT_EQ(chaveDoContador(c.contador), c.chave);
        } else {
            try {
                inserirMov(c.contador, kTemporaria);
                FAIL() << "esperava estouro";
            } catch (const base::Erro& e) {
                EXPECT_EQ(e.numero(), base::erros::Overflow);
            }
            EXPECT_EQ(camada().CodigoMovTemp, kTemporaria);
            EXPECT_EQ(chaveDoContador(c.contador), kTemporaria);
        }
        EXPECT_TRUE(camada().EditarCampoValor.empty());
        executar({"DELETE FROM TABELA_MOV"});
    }
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(ChavesMovimento, DuasLinhasComAMesmaChaveTemporariaNaoFicamComAMesmaChaveFinal) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    executar({std::string("INSERT INTO TABELA_MOV (CONTADOR, CODIGO_CONTADOR) VALUES (45, ") +
              kTemporaria + ")"});
    camada().CodigoMovTemp = kTemporaria;
    inserirMov("46", kTemporaria);
    EXPECT_EQ(chaveDoContador("45"), "300000045");
    EXPECT_EQ(chaveDoContador("46"), kTemporaria) << "the other row waits for its own swap";
    EXPECT_EQ(camada().CodigoMovTemp, "300000045");

    camada().CodigoMovTemp = kTemporaria;
    camada().Editar_Trocar_CodigoMov();
    EXPECT_EQ(chaveDoContador("46"), "300000046");
    EXPECT_EQ(camada().CodigoMovTemp, "300000046");
}

// ---- rows that do not show up ------------------------------------------------------------

TEST_F(ChavesMovimento, LinhaQueNaoApareceDezTentativasSemMensagem) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    struct Caso {
        const char* nome;
        const char* contador;
        const char* chave;
    };
    for (const Caso& c : {Caso{"outra chave", "45", "5"}, Caso{"contador zero", "0", kTemporaria},
                          Caso{"contador negativo", "-2", kTemporaria}}) {
        SCOPED_TRACE(c.nome);
        const int eventos = sistema.vezesProcessarEventos();
        const double relogio = sistema.segundosMonotonicos();
        camada().CodigoMovTemp = kTemporaria;
        inserirMov(c.contador, c.chave);
        EXPECT_EQ(sistema.vezesProcessarEventos() - eventos, 9) << "nine pauses between ten";
        // Three readings of the clock per pause; the reading above took one.
        EXPECT_DOUBLE_EQ(sistema.segundosMonotonicos() - relogio, 0.25 + 9 * 3 * 0.25);
        EXPECT_EQ(camada().CodigoMovTemp, kTemporaria);
        EXPECT_EQ(chaveDoContador(c.contador), c.chave);
        EXPECT_EQ(valor("SELECT DATA_INCLUSAO FROM TABELA_MOV WHERE CONTADOR = " +
                            std::string(c.contador),
                        "DATA_INCLUSAO"),
                  "<nulo>");
        EXPECT_TRUE(caixa.mostradas().empty());
        EXPECT_EQ(camada().ErroNumero, 0);
    }
}

TEST_F(ChavesMovimento, LinhaQueApareceDuranteUmaPausa) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    int pausas = 0;
    // Another user of the layer gives the row its temporary key while the swap waits.
    sistema.definirProcessadorEventos([&] {
        if (++pausas == 3) {
            executar({std::string("UPDATE TABELA_MOV SET CODIGO_CONTADOR = ") + kTemporaria});
        }
    });
    camada().CodigoMovTemp = kTemporaria;
    inserirMov("45", "5");
    EXPECT_EQ(pausas, 3);
    EXPECT_EQ(chaveDoContador("45"), "300000045");
    EXPECT_EQ(camada().CodigoMovTemp, "300000045");
    sistema.definirProcessadorEventos(nullptr);
}

TEST_F(ChavesMovimento, UpdateQueFalhaERelatadoEAChaveFinalFicaNoCampo) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    executar({"CREATE UNIQUE INDEX IX_CHAVE ON TABELA_MOV (CODIGO_CONTADOR)",
              "INSERT INTO TABELA_MOV (CONTADOR, CODIGO_CONTADOR) VALUES (99, 300000045)"});
    camada().CodigoMovTemp = kTemporaria;
    inserirMov("45", kTemporaria);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto.rfind("Ocorreu o erro 3022 ", 0), 0u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.COMANDO_Executar)"),
              std::string::npos);
    EXPECT_EQ(camada().ErroNumero, 3022);
    EXPECT_EQ(chaveDoContador("45"), kTemporaria);
    EXPECT_EQ(camada().CodigoMovTemp, "300000045");
    EXPECT_TRUE(camada().EditarCampoValor.empty());
}

TEST_F(ChavesMovimento, ContadorNuloChegaAoChamadorDoInsert) {
    abrirBanco(Config::Local);
    criarMovComContadorLivre();
    camada().CodigoMovTemp = kTemporaria;
    camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor(kTemporaria), 1);
    try {
        camada().EDITAR_Executar_INSERT("TABELA_MOV");
        FAIL() << "esperava uso inválido de nulo";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), base::erros::UsoInvalidoDeNulo);
    }
    EXPECT_EQ(valor("SELECT CODIGO_CONTADOR FROM TABELA_MOV", "CODIGO_CONTADOR"), kTemporaria);
    EXPECT_EQ(camada().CodigoMovTemp, kTemporaria);
}

TEST_F(ChavesMovimento, ConsultaQueFalhaERelatadaEOErroChegaAoChamador) {
    abrirBanco(Config::Local);  // no TABELA_MOV in the file
    camada().CodigoMovTemp = kTemporaria;
    camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor(kTemporaria), 1);
    try {
        camada().EDITAR_Executar_INSERT("TABELA_MOV", false);
        FAIL() << "esperava 91";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 91);
    }
    // The INSERT's failure and the query's, each reported by the layer.
    ASSERT_EQ(caixa.mostradas().size(), 2u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.COMANDO_Executar)"),
              std::string::npos);
    EXPECT_NE(caixa.mostradas()[1].texto.find("(Camada_BaseDados.CONSULTA_Carregar)"),
              std::string::npos);
    EXPECT_NE(camada().ErroNumero, 0);
    EXPECT_EQ(sistema.vezesProcessarEventos(), 0);
}

TEST_F(ChavesMovimento, SemBaseATrocaNadaFaz) {
    camada().CodigoMovTemp = kTemporaria;
    camada().Editar_Trocar_CodigoMov();
    camada().EDITAR_CampoValor("CODIGO_CONTADOR", base::Valor(kTemporaria), 1);
    camada().EDITAR_Executar_INSERT("TABELA_MOV", false);
    EXPECT_EQ(camada().CodigoMovTemp, kTemporaria);
    EXPECT_TRUE(camada().EditarCampoValor.empty());
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(sistema.vezesProcessarEventos(), 0);
}

}  // namespace
}  // namespace testes_dados
