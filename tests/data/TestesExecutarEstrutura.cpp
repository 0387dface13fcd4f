// The schema-change run on real database files: each change applied through the engine, the
// same changes run again (the engine's own numbers for "already in place" let pass), the stop
// on an error with the queues kept, IgnorarErro, the primary-index repair, a composing failure,
// a database locked by another connection; on SQL Server the pass-through statements and the
// server that does not answer.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/BaseTeste.h"
#include "data/schema/InstrucoesEstrutura.h"
#include "platform/os/Apoio.h"

namespace testes_dados {
namespace {

constexpr const char* kRotina = "(Camada_BaseDados.ESTRUTURA_Executar)";

class Execucao : public BaseTeste {
  public:
    dados::Camada_BaseDados& c() { return camada(); }
    std::string valor(const std::string& sql) {
        auto rs = c().BancoDados->OpenRecordset(sql, motor::dbOpenSnapshot);
        return rs->Eof() ? "<nenhuma>" : rs->Fields(0).Value().texto(sistema.regional());
    }
    bool filasVazias() {
        return c().EstruturaTabela.empty() && c().EstruturaCampo.empty() &&
               c().EstruturaIndice.empty();
    }
};

TEST_F(Execucao, SemBaseAsFilasFicam) {
    c().Est_Tabela_Criar("T", "A LONG");
    c().Est_Campo_Criar("T", "B LONG");
    c().ErroNumero = 9;
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().EstruturaTabela.size(), 1u);
    EXPECT_EQ(c().EstruturaCampo.size(), 1u);
    EXPECT_FALSE(c().EstruturaTabela[0].Criado);
    EXPECT_EQ(c().ErroNumero, 9);
}

TEST_F(Execucao, FilasVaziasNoAccessNadaFazEDeixaOsErrosLimpos) {
    abrirBanco(Config::Local);
    c().ErroNumero = 3022;
    c().ErroDescricao = "antiga";
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_TRUE(c().ErroDescricao.empty());
    EXPECT_TRUE(caixa.mostradas().empty());
}

// One change per row: queued, run, checked; then queued and run again, which must pass without
// a report (the engine raises the number the run lets pass for that step).
struct CasoMudanca {
    const char* nome;
    std::function<void(dados::Camada_BaseDados&)> enfileirar;
    std::function<void(Execucao&)> conferir;
};

void PrintTo(const CasoMudanca& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class MudancaRepetida : public Execucao, public testing::WithParamInterface<CasoMudanca> {};

TEST_P(MudancaRepetida, AplicaEDepoisPassaSemRelato) {
    abrirBanco(Config::Local);
    for (int vez = 1; vez <= 2; ++vez) {
        GetParam().enfileirar(c());
        c().ESTRUTURA_Executar();
        EXPECT_EQ(c().ErroNumero, 0) << "vez " << vez << ": " << c().ErroDescricao;
        EXPECT_TRUE(caixa.mostradas().empty()) << "vez " << vez;
        EXPECT_TRUE(filasVazias());
        GetParam().conferir(*this);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Access, MudancaRepetida,
    testing::Values(
        CasoMudanca{"CriarTabela",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Tabela_Criar("PRODUTOS", "NOME TEXT(40), VALOR CURRENCY, ID COUNTER");
                    },
                    [](Execucao& t) {
                        EXPECT_EQ(t.c().Tamanho_Campo("PRODUTOS", "NOME"), 40);
                        EXPECT_EQ(t.c().Tipo_Campo_Tabela("PRODUTOS", "VALOR"),
                                  static_cast<int16_t>(motor::TipoCampo::Moeda));
                    }},
        CasoMudanca{"ApagarTabela",
                    [](dados::Camada_BaseDados& c) { c.Est_Tabela_Deletar("TABELA_CONFIG"); },
                    [](Execucao& t) { EXPECT_FALSE(t.c().Existe_Tabela("TABELA_CONFIG")); }},
        CasoMudanca{"RenomearTabela",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Tabela_AlterarNome("TABELA_CONFIG", "TABELA_CFG");
                    },
                    [](Execucao& t) {
                        EXPECT_FALSE(t.c().Existe_Tabela("TABELA_CONFIG"));
                        EXPECT_TRUE(t.c().Existe_Campo("TABELA_CFG", "VERSAO"));
                    }},
        CasoMudanca{
            "CriarCampo",
            [](dados::Camada_BaseDados& c) { c.Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE"); },
            [](Execucao& t) {
                EXPECT_EQ(t.c().Tipo_Campo_Tabela("TABELA_PRO", "PRECO"),
                          static_cast<int16_t>(motor::TipoCampo::Duplo));
            }},
        CasoMudanca{
            "ApagarCampo",
            [](dados::Camada_BaseDados& c) {
                c.Est_Campo_Deletar("TABELA_PRO", "DATA_ATUALIZADO");
            },
            [](Execucao& t) { EXPECT_FALSE(t.c().Existe_Campo("TABELA_PRO", "DATA_ATUALIZADO")); }},
        CasoMudanca{"RenomearCampo",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Campo_AlterarNome("TABELA_PRO", "DESCRICAO", "NOME");
                    },
                    [](Execucao& t) {
                        EXPECT_FALSE(t.c().Existe_Campo("TABELA_PRO", "DESCRICAO"));
                        EXPECT_EQ(t.valor("SELECT NOME FROM TABELA_PRO WHERE CODIGO = '1'"),
                                  "MANTEIGA");
                    }},
        CasoMudanca{"ValorPadrao",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Campo_AlterarValorPadrao("TABELA_PRO", "CCLASSTRIB", "000001", true);
                    },
                    [](Execucao& t) {
                        EXPECT_EQ(t.c()
                                      .BancoDados->TableDefs()("TABELA_PRO")
                                      .Fields()("CCLASSTRIB")
                                      .DefaultValue(),
                                  "000001");
                    }},
        CasoMudanca{"Tamanho",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Campo_AlterarTamanho("TABELA_PRO", "DESCRICAO", 60);
                    },
                    [](Execucao& t) {
                        EXPECT_EQ(t.c().Tamanho_Campo("TABELA_PRO", "DESCRICAO"), 60);
                        EXPECT_EQ(t.valor("SELECT DESCRICAO FROM TABELA_PRO WHERE CODIGO = '2'"),
                                  "MANTEIGA SEM SAL");
                    }},
        CasoMudanca{
            "CriarIndice",
            [](dados::Camada_BaseDados& c) {
                c.Est_Indice_Criar("TABELA_PRO", "CCLASSTRIB", "IX_CLASSE");
            },
            [](Execucao& t) { EXPECT_TRUE(t.c().Existe_Indice("TABELA_PRO", "IX_CLASSE")); }},
        CasoMudanca{"CriarIndicePrimarioEmTabelaComPrimario",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Indice_Criar("TABELA_PRO", "NCM, CODIGO", "PK_NOVO", true, true);
                    },
                    [](Execucao& t) {
                        EXPECT_FALSE(t.c().Existe_Indice("TABELA_PRO", "PK"));
                        EXPECT_TRUE(t.c().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "PK_NOVO"));
                    }},
        CasoMudanca{
            "ApagarIndice",
            [](dados::Camada_BaseDados& c) { c.Est_Indice_Deletar("TABELA_PRO", "IX_NCM_DESC"); },
            [](Execucao& t) { EXPECT_FALSE(t.c().Existe_Indice("TABELA_PRO", "IX_NCM_DESC")); }},
        CasoMudanca{"RenomearIndice",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Indice_AlterarNome("TABELA_PRO", "IX_NCM_DESC", "IX_NCM");
                    },
                    [](Execucao& t) {
                        EXPECT_FALSE(t.c().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
                        EXPECT_TRUE(t.c().Existe_Indice("TABELA_PRO", "IX_NCM"));
                    }}),
    [](const testing::TestParamInfo<CasoMudanca>& info) { return std::string(info.param.nome); });

