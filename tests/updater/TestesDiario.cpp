// Tests of the journal of update runs, its undo (window and engine), the export of what a run
// would change, and a run killed half-way.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <tuple>

#include "common/Csv.h"
#include "updater/ConverteFixture.h"
#include "updater/Desfazer.h"
#include "updater/Diario.h"

namespace {

using ui::Resposta;

// A product's code and three dates as text ("<NULL>" for NULL).
using Estado = std::map<std::string, std::vector<std::string>>;

// A line of the journal or of the export, as compared between the two.
using Mudanca = std::tuple<std::string, std::string, std::string, std::string>;  // rule, key,
                                                                                 // old, new

class Diario : public teste::ConverteFixture {
  protected:
    void SetUp() override {
        ConverteFixture::SetUp();
        sistema.definirAgora(base::DataSerial{46374.75});  // 18/12/2026 18:00
    }

    // Products of several rules: NULL and other codes, a code already right, a key with an
    // apostrophe, two rows for one NCM (87 and 88), no NCM, and dates already set on some.
    void criarProdutos() {
        criarBanco({{"A1", "02011000", std::nullopt, "PICANHA"},
                    {"A2", "02011000", "200003", "ALCATRA"},
                    {"A3", "02011000", "", "MAMINHA"},
                    {"O'BRIEN", "02012010", "123456", "FRALDINHA; BOVINA"},
                    {"Q1", "04061090", "200003", "QUEIJO RICOTA FRESCA"},
                    {"Q2", "04061090", "000001", "QUEIJO MINAS"},
                    {"N1", std::nullopt, std::nullopt, "SEM NCM"},
                    {"F1", "96190000", "999999", "FRALDA INFANTIL"}});
        sql("UPDATE TABELA_PRO SET DATA_ATUALIZADO = CVDATE('05/03/2024 10:30:15'), DATA_QVR = "
            "CVDATE('06/03/2024'), DATA_WEB = NULL WHERE CODIGO IN ('A1', 'O''BRIEN', 'Q1')");
    }

    void sql(const std::string& instrucao) {
        auto banco = motor.OpenDatabase(caminhoBanco(), false, false,
                                        std::string(";pwd=") + teste::SenhaTeste);
        banco->Execute(instrucao);
        banco->Close();
    }

    Estado estado() {
        auto banco = motor.OpenDatabase(caminhoBanco(), false, true,
                                        std::string(";pwd=") + teste::SenhaTeste);
        auto rs = banco->OpenRecordset(
            "SELECT CODIGO, CCLASSTRIB, DATA_ATUALIZADO, DATA_QVR, DATA_WEB FROM TABELA_PRO",
            motor::dbOpenSnapshot);
        Estado e;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto& linha = e[rs->Fields("CODIGO").Value().texto(sistema.regional())];
            for (const char* campo : {"CCLASSTRIB", "DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"}) {
                const base::Valor& v = rs->Fields(campo).Value();
                linha.push_back(v.eNulo() ? "<NULL>" : v.texto(sistema.regional()));
            }
        }
        rs->Close();
        banco->Close();
        return e;
    }

    std::string pastaDiario() const { return (pasta / "diario-cclasstrib").string(); }

