// The whole job on the SQL Server kind, against the test server, on an installation made with
// the console: the same results as on a local file, and the failure paths with the boxes they
// give and nothing half-written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "data/CamadaDados.h"
#include "data/connection/RegistroErros.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/ServidorTeste.h"
#include "platform/os/SistemaControlado.h"
#include "tools/basedados/Console.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/BancoTalvoServidor.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/Converte.h"
#include "updater/Diario.h"
#include "updater/JanelaHeadless.h"
#include "updater/SessaoJanela.h"

namespace {

namespace fs = std::filesystem;
using motor::odbc::teste::EsquemaDeTeste;
using teste::Sessao;

constexpr const char* kSenha = "SERVSENH";
const base::Regional kRegional = base::Regional::brasileiro();

std::string textoDe(const base::Valor& v) {
    return v.eNulo() ? "<NULL>" : v.texto(kRegional);
}

// What a person sees of the job: the pre-checking, the rows after each run, every box.
struct Visto {
    int tipo = -1;
    std::vector<int> marcadas;
    std::vector<std::string> aposConsulta, aposAtualizacao, aposSegundaConsulta;
    std::vector<ui::Mensagem> caixas;
};

// The folders of a shop, the installation made with the console on a server, and what the job
// shows; the server itself comes from the fixtures below.
class BaseTrabalho : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string modelo = (fs::temp_directory_path() / "trabalho-servidor-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        fs::create_directories(loja());
        fs::create_directories(perfil());
    }
    void TearDown() override {
        dados::LiberarCamadaDados();
        std::error_code ignorado;
        fs::remove_all(pasta, ignorado);
    }

    std::string loja() const { return pasta + "/loja"; }
    std::string perfil() const { return pasta + "/perfil"; }
    std::string compartilhado() const { return loja() + "/Talvo.mdb"; }
    std::string copia() const { return perfil() + "/Temp/AlterarCClassTrib/Talvo.mdb"; }

    // The server tables with `produtos`, and the shared file made by the console.
    void instalar(const std::vector<demo::Produto>& produtos) {
        demo::criarTabelasServidor(*servidores, conexao);
        tabelasCriadas = true;
        demo::inserirProdutosServidor(*servidores, conexao, produtos);
        console({"instalacao-servidor", compartilhado(), semSenha});
    }
    void console(const std::vector<std::string>& argumentos) {
        std::istringstream in;
        std::ostringstream out, err;
        ASSERT_EQ(basedados::executar(argumentos, in, out, err, std::string(kSenha), senhaServidor),
                  0)
            << err.str();
    }
    // Every link of the shared file given another connect text, as a wrong set-up would.
    void trocarConexaoDosVinculos(const std::string& texto) {
        motor::DBEngine motor;
        auto db = motor.OpenDatabase(compartilhado(), false, false, std::string(";pwd=") + kSenha);
        for (const auto& t : db->TableDefs())
            if (!t->Connect().empty()) t->Connect(texto);
    }
    // The rows of `sql`, each as its values joined by ";", sorted.
    std::vector<std::string> linhas(const std::vector<std::vector<base::Valor>>& rs) {
        std::vector<std::string> r;
        for (const auto& l : rs) {
            std::string t;
            for (const auto& v : l) t += textoDe(v) + ";";
            r.push_back(t);
        }
        std::sort(r.begin(), r.end());
        return r;
    }
    static constexpr const char* kProdutos =
        "SELECT CODIGO, CCLASSTRIB, DATA_ATUALIZADO, DATA_QVR, DATA_WEB FROM TABELA_PRO";
    std::vector<std::string> produtosNoServidor() {
        return linhas(servidores->executar(conexao, kProdutos, 30).primeiro()->linhas);
    }
    std::vector<std::string> produtosLocais(const std::string& arquivo) {
        motor::DBEngine motor;
        auto db = motor.OpenDatabase(arquivo, false, true, std::string(";pwd=") + kSenha);
        auto rs = db->OpenRecordset(kProdutos, motor::dbOpenSnapshot);
        std::vector<std::vector<base::Valor>> r;
        for (; !rs->Eof(); rs->MoveNext()) {
            r.emplace_back();
            for (const auto& f : rs->Fields()) r.back().push_back(f->Value());
        }
        return linhas(r);
    }