// A change already in place, one per tolerated number: the engine, given the change's action
// directly, raises that number; the run lets it pass.
struct CasoNoLugar {
    const char* nome;
    dados::FilaEstrutura fila;
    std::function<void(dados::Camada_BaseDados&)> enfileirar;
    int32_t numero;
};

void PrintTo(const CasoNoLugar& caso, std::ostream* saida) {
    *saida << caso.nome << " (fila " << static_cast<int>(caso.fila) << ", erro " << caso.numero
           << ")";
}

class NoLugar : public Execucao, public testing::WithParamInterface<CasoNoLugar> {
  protected:
    // The error the engine raises for the queued entry's action, 0 when there is none.
    int32_t erroDoMotor(const dados::Camada_BaseDados_Estrutura& e, dados::PassoEstrutura passo) {
        using Tipo = dados::AcaoEstrutura::Tipo;
        const auto acoes = dados::AcoesEstrutura(passo, e, {0, sistema.regional()});
        EXPECT_EQ(acoes.size(), 1u);
        motor::Database& db = *c().BancoDados;
        try {
            const dados::AcaoEstrutura& a = acoes.at(0);
            if (a.tipo == Tipo::Instrucao) db.Execute(a.texto, motor::dbFailOnError);
            if (a.tipo == Tipo::RenomearTabela) db.TableDefs()(e.Tabela).Name(a.texto);
            if (a.tipo == Tipo::RenomearCampo)
                db.TableDefs()(e.Tabela).Fields()(e.Campo).Name(a.texto);
            if (a.tipo == Tipo::RenomearIndice) {
                db.TableDefs()(e.Tabela).Indexes()(e.Indice).Name(a.texto);
            }
        } catch (const base::Erro& erro) {
            return erro.numero();
        }
        return 0;
    }
};