    std::vector<std::string> diarios() const {
        std::vector<std::string> nomes;
        std::error_code erro;
        for (const auto& a : std::filesystem::directory_iterator(pastaDiario(), erro))
            nomes.push_back(a.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    void atualizar(const std::vector<int>& linhas) {
        marcarSomente(linhas);
        h.caixa.responder(Resposta::Sim);
        h.cmdAtualizar.clicar();
    }

    void desfazer(Resposta resposta) {
        h.caixa.limpar();
        h.caixa.responder(resposta);
        h.mnu_Desfazer_Atualizacao.escolher();
    }

    // A journal of one product written straight into the folder, as a run of another database
    // or workstation leaves it there.
    std::string diarioAlheio(atualizador::OrigemDiario origem, const std::string& codigo) {
        atualizador::Diario d(pastaDiario(), std::move(origem), sistema.regional());
        d.registrar({codigo, base::Valor("02011000"), base::Valor::nulo(), base::Valor::nulo(),
                     base::Valor::nulo(), base::Valor::nulo(), "200003", "02011000 -> 200003",
                     base::Valor(base::DataSerial{46374})});
        return d.caminho();
    }
    // This database's origin at `inicio`, as another workstation records it.
    atualizador::OrigemDiario deOutraEstacao(double inicio) const {
        auto o = atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{inicio});
        o.estacao = "CAIXA-2";
        return o;
    }
    // Another database file's origin, by this workstation.
    atualizador::OrigemDiario deOutroBanco(double inicio) const {
        const auto outro = pasta / "outra loja" / "Talvo.mdb";
        std::filesystem::create_directories(outro.parent_path());
        std::ofstream(outro) << "outro banco";
        return atualizador::origemDoArquivo(outro.string(), base::DataSerial{inicio});
    }
    std::string conteudo(const std::string& caminho) const {
        std::ifstream f(caminho, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    }

    static std::vector<Mudanca> mudancasDoDiario(const std::string& caminho) {
        std::vector<Mudanca> m;
        for (const auto& l : atualizador::lerDiario(caminho, base::Regional::brasileiro()))
            m.emplace_back(l.regra, l.codigo,
                           l.cClassTribAnterior.eNulo()
                               ? "<NULL>"
                               : l.cClassTribAnterior.texto(base::Regional::brasileiro()),
                           l.cClassTribNovo);
        std::sort(m.begin(), m.end());
        return m;
    }
};

const std::vector<int> Regras = {1, 2, 87, 88, 319};

TEST_F(Diario, AtualizacaoRegistraOsProdutosAlteradosComOsValoresAnteriores) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    const Estado depois = estado();
    const auto nomes = diarios();
    ASSERT_EQ(nomes, std::vector<std::string>{"cclasstrib-20261218-180000-01.csv"});
    const auto linhas = atualizador::lerDiario(pastaDiario() + "/" + nomes[0], sistema.regional());
    struct stat info {};
    ASSERT_EQ(stat((pastaDiario() + "/" + nomes[0]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);  // it holds the shop's products

    // Every product whose row changed is in the journal, and no other.
    std::set<std::string> alterados, registrados;
    for (const auto& [codigo, valores] : depois)
        if (valores != antes.at(codigo)) alterados.insert(codigo);
    for (const auto& l : linhas) registrados.insert(l.codigo);
    EXPECT_EQ(registrados, alterados);
    EXPECT_EQ(alterados, (std::set<std::string>{"A1", "A3", "O'BRIEN", "Q1", "Q2", "F1"}));

    // Each product's first line holds what it had before the run; Q1 passes through 000001.
    std::map<std::string, const atualizador::LinhaDiario*> primeira;
    for (const auto& l : linhas) primeira.emplace(l.codigo, &l);
    for (const auto& [codigo, l] : primeira) {
        SCOPED_TRACE(codigo);
        const auto& valores = antes.at(codigo);
        const base::Valor* anteriores[] = {&l->cClassTribAnterior, &l->dataAtualizadoAnterior,
                                           &l->dataQvrAnterior, &l->dataWebAnterior};
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(anteriores[i]->eNulo() ? "<NULL>" : anteriores[i]->texto(sistema.regional()),
                      valores[i]);
    }
    ASSERT_EQ(linhas.size(), 7u);  // Q1 twice: row 87, then row 88
    EXPECT_EQ(linhas[3].codigo, "Q1");
    EXPECT_EQ(linhas[3].cClassTribNovo, "000001");
    EXPECT_EQ(linhas[3].regra, "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK");
    EXPECT_EQ(linhas[3].ncm, base::Valor("04061090"));
    EXPECT_EQ(linhas[4].codigo, "Q1");
    EXPECT_EQ(linhas[4].cClassTribAnterior, base::Valor("000001"));
    EXPECT_EQ(linhas[4].dataAtualizadoAnterior, base::Valor(base::DataSerial{46374}));

    // A spreadsheet's file: UTF-8 mark, the run's origin, header, ";" and CR LF, quotes where a
    // field needs them.
    std::ifstream arquivo(pastaDiario() + "/" + nomes[0], std::ios::binary);
    std::string nomesOrigem, origem, cabecalho, primeiraLinha;
    std::getline(arquivo, nomesOrigem);
    std::getline(arquivo, origem);
    std::getline(arquivo, cabecalho);
    std::getline(arquivo, primeiraLinha);
    EXPECT_EQ(nomesOrigem,
              "\xEF\xBB\xBF"
              "DIARIO;BANCO;ARQUIVO;ESTACAO;USUARIO;ORDEM;INICIO\r");
    const auto esperada = atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{46374.75});
    EXPECT_EQ(origem, "2;" + esperada.banco + ";" + esperada.arquivo + ";" + esperada.estacao +
                          ";" + esperada.usuario + ";1;18/12/2026 18:00:00\r");
    EXPECT_EQ(cabecalho,
              "CODIGO;NCM;CCLASSTRIB_ANTERIOR;DATA_ATUALIZADO_ANTERIOR;DATA_QVR_ANTERIOR;"
              "DATA_WEB_ANTERIOR;CCLASSTRIB_NOVO;REGRA;DATA_NOVA\r");
    EXPECT_EQ(
        primeiraLinha,
        "A1;02011000;;05/03/2024 10:30:15;06/03/2024;;200003;02011000 -> 200003;18/12/2026\r");
}

// A rule whose products fill several batches of the journal's reading: every product's line,
// each with its own old code, across the batches' edges.
TEST_F(Diario, RegraComMuitosProdutosRegistraCadaUmComOSeuValorAnterior) {
    std::vector<demo::Produto> produtos;
    for (int i = 0; i < 1203; ++i) {
        const std::string codigo = (i % 100 == 7 ? "x'" : "P") + std::to_string(i);
        produtos.push_back({codigo, "02011000", std::to_string(100000 + i), "CARNE"});
    }
    criarBanco(produtos);
    const Estado antes = estado();
    iniciar();
    atualizar({1});
    const auto nomes = diarios();
    ASSERT_EQ(nomes.size(), 1u);
    const auto linhas = atualizador::lerDiario(pastaDiario() + "/" + nomes[0], sistema.regional());
    ASSERT_EQ(linhas.size(), 1203u);
    std::set<std::string> vistos;
    for (const auto& l : linhas) {
        SCOPED_TRACE(l.codigo);
        EXPECT_TRUE(vistos.insert(l.codigo).second);
        const base::Valor& anterior = l.cClassTribAnterior;
        EXPECT_EQ(anterior.eNulo() ? "<NULL>" : anterior.texto(sistema.regional()),
                  antes.at(l.codigo)[0]);
        EXPECT_EQ(l.cClassTribNovo, "200003");
    }
}

TEST_F(Diario, ExecucaoSemAlteracaoOuConsultaNaoCriaDiario) {
    criarProdutos();
    iniciar();
    atualizar({5});  // no product of that NCM
    marcarSomente({1});
    h.cmdConsultar.clicar();
    EXPECT_TRUE(diarios().empty());
    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(
        h.caixa.mostradas()[0].texto,
        "Nenhuma atualização foi registrada no diário.\r\n\r\nPasta do diário: " + pastaDiario());
}

TEST_F(Diario, PastaDoDiarioPelaConfiguracao) {
    const auto outra = pasta / "outra pasta" / "diarios";
    sistema.definirVariavelAmbiente("TALVO_PASTA_DIARIO", outra.string());
    criarProdutos();
    iniciar();
    atualizar({1});
    EXPECT_TRUE(diarios().empty());
    EXPECT_TRUE(atualizador::ultimoDiario(outra.string()).has_value());
}

TEST_F(Diario, PastaDoDiarioImpossivelInterrompeAntesDeAlterar) {
    criarProdutos();
    std::ofstream(pastaDiario()) << "um arquivo no lugar da pasta";
    const Estado antes = estado();
    iniciar();
    atualizar({1});
    EXPECT_EQ(ultimaMensagem().texto.rfind("Ocorreu o erro 75 - ", 0), 0u)
        << ultimaMensagem().texto;
    EXPECT_NE(ultimaMensagem().texto.find("Converte.pAtualizar"), std::string::npos);
    EXPECT_EQ(estado(), antes);
}

// A journal whose header cannot be written (here a file-size limit of 0 bytes, as a full disk
// would refuse it) raises the error and leaves no file behind for the undo to find.
TEST_F(Diario, DiarioSemCabecalhoGravadoNaoFicaNaPasta) {
    const auto pastaVazia = pasta / "diarios-sem-espaco";
    struct rlimit antes {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
    const auto sinalAntes = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit zero = antes;
    zero.rlim_cur = 0;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &zero), 0);
    EXPECT_THROW(atualizador::Diario(
                     pastaVazia.string(),
                     atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{46374.75}),
                     sistema.regional()),
                 base::Erro);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::signal(SIGXFSZ, sinalAntes);
    EXPECT_TRUE(std::filesystem::is_empty(pastaVazia));
}