    // The job in `pastaAtual`: start-up, a query run, an update run and a second query run.
    Visto trabalho(const std::string& pastaAtual, const std::function<void()>& aposConsulta) {
        Sessao s(pastaAtual, perfil(), kSenha);
        s.janela->Form_Activate();
        Visto v;
        v.tipo = dados::CamadaDados()->TipoBancoDados;
        v.marcadas = s.marcadas();
        s.h.cmdConsultar.clicar();
        v.aposConsulta = s.textos();
        aposConsulta();
        s.atualizar();
        v.aposAtualizacao = s.textos();
        s.h.cmdConsultar.clicar();
        v.aposSegundaConsulta = s.textos();
        v.caixas = s.h.caixa.mostradas();
        return v;
    }

    std::string registro() {
        std::ifstream in(perfil() + "/.local/state/alterar-cclasstrib/erros.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The whole job on a local file and on the installation with the same products: the same
    // pre-checking, rows, boxes, codes and dates; `estado` (the server's rows as they stand)
    // shows that the query run wrote nothing there.
    void mesmoTrabalhoQueNumArquivoLocal(const std::vector<demo::Produto>& produtos,
                                         const std::function<std::vector<std::string>()>& estado) {
        const std::string local = pasta + "/local";
        fs::create_directories(local);
        {
            motor::DBEngine motor;
            auto banco =
                demo::criarBancoTalvo(motor, local + "/Talvo.mdb", std::string(";pwd=") + kSenha);
            demo::inserirProdutos(*banco, produtos);
        }
        const Visto acesso = trabalho(local, [] {});
        instalar(produtos);
        const std::vector<std::string> antes = estado();
        std::vector<std::string> aposConsulta;
        const Visto sqlServer = trabalho(loja(), [&] { aposConsulta = estado(); });

        EXPECT_EQ(acesso.tipo, 0);
        EXPECT_EQ(sqlServer.tipo, 1);
        EXPECT_EQ(aposConsulta, antes) << "a consulta escreveu no servidor";
        EXPECT_FALSE(acesso.marcadas.empty());
        EXPECT_EQ(sqlServer.marcadas, acesso.marcadas);
        EXPECT_EQ(sqlServer.aposConsulta, acesso.aposConsulta);
        EXPECT_EQ(sqlServer.aposAtualizacao, acesso.aposAtualizacao);
        EXPECT_EQ(sqlServer.aposSegundaConsulta, acesso.aposSegundaConsulta);
        EXPECT_EQ(sqlServer.caixas, acesso.caixas);
        ASSERT_EQ(acesso.caixas.size(), 4u);
        EXPECT_NE(acesso.caixas[2].texto.find(" produtos foram alterados."), std::string::npos);
        EXPECT_EQ(produtosNoServidor(), produtosLocais(local + "/Talvo.mdb"));
        EXPECT_EQ(produtosNoServidor().size(), produtos.size());
    }

    std::string pasta;
    std::string conexao;   // the server's connect text, with PWD=
    std::string semSenha;  // the same without it, as the console takes it
    std::string senhaServidor;
    motor::odbc::Servidores* servidores = nullptr;
    bool tabelasCriadas = false;
};

// The project's PostgreSQL, in a schema of the test's own.
class TrabalhoServidor : public BaseTrabalho {
  protected:
    void SetUp() override {
        BaseTrabalho::SetUp();
        const std::string motivo = servidor.criar();
        SEM_SERVIDOR_PULA_OU_FALHA(motivo);
        conexao = servidor.conexao;
        const size_t pwd = conexao.find(";PWD=");
        semSenha = conexao.substr(0, pwd) + conexao.substr(conexao.find(';', pwd + 1));
        senhaServidor = motor::odbc::teste::senhaDoServidor();
        servidores = &servidor.servidores;
    }
    void TearDown() override {
        BaseTrabalho::TearDown();
        const std::string sobra = servidor.apagar();
        if (!sobra.empty()) ADD_FAILURE() << sobra;
    }

    // Each product's row version: any write on the server changes it, even to equal values.
    std::vector<std::string> versoesNoServidor() {
        return linhas(servidor.servidores
                          .executar(servidor.conexao,
                                    "SELECT CODIGO, CAST(xmin AS NVARCHAR(20)) FROM TABELA_PRO", 30)
                          .primeiro()
                          ->linhas);
    }
    EsquemaDeTeste servidor;
};

TEST_F(TrabalhoServidor, OTrabalhoInteiroDaOMesmoQueNumArquivoLocal) {
    mesmoTrabalhoQueNumArquivoLocal(demo::gerarProdutos(300, PASTA_DADOS_DEMO),
                                    [&] { return versoesNoServidor(); });
}

// Connect texts that reach no server: the final box of a lost connection at start-up, the
// driver's reason first in the engine's list and in the log, no password anywhere, nothing
// written on the server.
struct CasoPartida {
    const char* nome;
    const char* driver;  // the DRIVER= value
    const char* porta;   // "" for the test server's
    bool senhaErrada;
    const char* motivo;  // a part of the driver's reason
};

void PrintTo(const CasoPartida& c, std::ostream* s) {
    *s << c.nome;
}

class PartidaSemServidor : public TrabalhoServidor,
                           public ::testing::WithParamInterface<CasoPartida> {};

TEST_P(PartidaSemServidor, CaixaFinalComOMotivoNaListaENoRegistro) {
    const CasoPartida& c = GetParam();
    instalar({{"A1", "02011000", std::nullopt, "PICANHA"}});
    const std::string senha = c.senhaErrada ? "errada" : motor::odbc::teste::senhaDoServidor();
    const char* banco = std::getenv("MOTOR_PG_BANCO");
    const char* porta = std::getenv("MOTOR_PG_PORTA");
    ASSERT_TRUE(porta && *porta);
    const std::string texto = std::string("ODBC;DRIVER={") + c.driver +
                              "};SERVER=127.0.0.1;Port=" + (*c.porta ? c.porta : porta) +
                              ";DATABASE=" + (banco && *banco ? banco : "motor_teste") +
                              ";UID=motor_teste;PWD=" + senha;
    trocarConexaoDosVinculos(texto);
    const auto antes = versoesNoServidor();

    Sessao s(loja(), perfil(), kSenha);
    EXPECT_THROW(s.janela->Form_Activate(), os::ProgramaEncerrado);
    ASSERT_EQ(s.h.caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = s.ultima();
    EXPECT_EQ(m.titulo, "A T E N Ç Ã O");
    EXPECT_EQ(m.icone, ui::Icone::Erro);
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro 3151 na base de dados (SQL Server). ", 0), 0u)
        << m.texto;
    EXPECT_NE(m.texto.find("Não foi possível se conectar ao SQL Server."), std::string::npos);
    const std::string fim = "\r\n\r\nO programa será encerrado!";
    ASSERT_GT(m.texto.size(), fim.size());
    EXPECT_EQ(m.texto.substr(m.texto.size() - fim.size()), fim);
    const motor::Errors& lista = s.motor.Errors();
    ASSERT_GE(lista.Count(), 2);
    EXPECT_NE(lista(0).Description().find(c.motivo), std::string::npos) << lista(0).Description();
    EXPECT_EQ(lista(lista.Count() - 1).Number(), 3151);
    const std::string log = registro();
    EXPECT_NE(log.find("erro 3151"), std::string::npos) << log;
    EXPECT_NE(log.find(c.motivo), std::string::npos) << log;
    EXPECT_EQ(log.find(senha), std::string::npos) << log;
    EXPECT_EQ(m.texto.find(senha), std::string::npos);
    EXPECT_EQ(versoesNoServidor(), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PartidaSemServidor,
    ::testing::Values(CasoPartida{"ServidorParado", "PostgreSQL Unicode", "1", false, "refused"},
                      CasoPartida{"SenhaErrada", "PostgreSQL Unicode", "", true,
                                  "password authentication failed"},
                      CasoPartida{"DriverDesconhecido", "Driver Que Nao Existe", "", false,
                                  "Driver Que Nao Existe"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Products of the failure paths: rule 1 (02011000) covers A1 and A3, rule 2 (02012010) B1.
const std::vector<demo::Produto> kPoucos = {{"A1", "02011000", std::nullopt, "PICANHA"},
                                            {"A3", "0201100055", "999999", "CUPIM"},
                                            {"B1", "02012010", "123456", "FRALDINHA"}};

// The connection killed between the rows of an update run: the run's error box, the products
// of the rows before it changed and the rest not; the next run connects again and finishes.
TEST_F(TrabalhoServidor, ConexaoDerrubadaNoMeioDaAtualizacaoEASeguinteConclui) {
    instalar(kPoucos);
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    auto rs = dados::CamadaDados()->CONSULTA_Carregar("SELECT pg_backend_pid() AS PID");
    const std::string pid = textoDe(rs->Fields("PID").Value());
    s.barra.aoAvancar = [&](int valor) {
        if (valor == 1)
            servidor.servidores.executar(servidor.base, "SELECT pg_terminate_backend(" + pid + ")",
                                         30);
    };
    s.atualizar();
    s.barra.aoAvancar = nullptr;
    EXPECT_EQ(s.ultima(), (ui::Mensagem{"Ocorreu o erro 3146 - ODBC--falha na chamada.\r\n"
                                        "Converte.pAtualizar",
                                        ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(s.motor.Errors()(0).Number(), 10054);
    EXPECT_EQ(s.h.lstTabelas.texto(0), "02011000 -> 200003 - 2 atualizado(s)");
    EXPECT_EQ(produtosNoServidor(),
              (std::vector<std::string>{"A1;200003;18/12/2026;18/12/2026;18/12/2026;",
                                        "A3;200003;18/12/2026;18/12/2026;18/12/2026;",
                                        "B1;123456;<NULL>;<NULL>;<NULL>;"}));
    EXPECT_NE(registro().find("erro 3146"), std::string::npos);

    s.h.cmdConsultar.clicar();
    s.atualizar();
    EXPECT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n1 produtos foram alterados.");
    EXPECT_EQ(produtosNoServidor()[2], "B1;200003;18/12/2026;18/12/2026;18/12/2026;");
}

// The server's connection lost during an undo: its error box, and the undo repeated in the same
// window connects again and finishes, no field/value pairs of the failed UPDATE left pending.
TEST_F(TrabalhoServidor, DesfazerCortadoPelaConexaoERepetidoNaMesmaJanelaTermina) {
    instalar(kPoucos);
    const auto antes = produtosNoServidor();
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    s.atualizar();
    ASSERT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    auto rs = dados::CamadaDados()->CONSULTA_Carregar("SELECT pg_backend_pid() AS PID");
    const std::string pid = textoDe(rs->Fields("PID").Value());
    rs.reset();
    servidor.servidores.executar(servidor.base, "SELECT pg_terminate_backend(" + pid + ")", 30);
    s.h.caixa.responder(ui::Resposta::Sim);
    s.h.mnu_Desfazer_Atualizacao.escolher();
    EXPECT_EQ(s.ultima().texto.rfind("Ocorreu o erro ", 0), 0u) << s.ultima().texto;
    EXPECT_NE(s.ultima().texto.find("Converte.mnu_Desfazer_Atualizacao_Click"), std::string::npos);

    s.h.caixa.responder(ui::Resposta::Sim);
    s.h.mnu_Desfazer_Atualizacao.escolher();
    EXPECT_EQ(s.ultima().texto,
              "Atualização desfeita.\r\n\r\n3 produto(s) restaurado(s).\r\n0 produto(s) "
              "mantido(s) porque foram alterados depois da atualização.");
    EXPECT_EQ(produtosNoServidor(), antes);
}

// A row held by another connection: the UPDATE waits its time-out, the run stops with nothing
// of that row written; once the row is free the next run changes every product.
TEST_F(TrabalhoServidor, LinhaPresaAteOTempoEsgotarEASeguinteConclui) {
    instalar(kPoucos);
    const std::string outra = servidor.conexao + ";ApplicationName=outra";
    // The connection's first statement, outside the transaction: what the engine sets up on a
    // new connection is not held by the transaction that holds the row.
    servidor.servidores.executar(outra, "SELECT COUNT(*) FROM TABELA_PRO WHERE CODIGO = 'B1'", 30);
    servidor.servidores.executar(outra, "BEGIN TRAN", 30);
    servidor.servidores.executar(
        outra, "UPDATE TABELA_PRO SET DESCRICAO = DESCRICAO WHERE CODIGO = 'B1'", 30);
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    s.atualizar();
    EXPECT_EQ(s.ultima(), (ui::Mensagem{"Ocorreu o erro 3146 - ODBC--falha na chamada.\r\n"
                                        "Converte.pAtualizar",
                                        ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(s.motor.Errors()(0).Number(), 3234);
    EXPECT_TRUE(dados::CamadaDados()->EditarCampoValor.empty());
    EXPECT_EQ(produtosNoServidor()[2], "B1;123456;<NULL>;<NULL>;<NULL>;");
    servidor.servidores.executar(outra, "ROLLBACK", 30);

    s.h.cmdConsultar.clicar();
    s.atualizar();
    EXPECT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n1 produtos foram alterados.");
    EXPECT_EQ(produtosNoServidor()[2], "B1;200003;18/12/2026;18/12/2026;18/12/2026;");
}

// The shared file linked again with another connect text: the next start makes the private
// copy afresh, and the job runs on the new link.
TEST_F(TrabalhoServidor, VinculoMudadoRefazACopiaPrivada) {
    instalar(kPoucos);
    {
        Sessao s(loja(), perfil(), kSenha);
        s.janela->Form_Activate();
        EXPECT_EQ(dados::CamadaDados()->BancoDados_Local, copia());
        s.h.cmdConsultar.clicar();
    }
    const std::string nova = semSenha + ",public";
    console({"vincular", compartilhado(), nova});
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    auto camada = dados::CamadaDados();
    EXPECT_EQ(camada->BancoDados_Local, copia());
    const std::string esperado = nova + ";PWD=" + motor::odbc::teste::senhaDoServidor();
    EXPECT_EQ(camada->BancoDados->TableDefs()("TABELA_CONFIG").Connect(), esperado);
    s.atualizar();
    EXPECT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    for (const auto& q : camada->BancoDados->QueryDefs()) EXPECT_EQ(q->Connect(), esperado);
}

// Codes that differ only in case are two products on PostgreSQL: the run changes the rule's
// products by their exact key (a code of letters, one of seven letters, one with an accent),
// never the other product of the pair, journals one line per row it changed, and the undo puts
// back only those rows.
TEST_F(TrabalhoServidor, CodigosQueSoDiferemNaCaixaSaoProdutosDiferentes) {
    const std::vector<demo::Produto> produtos = {
        {"abc1", "02011000", std::nullopt, "PICANHA"},  {"ABC1", "99999999", "555555", "OUTRO"},
        {"Abcdefg", "02011000", std::nullopt, "CUPIM"}, {"ABCDEFG", "99999999", "555555", "OUTRO"},
        {"pão1", "02011000", std::nullopt, "FRALDA"},   {"PÃO1", "99999999", "555555", "OUTRO"}};
    instalar(produtos);
    const std::vector<std::string> antes = produtosNoServidor();
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    s.atualizar();
    EXPECT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    const std::string dia = "18/12/2026;18/12/2026;18/12/2026;";
    EXPECT_EQ(produtosNoServidor(),
              (std::vector<std::string>{
                  "ABC1;555555;<NULL>;<NULL>;<NULL>;", "ABCDEFG;555555;<NULL>;<NULL>;<NULL>;",
                  "Abcdefg;200003;" + dia, "PÃO1;555555;<NULL>;<NULL>;<NULL>;",
                  "abc1;200003;" + dia, "pão1;200003;" + dia}));
    std::vector<std::string> registrados;
    for (const auto& e : fs::directory_iterator(loja() + "/diario-cclasstrib"))
        for (const auto& l : atualizador::lerDiario(e.path().string(), kRegional))
            registrados.push_back(l.codigo);
    std::sort(registrados.begin(), registrados.end());
    EXPECT_EQ(registrados, (std::vector<std::string>{"Abcdefg", "abc1", "pão1"}));

    s.h.caixa.limpar();
    s.h.caixa.responder(ui::Resposta::Sim);
    s.h.mnu_Desfazer_Atualizacao.escolher();
    EXPECT_EQ(produtosNoServidor(), antes);
}

// A server table without a key compares the code without regard to case: an UPDATE that changes
// more rows than the journal holds lines stops the run at once with the reason, before another
// product's UPDATE runs.
TEST_F(TrabalhoServidor, UpdateQueMudaMaisLinhasQueODiarioParaAExecucao) {
    demo::criarTabelasServidor(*servidores, conexao);
    tabelasCriadas = true;
    servidores->executar(conexao, "ALTER TABLE TABELA_PRO DROP CONSTRAINT PK_TABELA_PRO", 30);
    demo::inserirProdutosServidor(*servidores, conexao,
                                  {{"abc1", "02011000", std::nullopt, "PICANHA"},
                                   {"ABC1", "99999999", "555555", "OUTRO"},
                                   {"B1", "02012010", "123456", "FRALDINHA"}});
    console({"instalacao-servidor", compartilhado(), semSenha});
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    s.atualizar();
    EXPECT_EQ(s.ultima().texto,
              "Ocorreu o erro 3146 - O UPDATE do produto 'abc1' alterou 2 registros, e o diário "
              "registrou 1: a atualização parou para que nenhuma alteração fique sem como ser "
              "desfeita.\r\nConverte.pAtualizar");
    EXPECT_EQ(produtosNoServidor()[1], "B1;123456;<NULL>;<NULL>;<NULL>;");
    EXPECT_TRUE(dados::CamadaDados()->EditarCampoValor.empty());
}

// Tables and columns that a migration made with quoted upper-case names ("TABELA_PRO") are
// found as the lower-case ones are: the console links them and the whole job runs on them.
TEST_F(TrabalhoServidor, TabelasComNomesEmMaiusculasEntreAspas) {
    servidor.rodarSemTraducao(
        "CREATE TABLE \"TABELA_CONFIG\" (\"VERSAO\" VARCHAR(20), \"MINHA_UN\" INTEGER)");
    servidor.rodarSemTraducao(
        "INSERT INTO \"TABELA_CONFIG\" (\"VERSAO\", \"MINHA_UN\") VALUES ('11.02.0002', 1)");
    servidor.rodarSemTraducao(
        "CREATE TABLE \"TABELA_PRO\" (\"CODIGO\" VARCHAR(20) PRIMARY KEY, \"NCM\" VARCHAR(20), "
        "\"CCLASSTRIB\" VARCHAR(6), \"DESCRICAO\" VARCHAR(120), \"DATA_ATUALIZADO\" "
        "TIMESTAMP(3), \"DATA_QVR\" TIMESTAMP(3), \"DATA_WEB\" TIMESTAMP(3))");
    tabelasCriadas = true;
    demo::inserirProdutosServidor(*servidores, conexao, kPoucos);
    console({"instalacao-servidor", compartilhado(), semSenha});
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    EXPECT_EQ(dados::CamadaDados()->TipoBancoDados, 1);
    s.atualizar();
    EXPECT_EQ(s.ultima().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    const std::string dia = "18/12/2026;18/12/2026;18/12/2026;";
    EXPECT_EQ(
        produtosNoServidor(),
        (std::vector<std::string>{"A1;200003;" + dia, "A3;200003;" + dia, "B1;200003;" + dia}));
}

// A real SQL Server through FreeTDS, where the settings name one: MOTOR_SQLSERVER_TESTE_CONEXAO
// (the connect text of an empty test database, without PWD=, for instance
// "ODBC;DRIVER={SQL Server};SERVER=host;Port=1433;UID=teste;DATABASE=teste") and
// MOTOR_SQLSERVER_TESTE_SENHA. The test makes TABELA_CONFIG and TABELA_PRO there and drops them.
class TrabalhoSqlServer : public BaseTrabalho {
  protected:
    void SetUp() override {
        BaseTrabalho::SetUp();
        const char* texto = std::getenv("MOTOR_SQLSERVER_TESTE_CONEXAO");
        const char* senha = std::getenv("MOTOR_SQLSERVER_TESTE_SENHA");
        if (!texto || !*texto || !senha)
            GTEST_SKIP() << "nenhum SQL Server nomeado em MOTOR_SQLSERVER_TESTE_CONEXAO";
        semSenha = texto;
        senhaServidor = senha;
        conexao = semSenha + ";PWD=" + senhaServidor;
        servidores = &proprios;
    }
    void TearDown() override {
        BaseTrabalho::TearDown();
        if (!tabelasCriadas) return;
        for (const char* tabela : {"TABELA_PRO", "TABELA_CONFIG"}) {
            try {
                proprios.executar(conexao, std::string("DROP TABLE ") + tabela, 60);
            } catch (const base::Erro& e) {
                ADD_FAILURE() << tabela << " ficou no servidor: " << e.descricao();
            }
        }
    }
    motor::odbc::Servidores proprios;
};

TEST_F(TrabalhoSqlServer, OTrabalhoInteiroDaOMesmoQueNumArquivoLocal) {
    mesmoTrabalhoQueNumArquivoLocal(demo::gerarProdutos(300, PASTA_DADOS_DEMO),
                                    [&] { return produtosNoServidor(); });
}

// The shared file changed by another workstation while this one works on its private copy:
// the refresh of the links does not write the copy back over that change; it takes a fresh copy
// and refreshes again, so the shared file ends with both the other's change and the new link.
TEST_F(TrabalhoServidor, VinculosNovosNaoApagamOQueOutraEstacaoGravou) {
    instalar(kPoucos);
    Sessao s(loja(), perfil(), kSenha);
    s.janela->Form_Activate();
    auto camada = dados::CamadaDados();
    ASSERT_EQ(camada->BancoDados_Local, copia());
    servidor.servidores.executar(servidor.conexao, "CREATE TABLE TABELA_NOVA (A INT)", 30);
    {
        motor::DBEngine outra;
        auto db = outra.OpenDatabase(compartilhado(), false, false, std::string(";pwd=") + kSenha);
        db->Execute("CREATE TABLE MARCA_DA_OUTRA (A LONG)", motor::dbFailOnError);
    }
    camada->Est_Tabela_AtualizarVinculos();
    EXPECT_EQ(camada->ErroNumero, 0) << camada->ErroDescricao;
    EXPECT_EQ(camada->BancoDados_Local, copia());
    motor::DBEngine leitor;
    auto db = leitor.OpenDatabase(compartilhado(), false, true, std::string(";pwd=") + kSenha);
    EXPECT_NE(db->TableDefs().procurar("MARCA_DA_OUTRA"), nullptr);
    EXPECT_NE(db->TableDefs().procurar("TABELA_NOVA"), nullptr);
}

}  // namespace