TEST_P(NoLugar, NumeroDoMotorEToleradoPelaRodada) {
    abrirBanco(Config::Local);
    const CasoNoLugar& caso = GetParam();
    caso.enfileirar(c());
    std::vector<dados::Camada_BaseDados_Estrutura>& fila =
        caso.fila == dados::FilaEstrutura::Tabela
            ? c().EstruturaTabela
            : (caso.fila == dados::FilaEstrutura::Campo ? c().EstruturaCampo : c().EstruturaIndice);
    ASSERT_EQ(fila.size(), 1u);
    const auto passo = dados::PassoDaEntrada(caso.fila, fila[0].TipoOperacao);
    ASSERT_TRUE(passo);
    EXPECT_EQ(erroDoMotor(fila[0], *passo), caso.numero);
    EXPECT_TRUE(dados::ErroToleradoEstrutura(*passo, 0, caso.numero));

    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0) << c().ErroDescricao;
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_TRUE(filasVazias());
}

using F = dados::FilaEstrutura;
using C = dados::Camada_BaseDados;

INSTANTIATE_TEST_SUITE_P(
    Access, NoLugar,
    testing::Values(
        CasoNoLugar{"TabelaJaExiste", F::Tabela,
                    [](C& c) { c.Est_Tabela_Criar("tabela_pro", "A LONG"); }, 3010},
        CasoNoLugar{"TabelaJaApagada", F::Tabela,
                    [](C& c) { c.Est_Tabela_Deletar("TABELA_NAO_HA"); }, 3376},
        CasoNoLugar{"NovoNomeDeTabelaEmUso", F::Tabela,
                    [](C& c) { c.Est_Tabela_AlterarNome("TABELA_PRO", "TABELA_CONFIG"); }, 3010},
        CasoNoLugar{"TabelaJaRenomeada", F::Tabela,
                    [](C& c) { c.Est_Tabela_AlterarNome("TABELA_NAO_HA", "TABELA_X"); }, 3265},
        CasoNoLugar{"CampoJaExiste", F::Campo,
                    [](C& c) { c.Est_Campo_Criar("TABELA_PRO", "ncm TEXT(8)"); }, 3380},
        CasoNoLugar{"CampoJaApagado", F::Campo,
                    [](C& c) { c.Est_Campo_Deletar("TABELA_PRO", "NAO_HA"); }, 3381},
        CasoNoLugar{"CampoDeTabelaJaApagada", F::Campo,
                    [](C& c) { c.Est_Campo_Deletar("TABELA_NAO_HA", "NCM"); }, 3371},
        CasoNoLugar{"NovoNomeDeCampoEmUso", F::Campo,
                    [](C& c) { c.Est_Campo_AlterarNome("TABELA_PRO", "NCM", "DESCRICAO"); }, 3191},
        CasoNoLugar{"CampoJaRenomeado", F::Campo,
                    [](C& c) { c.Est_Campo_AlterarNome("TABELA_PRO", "NAO_HA", "X"); }, 3265},
        CasoNoLugar{"IndiceJaExiste", F::Indice,
                    [](C& c) { c.Est_Indice_Criar("TABELA_PRO", "NCM", "ix_ncm_desc"); }, 3375},
        CasoNoLugar{
            "PrimarioJaExiste", F::Indice,
            [](C& c) { c.Est_Indice_Criar("TABELA_PRO", "NCM, CODIGO", "PK2", false, true); },
            3283},
        CasoNoLugar{"IndiceJaApagado", F::Indice,
                    [](C& c) { c.Est_Indice_Deletar("TABELA_PRO", "NAO_HA"); }, 3372},
        CasoNoLugar{"IndiceDeTabelaJaApagada", F::Indice,
                    [](C& c) { c.Est_Indice_Deletar("TABELA_NAO_HA", "PK"); }, 3371},
        CasoNoLugar{"NovoNomeDeIndiceEmUso", F::Indice,
                    [](C& c) { c.Est_Indice_AlterarNome("TABELA_PRO", "PK", "IX_NCM_DESC"); },
                    3284},
        CasoNoLugar{"IndiceJaRenomeado", F::Indice,
                    [](C& c) { c.Est_Indice_AlterarNome("TABELA_PRO", "NAO_HA", "X"); }, 3265}),
    [](const testing::TestParamInfo<CasoNoLugar>& info) { return std::string(info.param.nome); });