TEST_F(Diario, DesfazerRestauraMantemOAlteradoDepoisEUmaSegundaVezNadaFaz) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    sql("UPDATE TABELA_PRO SET CCLASSTRIB = '555555' WHERE CODIGO = 'F1'");  // changed since
    const Estado alterado = estado();

    desfazer(Resposta::Nao);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    const ui::Mensagem& pergunta = h.caixa.mostradas()[0];
    EXPECT_EQ(pergunta.botoes, ui::Botoes::SimNao);
    EXPECT_EQ(pergunta.botaoPadrao, 2);
    EXPECT_EQ(pergunta.icone, ui::Icone::Pergunta);
    const auto origem = atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{46374.75});
    EXPECT_EQ(pergunta.texto.rfind("A última atualização desta base de dados nesta estação foi "
                                   "feita em 18/12/2026 18:00:00 na estação " +
                                       origem.estacao + " (usuário " + origem.usuario +
                                       ") e alterou 6 produto(s) (diário "
                                       "cclasstrib-20261218-180000-01.csv).\r\n\r\nVocê deseja",
                                   0),
              0u)
        << pergunta.texto;
    EXPECT_EQ(estado(), alterado);

    desfazer(Resposta::Sim);
    EXPECT_EQ(ultimaMensagem(), (ui::Mensagem{"Atualização desfeita.\r\n\r\n5 produto(s) "
                                              "restaurado(s).\r\n1 produto(s) mantido(s) porque "
                                              "foram alterados depois da atualização.",
                                              ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    Estado esperado = antes;
    esperado["F1"] = alterado.at("F1");
    EXPECT_EQ(estado(), esperado);
    EXPECT_EQ(diarios(), std::vector<std::string>{"cclasstrib-20261218-180000-01-desfeito.csv"});

    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(ultimaMensagem().texto,
              "A última atualização já foi desfeita.\r\n\r\nDiário: "
              "cclasstrib-20261218-180000-01-desfeito.csv");
    EXPECT_EQ(estado(), esperado);
}

TEST_F(Diario, DesfazSomenteAUltimaDeDuasAtualizacoes) {
    criarProdutos();
    iniciar();
    atualizar({1});
    const Estado entre = estado();
    sistema.definirAgora(base::DataSerial{46374.75});  // the same second: the next number
    atualizar({2, 319});
    EXPECT_EQ(diarios(), (std::vector<std::string>{"cclasstrib-20261218-180000-01.csv",
                                                   "cclasstrib-20261218-180000-02.csv"}));
    desfazer(Resposta::Sim);
    EXPECT_EQ(estado(), entre);
    EXPECT_EQ(diarios(), (std::vector<std::string>{"cclasstrib-20261218-180000-01.csv",
                                                   "cclasstrib-20261218-180000-02-desfeito.csv"}));
}

// One journal folder for two databases and two workstations: the window undoes only this
// database's last run by this workstation, naming it, and says that the newest journal of the
// folder is another's; the others' journals are left as they are.
TEST_F(Diario, DesfazSoAUltimaDesteBancoNestaEstacaoEAvisaDaMaisRecente) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar({1});  // A1 and A3; A2 carries 200003 already
    const std::string outroBanco = diarioAlheio(deOutroBanco(46374.8), "A2");
    const std::string outraEstacao = diarioAlheio(deOutraEstacao(46374.9), "A2");

    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 2u);
    const std::string& pergunta = h.caixa.mostradas()[0].texto;
    const auto nossa = atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{46374.75});
    EXPECT_NE(pergunta.find("18/12/2026 18:00:00 na estação " + nossa.estacao + " (usuário " +
                            nossa.usuario +
                            ") e alterou 2 produto(s) (diário "
                            "cclasstrib-20261218-180000-01.csv)."),
              std::string::npos)
        << pergunta;
    EXPECT_NE(pergunta.find("Atenção: a atualização mais recente da pasta do diário é de outra "
                            "base de dados ou de outra estação (18/12/2026 21:36:00 na estação "
                            "CAIXA-2"),
              std::string::npos)
        << pergunta;
    EXPECT_EQ(estado(), antes);
    EXPECT_TRUE(std::filesystem::exists(outroBanco));
    EXPECT_TRUE(std::filesystem::exists(outraEstacao));

    // Only the others' journals are left: nothing to undo here, and it says why.
    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(h.caixa.mostradas()[0].texto,
              "A última atualização já foi desfeita.\r\n\r\nDiário: "
              "cclasstrib-20261218-180000-01-desfeito.csv");
    std::filesystem::remove(pastaDiario() + "/cclasstrib-20261218-180000-01-desfeito.csv");
    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(h.caixa.mostradas()[0].texto,
              "Nenhuma atualização desta base de dados feita nesta estação foi registrada no "
              "diário. A última atualização da pasta do diário é de outra base de dados ou de "
              "outra estação (diário " +
                  std::filesystem::path(outraEstacao).filename().string() +
                  ") e não é desfeita por aqui.\r\n\r\nPasta do diário: " + pastaDiario());
    EXPECT_EQ(estado(), antes);
}

// A journal made before journals said whose run they are is still read, but the window does not
// apply it to this database: it cannot tell that it is this database's.
TEST_F(Diario, DiarioAntigoLidoMasNaoDesfeitoPelaJanela) {
    criarProdutos();
    iniciar();
    std::filesystem::create_directories(pastaDiario());
    const std::string antigo = pastaDiario() + "/cclasstrib-20261218-170000-01.csv";
    std::ofstream(antigo, std::ios::binary)
        << "\xEF\xBB\xBF"
           "CODIGO;NCM;CCLASSTRIB_ANTERIOR;DATA_ATUALIZADO_ANTERIOR;DATA_QVR_ANTERIOR;"
           "DATA_WEB_ANTERIOR;CCLASSTRIB_NOVO;REGRA\r\n"
           "A2;02011000;;;;;200003;02011000 -> 200003\r\n";
    const auto linhas = atualizador::lerDiario(antigo, sistema.regional());
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].codigo, "A2");
    EXPECT_TRUE(linhas[0].dataNova.eVazio());
    EXPECT_FALSE(atualizador::lerOrigem(antigo, sistema.regional()).has_value());
    const Estado antes = estado();
    desfazer(Resposta::Sim);
    ASSERT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(h.caixa.mostradas()[0].texto,
              "Nenhuma atualização desta base de dados feita nesta estação foi registrada no "
              "diário. A última atualização da pasta do diário não diz de que base de dados é "
              "(diário cclasstrib-20261218-170000-01.csv) e não é desfeita por aqui.\r\n\r\n"
              "Pasta do diário: " +
                  pastaDiario());
    EXPECT_EQ(estado(), antes);
}