TEST_F(Execucao, ValorPadraoPreencheOsNulos) {
    abrirBanco(Config::Local);
    c().Est_Campo_AlterarValorPadrao("TABELA_PRO", "CCLASSTRIB", "D'X", true);
    c().Est_Campo_Criar("TABELA_PRO", "QTD LONG");
    c().Est_Campo_AlterarValorPadrao("TABELA_PRO", "QTD", "7");
    c().BancoDados->Execute("UPDATE TABELA_PRO SET CCLASSTRIB = NULL WHERE CODIGO = '3'");
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '3'"), "D'X");
    c().BancoDados->Execute("INSERT INTO TABELA_PRO (CODIGO) VALUES ('5')");
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '5'"), "D'X");

    c().Est_Campo_AlterarValorPadrao("TABELA_PRO", "CCLASSTRIB", "999999", true);
    c().BancoDados->Execute("UPDATE TABELA_PRO SET CCLASSTRIB = NULL WHERE CODIGO = '3'");
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '3'"), "999999");
    EXPECT_EQ(valor("SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '2'"), "200003");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_PRO WHERE QTD = 7"), "4");
    c().BancoDados->Execute("INSERT INTO TABELA_PRO (CODIGO) VALUES ('4')");
    EXPECT_EQ(valor("SELECT QTD FROM TABELA_PRO WHERE CODIGO = '4'"), "7");
}