// A run made while the clock ran far ahead names its journal after that date: the last run is
// still the one the journals' order says, not the latest name.
TEST_F(Diario, UltimaAtualizacaoPelaOrdemDosDiariosNaoPeloRelogio) {
    criarProdutos();
    iniciar();
    sistema.definirAgora(base::DataSerial{80000.5});  // in 2119
    atualizar({1});
    const Estado entre = estado();
    sistema.definirAgora(base::DataSerial{46374.75});
    atualizar({2, 319});
    desfazer(Resposta::Sim);
    EXPECT_EQ(estado(), entre);
    const auto nomes = diarios();
    ASSERT_EQ(nomes.size(), 2u);
    EXPECT_EQ(nomes[0], "cclasstrib-20261218-180000-01-desfeito.csv");
    EXPECT_EQ(nomes[1].rfind("cclasstrib-2119", 0), 0u);
    EXPECT_FALSE(atualizador::diarioDesfeito(nomes[1]));
}

// A product that another program changed since the run, in any of what the run wrote or in its
// NCM, keeps that change: only those that still hold what the run wrote are restored.
TEST_F(Diario, DesfazerMantemQuemMudouQualquerCampoDepois) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    sql("UPDATE TABELA_PRO SET DATA_WEB = CVDATE('02/01/2027') WHERE CODIGO = 'A1'");
    sql("UPDATE TABELA_PRO SET NCM = '02011001' WHERE CODIGO = 'A3'");
    const Estado alterado = estado();
    desfazer(Resposta::Sim);
    EXPECT_EQ(ultimaMensagem().texto,
              "Atualização desfeita.\r\n\r\n4 produto(s) restaurado(s).\r\n2 produto(s) "
              "mantido(s) porque foram alterados depois da atualização.");
    Estado esperado = antes;
    esperado["A1"] = alterado.at("A1");
    esperado["A3"] = alterado.at("A3");
    EXPECT_EQ(estado(), esperado);
}

// An undo cut off by a failing UPDATE leaves no field/value pairs behind: run again in the same
// window it finishes, and tells the products it restored now from those restored before.
TEST_F(Diario, DesfazerInterrompidoNaJanelaERepetidoNelaTermina) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    sql("UPDATE TABELA_PRO SET CCLASSTRIB = '555555' WHERE CODIGO = 'F1'");
    const std::string caminho = *atualizador::ultimoDiario(pastaDiario());
    const std::string original = conteudo(caminho);
    // Q2's old code, too long for its field, makes its UPDATE fail after four products.
    std::string estragado = original;
    const std::string linhaQ2 = "Q2;04061090;000001;";
    ASSERT_NE(estragado.find(linhaQ2), std::string::npos);
    estragado.replace(estragado.find(linhaQ2), linhaQ2.size(),
                      "Q2;04061090;" + std::string(300, 'X') + ";");
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << estragado;
    desfazer(Resposta::Sim);
    EXPECT_EQ(ultimaMensagem().texto.rfind("Ocorreu o erro ", 0), 0u) << ultimaMensagem().texto;
    EXPECT_NE(ultimaMensagem().texto.find("Converte.mnu_Desfazer_Atualizacao_Click"),
              std::string::npos);
    EXPECT_FALSE(atualizador::diarioDesfeito(*atualizador::ultimoDiario(pastaDiario())));

    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << original;
    desfazer(Resposta::Sim);
    EXPECT_EQ(ultimaMensagem().texto,
              "Atualização desfeita.\r\n\r\n1 produto(s) restaurado(s).\r\n4 produto(s) já "
              "tinha(m) os valores de antes da atualização.\r\n1 produto(s) mantido(s) porque "
              "foram alterados depois da atualização.");
    Estado esperado = antes;
    esperado["F1"] = {"555555", "18/12/2026", "18/12/2026", "18/12/2026"};
    EXPECT_EQ(estado(), esperado);
}

// A journal that cannot take a line (here a file-size limit, as a full disk refuses it) keeps
// none of it: the lines it holds are those firmed before, whole, and the reason is in Portuguese.
TEST_F(Diario, LinhaQueNaoCabeNoDiarioNaoFicaPelaMetade) {
    const auto pastaLimitada = pasta / "diarios-limitados";
    std::string caminho;
    std::string erro;
    {
        atualizador::Diario d(pastaLimitada.string(),
                              atualizador::origemDoArquivo(caminhoBanco(), base::DataSerial{46374}),
                              sistema.regional());
        caminho = d.caminho();
        auto linha = [](const std::string& codigo) {
            return atualizador::LinhaDiario{codigo,
                                            base::Valor("02011000"),
                                            base::Valor::nulo(),
                                            base::Valor::nulo(),
                                            base::Valor::nulo(),
                                            base::Valor::nulo(),
                                            "200003",
                                            "02011000 -> 200003",
                                            base::Valor(base::DataSerial{46374})};
        };
        for (const char* codigo : {"P1", "P2"}) {
            d.registrar(linha(codigo));
            d.entregar();
            d.firmar();
        }
        struct rlimit antes {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
        const auto sinalAntes = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limite = antes;
        limite.rlim_cur = std::filesystem::file_size(caminho) + 20;  // a part of the next line
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
        d.registrar(linha("P3-" + std::string(100, 'x')));
        try {
            d.entregar();
        } catch (const base::Erro& e) {
            erro = e.descricao();
        }
        ::setrlimit(RLIMIT_FSIZE, &antes);
        ::signal(SIGXFSZ, sinalAntes);
    }
    EXPECT_EQ(erro, "Não foi possível gravar o diário da atualização '" + caminho +
                        "': o arquivo passou do tamanho máximo permitido.");
    const auto linhas = atualizador::lerDiario(caminho, sistema.regional());
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].codigo, "P2");
    const std::string texto = conteudo(caminho);
    EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
}

TEST_F(Diario, DesfazerPeloMotorComoOConsole) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    const auto caminho = *atualizador::ultimoDiario(pastaDiario());
    dados::LiberarCamadaDados();
    motor::DBEngine console;  // another program's engine, as the console's
    console.DefinirRegional(sistema.regional());
    auto banco = console.OpenDatabase(caminhoBanco(), false, false,
                                      std::string(";pwd=") + teste::SenhaTeste);
    const auto r = atualizador::desfazerDiario(
        caminho, sistema.regional(), atualizador::restaurarNoBanco(*banco, sistema.regional()));
    atualizador::marcarDesfeito(caminho);
    banco->Close();
    EXPECT_EQ(r.restaurados, 6);
    EXPECT_EQ(r.jaRestaurados, 0);
    EXPECT_EQ(r.mantidos, 0);
    EXPECT_EQ(estado(), antes);
    EXPECT_THROW(
        atualizador::desfazerDiario(
            atualizador::caminhoDesfeito(caminho), sistema.regional(),
            [](const atualizador::ProdutoDiario&) { return atualizador::Desfecho::Restaurado; }),
        base::Erro);
}

// An undo cut off after some products, run again, ends as one that was not; a product whose
// second change of the run never reached the disk (Q1 left with row 87's code) is restored too.
TEST_F(Diario, DesfazerInterrompidoERepetidoTerminaOTrabalho) {
    criarProdutos();
    const Estado antes = estado();
    iniciar();
    atualizar(Regras);
    sql("UPDATE TABELA_PRO SET CCLASSTRIB = '000001' WHERE CODIGO = 'Q1'");
    const auto caminho = *atualizador::ultimoDiario(pastaDiario());
    dados::LiberarCamadaDados();
    motor::DBEngine console;
    console.DefinirRegional(sistema.regional());
    auto banco = console.OpenDatabase(caminhoBanco(), false, false,
                                      std::string(";pwd=") + teste::SenhaTeste);
    const auto restaurar = atualizador::restaurarNoBanco(*banco, sistema.regional());
    int feitos = 0;
    EXPECT_THROW(atualizador::desfazerDiario(caminho, sistema.regional(),
                                             [&](const atualizador::ProdutoDiario& p) {
                                                 if (++feitos > 4)
                                                     throw base::Erro(3043, "o disco sumiu");
                                                 return restaurar(p);
                                             }),
                 base::Erro);
    const auto r = atualizador::desfazerDiario(caminho, sistema.regional(), restaurar);
    banco->Close();
    EXPECT_EQ(estado(), antes);
    // The four restored before the cut are told apart from the two restored now.
    EXPECT_EQ(r.restaurados, 2);
    EXPECT_EQ(r.jaRestaurados, 4);
    EXPECT_EQ(r.mantidos, 0);
}