// A new primary index that cannot be built (NCM repeats) leaves the old primary index in
// place: the table never ends without its primary key; the failure reaches the run.
TEST_F(Execucao, IndicePrimarioNovoQueFalhaDeixaOAntigo) {
    abrirBanco(Config::Local);
    c().Est_Indice_Criar("TABELA_PRO", "NCM", "PK_NCM", true, true);
    c().ESTRUTURA_Executar(false);
    EXPECT_EQ(c().ErroNumero, motor::erro::ChaveDuplicada);
    EXPECT_TRUE(c().Existe_Indice_PrimarioExclusivo("TABELA_PRO", "PK"));
    EXPECT_FALSE(c().Existe_Indice("TABELA_PRO", "PK_NCM"));
    EXPECT_EQ(::teste::numeroDoErro([&] {
                  c().BancoDados->Execute("INSERT INTO TABELA_PRO (CODIGO) VALUES ('1')",
                                          motor::dbFailOnError);
              }),
              motor::erro::ChaveDuplicada);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM TABELA_PRO"), "3");
}

TEST_F(Execucao, ErroNaoToleradoParaARodadaEGuardaAsFilas) {
    abrirBanco(Config::Local);
    c().Est_Tabela_Criar("PRODUTOS", "NOME TEXT(40)");
    c().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    c().Est_Campo_Criar("TABELA_NAO_HA", "PRECO DOUBLE");
    c().Est_Campo_Criar("TABELA_PRO", "QTD LONG");
    c().Est_Indice_Criar("TABELA_PRO", "PRECO", "IX_PRECO");
    c().ESTRUTURA_Executar();

    EXPECT_EQ(c().ErroNumero, motor::erro::TabelaOuRestricaoNaoExiste);
    EXPECT_TRUE(c().EstruturaTabela.empty());
    ASSERT_EQ(c().EstruturaCampo.size(), 3u);
    EXPECT_TRUE(c().EstruturaCampo[0].Criado);
    EXPECT_FALSE(c().EstruturaCampo[1].Criado);
    EXPECT_FALSE(c().EstruturaCampo[2].Criado);
    EXPECT_EQ(c().EstruturaIndice.size(), 1u);
    EXPECT_TRUE(c().Est_Campo_Criado(0, "TABELA_PRO", "PRECO DOUBLE"));
    EXPECT_FALSE(c().Est_Campo_Criado(0, "TABELA_PRO", "QTD LONG"));
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "PRECO"));
    EXPECT_FALSE(c().Existe_Campo("TABELA_PRO", "QTD"));

    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m.icone, ui::Icone::Erro);
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro 3371 na ATUALIZAÇÃO da base de dados (Access). ", 0),
              0u);
    EXPECT_NE(m.texto.find("\r\n\r\nCriando Campo\r\n\tTabela: TABELA_NAO_HA\r\n\tCampo: PRECO "
                           "DOUBLE\r\n\r\nA movimentação não foi efetuada."),
              std::string::npos);
    EXPECT_NE(m.texto.find(kRotina), std::string::npos);
    EXPECT_EQ(c().ErroDescricao, m.texto);

    // The next run starts the stopped queue again from its first entry; the field made before
    // is let pass (3380).
    c().EstruturaCampo[1].Tabela = "PRODUTOS";
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_TRUE(filasVazias());
    EXPECT_TRUE(c().Existe_Campo("PRODUTOS", "PRECO"));
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "QTD"));
    EXPECT_TRUE(c().Existe_Indice("TABELA_PRO", "IX_PRECO"));
    EXPECT_FALSE(c().Est_Campo_Criado(0, "TABELA_PRO", "PRECO DOUBLE"));
}

TEST_F(Execucao, IgnorarErroPulaAAcaoEMarcaCriado) {
    abrirBanco(Config::Local);
    c().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    c().Est_Campo_Criar("TABELA_NAO_HA", "PRECO DOUBLE", true);
    c().Est_Campo_Criar("TABELA_PRO", "QTD LONG");
    c().Est_Indice_Criar("TABELA_PRO", "QTD", "IX_QTD");
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_TRUE(filasVazias());
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "QTD"));
    EXPECT_TRUE(c().Existe_Indice("TABELA_PRO", "IX_QTD"));
}