TEST_F(Diario, ExportacaoListaOQueAAtualizacaoAltera) {
    criarProdutos();
    iniciar();
    marcarSomente(Regras);
    const Estado antes = estado();
    const std::string destino = (pasta / "exportada.csv").string();
    h.dlgExportar.aoMostrar([&](const std::string&) { return destino; });
    h.mnu_Exportar_Consulta.escolher();
    ASSERT_EQ(h.dlgExportar.exibicoes().size(), 1u);
    EXPECT_EQ(h.dlgExportar.exibicoes()[0].titulo, "Exportar a consulta");
    EXPECT_EQ(h.dlgExportar.exibicoes()[0].nomeInicial,
              pasta.string() + "/consulta-cclasstrib-20261218.csv");
    EXPECT_EQ(ultimaMensagem().texto,
              "Consulta exportada.\r\n\r\n7 alteração(ões) em 6 produto(s) seriam feitas pela "
              "atualização dos NCMs marcados.\r\n\r\nArquivo: " +
                  destino);
    EXPECT_EQ(estado(), antes);  // nothing written to the database

    std::ifstream arquivo(destino, std::ios::binary);
    std::vector<comum::CampoCsv> campos;
    ASSERT_TRUE(comum::lerRegistro(arquivo, campos));
    EXPECT_EQ(campos[0],
              "\xEF\xBB\xBF"
              "CODIGO");
    std::vector<Mudanca> exportadas;
    std::vector<std::string> regrasNaOrdem;
    while (comum::lerRegistro(arquivo, campos)) {
        ASSERT_EQ(campos.size(), 6u);
        exportadas.emplace_back(*campos[5], *campos[0], campos[3].value_or("<NULL>"), *campos[4]);
        if (regrasNaOrdem.empty() || regrasNaOrdem.back() != *campos[5])
            regrasNaOrdem.push_back(*campos[5]);
        if (*campos[0] == "O'BRIEN") {
            EXPECT_EQ(campos[1], "FRALDINHA; BOVINA");
        }
    }
    EXPECT_EQ(regrasNaOrdem,
              (std::vector<std::string>{"02011000 -> 200003", "02012010 -> 200003",
                                        "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK",
                                        "04061090 -> 200003", "96190000 -> 200035 | FR, FRALDA"}));
    std::sort(exportadas.begin(), exportadas.end());

    atualizar(Regras);
    EXPECT_EQ(mudancasDoDiario(*atualizador::ultimoDiario(pastaDiario())), exportadas);
}

// Rows 36 and 37 give one NCM the same code, the later only to descriptions with CORA: the
// update changes such a product once (row 37 no longer selects it), and so must the export
// count it, though row 37's own query, run before any change, still finds it.
TEST_F(Diario, ExportacaoDeDuasRegrasComOMesmoCodigoContaComoAAtualizacao) {
    criarBanco({{"C1", "02071433", "000001", "CORACAO DE FRANGO"},
                {"C2", "02071433", "000001", "PEITO DE FRANGO"},
                {"C3", "02071433", "200003", "CORACAO TEMPERADO"},
                {"C4", "02071433", "999999", "CORAÇÕES"}});
    iniciar();
    marcarSomente({36, 37});
    const std::string destino = (pasta / "exportada.csv").string();
    h.dlgExportar.aoMostrar([&](const std::string&) { return destino; });
    h.mnu_Exportar_Consulta.escolher();
    EXPECT_EQ(ultimaMensagem().texto,
              "Consulta exportada.\r\n\r\n3 alteração(ões) em 3 produto(s) seriam feitas pela "
              "atualização dos NCMs marcados.\r\n\r\nArquivo: " +
                  destino);
    std::ifstream arquivo(destino, std::ios::binary);
    std::vector<comum::CampoCsv> campos;
    ASSERT_TRUE(comum::lerRegistro(arquivo, campos));
    std::vector<Mudanca> exportadas;
    while (comum::lerRegistro(arquivo, campos))
        exportadas.emplace_back(*campos[5], *campos[0], campos[3].value_or("<NULL>"), *campos[4]);
    std::sort(exportadas.begin(), exportadas.end());

    atualizar({36, 37});
    EXPECT_EQ(ultimaMensagem().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    EXPECT_EQ(mudancasDoDiario(*atualizador::ultimoDiario(pastaDiario())), exportadas);
}

TEST_F(Diario, ExportacaoParaPastaQueNaoHaMostraOErro) {
    criarProdutos();
    iniciar();
    const std::string destino = (pasta / "não existe" / "exportada.csv").string();
    h.dlgExportar.aoMostrar([&](const std::string&) { return destino; });
    h.mnu_Exportar_Consulta.escolher();
    EXPECT_EQ(ultimaMensagem().texto,
              "Ocorreu o erro 75 - Não foi possível gravar o arquivo '" + destino +
                  "': arquivo ou pasta não encontrado.\r\nConverte.mnu_Exportar_Consulta_Click");
    EXPECT_FALSE(h.janela.ponteiroOcupado());
}

// Cells that a spreadsheet would run as formulas (a key or a description that begins with =,
// +, -, @, a tab or a carriage return) get a leading apostrophe; a link planted where the file
// goes is not followed.
TEST_F(Diario, ExportacaoSeguraParaPlanilhas) {
    criarBanco({{"=HYPERLINK(\"x\")", "02011000", "111111", "=1+2"},
                {"P2", "02011000", "111111", "+SOMA(A1)"},
                {"P3", "02011000", "111111", "-2+3"},
                {"P4", "02011000", "111111", "@SUM(1)"},
                {"P5", "02011000", "111111", "\tTAB"},
                {"P6", "02011000", "111111", "\rCR"},
                {"P7", "02011000", "111111", "PICANHA - 1kg"}});
    iniciar();
    marcarSomente({1});
    const std::string destino = (pasta / "exportada.csv").string();
    h.dlgExportar.aoMostrar([&](const std::string&) { return destino; });
    h.mnu_Exportar_Consulta.escolher();
    std::ifstream arquivo(destino, std::ios::binary);
    std::vector<comum::CampoCsv> campos;
    ASSERT_TRUE(comum::lerRegistro(arquivo, campos));
    std::map<std::string, std::string> descricoes;
    while (comum::lerRegistro(arquivo, campos)) descricoes[*campos[0]] = *campos[1];
    EXPECT_EQ(descricoes, (std::map<std::string, std::string>{{"'=HYPERLINK(\"x\")", "'=1+2"},
                                                              {"P2", "'+SOMA(A1)"},
                                                              {"P3", "'-2+3"},
                                                              {"P4", "'@SUM(1)"},
                                                              {"P5", "'\tTAB"},
                                                              {"P6", "'\rCR"},
                                                              {"P7", "PICANHA - 1kg"}}));

    const std::string alvo = (pasta / "alvo.txt").string();
    std::ofstream(alvo) << "intocado";
    std::filesystem::create_symlink(alvo, pasta / "elo.csv");
    h.dlgExportar.aoMostrar([&](const std::string&) { return (pasta / "elo.csv").string(); });
    h.mnu_Exportar_Consulta.escolher();
    EXPECT_EQ(
        ultimaMensagem().texto.rfind("Ocorreu o erro 75 - Não foi possível gravar o arquivo", 0),
        0u)
        << ultimaMensagem().texto;
    EXPECT_EQ(conteudo(alvo), "intocado");
}

TEST_F(Diario, ExportacaoCanceladaNadaGrava) {
    criarProdutos();
    iniciar();
    h.mnu_Exportar_Consulta.escolher();  // the dialog is cancelled
    EXPECT_EQ(h.dlgExportar.exibicoes().size(), 1u);
    EXPECT_TRUE(h.caixa.mostradas().empty());
}

// A run killed with SIGKILL half-way: every product changed in the file is in the journal, and
// undoing it gives back exactly what they held.
TEST_F(Diario, ExecucaoInterrompidaPorSigkillEDesfeita) {
    constexpr int Quantos = 4000;
    std::vector<demo::Produto> produtos;
    for (int i = 0; i < Quantos; ++i)
        produtos.push_back(
            {"P" + std::to_string(i), "02011000",
             i % 3 ? std::optional<std::string>("12345" + std::to_string(i % 10)) : std::nullopt,
             "PRODUTO " + std::to_string(i)});
    {
        auto banco =
            demo::criarBancoTalvo(motor, caminhoBanco(), std::string(";pwd=") + teste::SenhaTeste);
        banco->BeginTrans();
        demo::inserirProdutos(*banco, produtos);
        banco->CommitTrans();
        banco->Close();
    }
    const Estado antes = estado();
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        iniciar();
        atualizar({1});
        _exit(0);
    }
    // Killed once the journal holds half the products: by then the engine has committed some
    // of their changes (its groups close after 1000 statements at most) and not all.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool morto = false;
    while (!morto && std::chrono::steady_clock::now() < limite) {
        const auto caminho = atualizador::ultimoDiario(pastaDiario());
        struct stat info {};
        if (caminho && stat(caminho->c_str(), &info) == 0 && info.st_size > Quantos / 2 * 45) {
            kill(filho, SIGKILL);
            morto = true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    int situacao = 0;
    waitpid(filho, &situacao, 0);
    ASSERT_TRUE(morto);
    ASSERT_TRUE(WIFSIGNALED(situacao));

    const auto caminho = *atualizador::ultimoDiario(pastaDiario());
    const auto linhas = atualizador::lerDiario(caminho, sistema.regional());
    const Estado cortado = estado();
    std::set<std::string> alterados, registrados;
    for (const auto& [codigo, valores] : cortado)
        if (valores != antes.at(codigo)) alterados.insert(codigo);
    for (const auto& l : linhas) registrados.insert(l.codigo);
    std::cout << "interrompida: " << linhas.size() << " linhas no diário, " << alterados.size()
              << " de " << Quantos << " produtos alterados no arquivo" << std::endl;
    EXPECT_GT(alterados.size(), 0u);
    EXPECT_LT(alterados.size(), static_cast<size_t>(Quantos - Quantos / 10));  // cut half-way
    EXPECT_TRUE(
        std::includes(registrados.begin(), registrados.end(), alterados.begin(), alterados.end()));

    iniciar();
    desfazer(Resposta::Sim);
    EXPECT_EQ(estado(), antes);
    const std::string esperado = "Atualização desfeita.\r\n\r\n" +
                                 std::to_string(alterados.size()) + " produto(s) restaurado(s).";
    EXPECT_EQ(ultimaMensagem().texto.rfind(esperado, 0), 0u) << ultimaMensagem().texto;
}

}  // namespace