TEST_F(Execucao, SemMostrarErroGuardaORelato) {
    abrirBanco(Config::Local);
    c().Est_Tabela_AlterarNome("TABELA_PRO", "TABELA_CONFIG");  // 3010 is let pass for a rename
    c().Est_Campo_AlterarTamanho("TABELA_PRO", "NAO_HA", 10);   // 3265 is not, for a size
    c().Est_Indice_Deletar("TABELA_NAO_HA", "IX");
    c().ESTRUTURA_Executar(false);
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(c().ErroNumero, motor::erro::ItemNaoEncontrado);
    EXPECT_EQ(c().ErroDescricao.rfind("Ocorreu o erro 3265 na ATUALIZAÇÃO da base de dados", 0),
              0u);
    EXPECT_NE(c().ErroDescricao.find("Alterando Tamanho do Campo\r\n\tTabela: "
                                     "TABELA_PRO\r\n\tCampo: NAO_HA\r\n\tTamanho: (10)"),
              std::string::npos);
    EXPECT_NE(c().ErroDescricao.find(kRotina), std::string::npos);
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "NCM"));
    EXPECT_TRUE(c().EstruturaTabela.empty());
    EXPECT_EQ(c().EstruturaCampo.size(), 1u);
    EXPECT_EQ(c().EstruturaIndice.size(), 1u);
}

TEST_F(Execucao, TipoOperacaoNaoListadoEPuladoSemCriado) {
    abrirBanco(Config::Local);
    c().Est_Tabela_Criar("PRODUTOS", "A LONG");
    c().EstruturaTabela[0].TipoOperacao = 3;
    c().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    c().EstruturaCampo[0].TipoOperacao = 5;
    c().Est_Indice_Criar("TABELA_PRO", "NCM", "IX");
    c().EstruturaIndice[0].TipoOperacao = -1;
    c().Est_Indice_Criar("TABELA_NAO_HA", "NCM", "IX");  // stops the run on the index queue
    c().ESTRUTURA_Executar(false);
    EXPECT_EQ(c().ErroNumero, motor::erro::TabelaOuRestricaoNaoExiste);
    EXPECT_FALSE(c().Existe_Tabela("PRODUTOS"));
    EXPECT_FALSE(c().Existe_Campo("TABELA_PRO", "PRECO"));
    ASSERT_EQ(c().EstruturaIndice.size(), 2u);
    EXPECT_FALSE(c().EstruturaIndice[0].Criado);
    EXPECT_TRUE(c().EstruturaTabela.empty());
}

TEST_F(Execucao, TamanhoIlegivelEErroDoPassoENaoRodaOutraInstrucao) {
    abrirBanco(Config::Local);
    c().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    c().Est_Campo_AlterarTamanho("TABELA_PRO", "DESCRICAO", 60);
    c().EstruturaCampo[1].CampoDestino = "(sessenta)";
    c().ESTRUTURA_Executar(false);
    EXPECT_EQ(c().ErroNumero, base::erros::TiposIncompativeis);
    EXPECT_NE(c().ErroDescricao.find("Alterando Tamanho do Campo"), std::string::npos);
    EXPECT_FALSE(c().EstruturaCampo[1].Criado);

    // Let pass: the change has nothing to run, the field keeps its size, the run goes on.
    c().EstruturaCampo[1].IgnorarErro = true;
    c().Est_Campo_Criar("TABELA_PRO", "QTD LONG");
    c().ESTRUTURA_Executar(false);
    EXPECT_EQ(c().ErroNumero, 0);
    EXPECT_EQ(c().Tamanho_Campo("TABELA_PRO", "DESCRICAO"), 50);
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "QTD"));
}

// A schema change blocked by another connection is the desktop engine's 3211 (table in use) and
// a blocked data change its 3218, both busy numbers of the run: the run asks with its own box,
// and Repetir, answered until the other connection lets go, finishes the job.
class BaseOcupada : public Execucao, public testing::WithParamInterface<CasoMudanca> {};

TEST_P(BaseOcupada, PerguntaERepetirTermina) {
    motor.DefinirTempoEspera(50);  // before the opening, which takes it
    abrirBanco(Config::Local);
    sqlite3* outra = nullptr;
    ASSERT_EQ(sqlite3_open((pasta() + "/loja/Talvo.mdb").c_str(), &outra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    GetParam().enfileirar(c());
    for (int i = 0; i < 10000; ++i) caixa.responder(ui::Resposta::Repetir);
    std::thread soltar([outra] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(outra, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    c().ESTRUTURA_Executar();
    soltar.join();
    sqlite3_close(outra);

    EXPECT_EQ(c().ErroNumero, 0) << c().ErroDescricao;
    ASSERT_FALSE(caixa.mostradas().empty());
    for (const ui::Mensagem& m : caixa.mostradas()) {
        EXPECT_EQ(m.botoes, ui::Botoes::RepetirCancelar);
        EXPECT_EQ(m.texto.rfind("As modificações na base de dados não puderam ser efetuadas pois "
                                "a base de dados está ocupada!",
                                0),
                  0u)
            << m.texto;
    }
    EXPECT_TRUE(filasVazias());
    GetParam().conferir(*this);
}

INSTANTIATE_TEST_SUITE_P(
    Access, BaseOcupada,
    testing::Values(
        CasoMudanca{
            "CriarCampo",
            [](dados::Camada_BaseDados& c) { c.Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE"); },
            [](Execucao& t) { EXPECT_TRUE(t.c().Existe_Campo("TABELA_PRO", "PRECO")); }},
        CasoMudanca{
            "CriarIndice",
            [](dados::Camada_BaseDados& c) {
                c.Est_Indice_Criar("TABELA_PRO", "CCLASSTRIB", "IX_CLASSE");
            },
            [](Execucao& t) { EXPECT_TRUE(t.c().Existe_Indice("TABELA_PRO", "IX_CLASSE")); }},
        CasoMudanca{"ValorPadrao",
                    [](dados::Camada_BaseDados& c) {
                        c.Est_Campo_AlterarValorPadrao("TABELA_PRO", "CCLASSTRIB", "999999", true);
                    },
                    [](Execucao& t) {
                        EXPECT_EQ(t.valor("SELECT COUNT(*) FROM TABELA_PRO WHERE CCLASSTRIB = "
                                          "'999999'"),
                                  "0");
                    }}),
    [](const testing::TestParamInfo<CasoMudanca>& info) { return std::string(info.param.nome); });

// ---- SQL Server: every statement goes through COMANDO_Executar's pass-through path ----------

constexpr const char* kConsultaExecutar = "AlterarCClassTribConsultaExecutar";

TEST_F(Execucao, SqlServerEnviaAInstrucaoEOServidorQueNaoRespondeEncerra) {
    abrirBanco(Config::Vinculada);
    c().Est_Tabela_Criar("TABELA_NOVA", "NOME TEXT(40), VALOR CURRENCY, ID COUNTER");
    c().Est_Campo_Criar("TABELA_PRO", "PRECO DOUBLE");
    EXPECT_THROW(c().ESTRUTURA_Executar(), os::ProgramaEncerrado);

    const motor::QueryDef& q = c().BancoDados->QueryDefs()(kConsultaExecutar);
    EXPECT_EQ(q.SQL(),
              " SET NOCOUNT ON \r\nCREATE TABLE TABELA_NOVA(NOME NVARCHAR(40),VALOR MONEY,ID INT "
              "IDENTITY(1,1) NOT NULL)\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_EQ(q.ODBCTimeout(), 270);
    EXPECT_EQ(q.Connect(), kConexaoServidor);
    EXPECT_EQ(c().ErroNumero, motor::erro::ConexaoOdbcFalhou);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].titulo, "A T E N Ç Ã O");
    EXPECT_NE(caixa.mostradas()[0].texto.find("(SQL Server)."), std::string::npos);
    EXPECT_NE(caixa.mostradas()[0].texto.find("Criando Tabela\r\n\tTabela: TABELA_NOVA"),
              std::string::npos);
    EXPECT_FALSE(c().EstruturaTabela[0].Criado);
    EXPECT_EQ(c().EstruturaCampo.size(), 1u);
    EXPECT_FALSE(c().Existe_Tabela("TABELA_NOVA"));
}

// With every error let pass the run carries each statement to the server, makes no link for a
// table whose creation failed and changes nothing in the file by itself; the link refresh at
// the end then meets the server that does not answer.
TEST_F(Execucao, SqlServerComIgnorarErroChegaAosVinculos) {
    abrirBanco(Config::Vinculada);
    c().Est_Tabela_Criar("TABELA_NOVA", "ID COUNTER", true);
    c().Est_Tabela_AlterarNome("TABELA_PRO", "TABELA_PRODUTO", true);
    c().Est_Campo_AlterarNome("TABELA_PRO", "NCM", "NCM2", true);
    c().Est_Indice_AlterarNome("TABELA_PRO", "IX_NCM_DESC", "IX_NCM", true);
    c().Est_Campo_AlterarValorPadrao("TABELA_PRO", "NCM", "00000000", true, true);
    EXPECT_THROW(c().ESTRUTURA_Executar(), os::ProgramaEncerrado);

    EXPECT_EQ(c().BancoDados->QueryDefs()(kConsultaExecutar).SQL(),
              " SET NOCOUNT ON \r\nEXEC SP_RENAME 'TABELA_PRO.[IX_NCM_DESC]', 'IX_NCM', "
              "'INDEX'\r\n SELECT @@RowCount AS RegistroAfetados ");
    EXPECT_TRUE(c().EstruturaTabela.empty());
    EXPECT_TRUE(c().EstruturaCampo.empty());
    EXPECT_TRUE(c().EstruturaIndice.empty());
    EXPECT_FALSE(c().Existe_Tabela("TABELA_NOVA"));
    EXPECT_TRUE(c().Existe_Campo("TABELA_PRO", "NCM"));
    EXPECT_TRUE(c().Existe_Indice("TABELA_PRO", "IX_NCM_DESC"));
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("TABELA_CONFIG"), std::string::npos);
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.Est_Tabela_AtualizarVinculos)"),
              std::string::npos);
}

// A field definition that cannot be mapped is reported with its own number, not with the
// engine's list of an earlier failure.
TEST_F(Execucao, SqlServerFalhaDeComposicaoComONumeroProprio) {
    abrirBanco(Config::Vinculada);
    std::string sql = "DELETE FROM TABELA_PRO";
    EXPECT_THROW(c().COMANDO_Executar(sql), base::Erro);
    ASSERT_EQ(motor.Errors()(0).Number(), motor::erro::ConexaoOdbcFalhou);
    c().Est_Campo_Criar("TABELA_PRO", "NOME TEXT(x)");
    c().ESTRUTURA_Executar();
    EXPECT_EQ(c().ErroNumero, base::erros::TiposIncompativeis);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto.rfind(
                  "Ocorreu o erro 13 na ATUALIZAÇÃO da base de dados (SQL Server). ", 0),
              0u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("Criando Campo\r\n\tTabela: TABELA_PRO\r\n\tCampo: "
                                              "NOME TEXT(x)"),
              std::string::npos);
    EXPECT_EQ(c().EstruturaCampo.size(), 1u);
}

TEST_F(Execucao, SqlServerFilasVaziasSoAtualizamOsVinculos) {
    abrirBanco(Config::Vinculada);
    EXPECT_THROW(c().ESTRUTURA_Executar(), os::ProgramaEncerrado);
    EXPECT_EQ(c().BancoDados->QueryDefs().procurar(kConsultaExecutar), nullptr);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_NE(caixa.mostradas()[0].texto.find("(Camada_BaseDados.Est_Tabela_AtualizarVinculos)"),
              std::string::npos);
}

}  // namespace
}  // namespace testes_dados
