// Tests of the start-up load on real database files: version gate, rule list, pre-checking.
#include "NomeCaso.h"
#include "updater/ConverteFixture.h"

namespace {

using teste::ConverteFixture;

// Each test writes a database with one trait of interest, runs the load and the activation, and
// looks at what the controls and the controlled system recorded. The activation either fills the
// list with all 319 rules and checks the rows that match products, or shows a single error box and
// ends the program by throwing ProgramaEncerrado. Exit state 1 marks a refused start and 0 a
// normal unload. The label's history tells how far a start got, since its second text comes only
// after a complete load.
class Carga : public ConverteFixture {};

TEST_F(Carga, SemLinhaNaConfiguracaoBancoInvalidoEEncerra) {
    demo::OpcoesBanco opcoes;
    opcoes.comLinhaConfig = false;
    criarBanco({}, opcoes);
    janela->Form_Load();
    EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
    EXPECT_EQ(ultimaMensagem(), (ui::Mensagem{"Este banco de dados não é válido!", ui::Icone::Erro,
                                              ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
    EXPECT_EQ(h.lstTabelas.quantidade(), 0);
    // This refusal does not come from the database engine, so it is logged under number 0.
    EXPECT_NE(registro().find(" erro 0\n    Este banco de dados não é válido!\n"),
              std::string::npos)
        << registro();
}

// A missing versao stands for a database that records no version, which must be refused like a
// wrong one.
struct CasoVersao {
    std::optional<std::string> versao;
    bool aceita;
};

void PrintTo(const CasoVersao& caso, std::ostream* saida) {
    *saida << "versao " << (caso.versao ? "\"" + *caso.versao + "\"" : std::string("ausente"))
           << (caso.aceita ? ", aceita" : ", recusada");
}

class PortaoVersao : public ConverteFixture, public ::testing::WithParamInterface<CasoVersao> {};

// What passes is a version that begins with "11": "1" is too short, while "11.02.0002" and "11X"
// pass because what follows the two digits is not judged.
TEST_P(PortaoVersao, SoAVersao11Passa) {
    demo::OpcoesBanco opcoes;
    opcoes.versao = GetParam().versao;
    criarBanco({}, opcoes);
    janela->Form_Load();
    if (GetParam().aceita) {
        janela->Form_Activate();
        EXPECT_EQ(h.lstTabelas.quantidade(), 319);
        EXPECT_EQ(sistema.vezesEncerrar(), 0);
    } else {
        EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
        EXPECT_EQ(ultimaMensagem(),
                  (ui::Mensagem{"Este módulo somente está disponível para a versão 11 do Talvo!",
                                ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
        EXPECT_EQ(h.caixa.mostradas().size(), 1u);
        EXPECT_EQ(sistema.vezesEncerrar(), 1);
        EXPECT_EQ(sistema.estadoEncerrar(), 1);
        EXPECT_EQ(h.lstTabelas.quantidade(), 0);
        // Only the first text is there: the refusal comes after loading was announced and before
        // the list is ready.
        EXPECT_EQ(h.Label2.historico(),
                  std::vector<std::string>{"Carregando lista de NCMs e CEST, aguarde..."});
    }
}

INSTANTIATE_TEST_SUITE_P(Versoes, PortaoVersao,
                         ::testing::Values(CasoVersao{std::nullopt, false},
                                           CasoVersao{"10.5", false}, CasoVersao{"9", false},
                                           CasoVersao{"1", false}, CasoVersao{"11", true},
                                           CasoVersao{"11.02.0002", true}, CasoVersao{"11X", true}),
                         [](const auto& info) {
                             // GoogleTest does not accept dots in a test name, so a version such
                             // as "10.5" cannot be used as it is.
                             return teste::nomeCaso(info.param.versao.value_or("ausente"),
                                                    info.index);
                         });

// Without products there is no current row (-1), whereas a table whose products match no rule
// still leaves row 0 current. Querying stays enabled in both cases.
TEST_F(Carga, TabelaDeProdutosVaziaListaTudoSemMarcasNemLinhaAtual) {
    criarBanco({});
    iniciar();
    EXPECT_EQ(h.lstTabelas.quantidade(), 319);
    EXPECT_TRUE(linhasMarcadas().empty());
    EXPECT_EQ(h.lstTabelas.linhaAtual(), -1);
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.cmdConsultar.habilitado());
    EXPECT_FALSE(janela->bRecarregarLista());
    EXPECT_EQ(h.Label2.historico(),
              (std::vector<std::string>{"Carregando lista de NCMs e CEST, aguarde...",
                                        "Clique em Iniciar para atualizar os produtos."}));
    EXPECT_TRUE(h.caixa.mostradas().empty());
}

// Products 1 and 2 both lead to row 1: "0201100099" begins with 02011000, and "0201.10.00" equals
// it once the dots are dropped. Products 4 and 5 share 04061090, which the rules list twice, in
// rows 87 and 88. The null NCM and 99999999 mark nothing, so the result is {1, 87, 88}.
TEST_F(Carga, PreMarcaPorPrefixoIgnoraPontosENulosEMarcaAsDuasLinhasDoNCMRepetido) {
    criarBanco({{"1", "0201100099", std::nullopt, "CARNE"},
                {"2", "0201.10.00", std::nullopt, "PONTOS"},
                {"3", std::nullopt, std::nullopt, "SEM NCM"},
                {"4", "04061090", "200003", "QUEIJO MINAS"},
                {"5", "04061090", std::nullopt, "OUTRO QUEIJO"},
                {"6", "99999999", std::nullopt, "FORA DAS REGRAS"}});
    iniciar();
    EXPECT_EQ(linhasMarcadas(), (std::vector<int>{1, 87, 88}));
    EXPECT_EQ(h.lstTabelas.linhaAtual(), 0);
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
}

// The pre-check compares all eight digits of the rule's NCM: 02011001 is not row 1's 02011000
// (a check of seven digits would take it for it).
TEST_F(Carga, NcmQueDifereSoNoOitavoDigitoNaoPreMarca) {
    // The second product is the reverse case: its seven digits are the beginning of the rule's
    // NCM, but the product must contain the whole rule, so it does not match either.
    criarBanco({{"1", "02011001", std::nullopt, "CARNE"}, {"2", "0201100", std::nullopt, "CURTO"}});
    iniciar();
    EXPECT_TRUE(linhasMarcadas().empty());
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
}

TEST_F(Carga, SemProdutosDasRegrasOBotaoFicaDesabilitadoEConsultarFunciona) {
    criarBanco({{"1", "99999999", std::nullopt, "NADA"}});
    iniciar();
    EXPECT_TRUE(linhasMarcadas().empty());
    EXPECT_EQ(h.lstTabelas.linhaAtual(), 0);
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    consultarSemEncontrar();
    // The helper compares the bar with the list's own count, which an empty list would also
    // satisfy at 0; the fixed number rules that out.
    EXPECT_EQ(h.pgbProcesso.valor(), 319);
}

// The configuration row and version are valid here, so the start passes the gate and fails only
// when it reaches the products.
TEST_F(Carga, SemTabelaDeProdutosErroEEncerra) {
    demo::OpcoesBanco opcoes;
    opcoes.comTabelaProdutos = false;
    criarBanco({}, opcoes);
    janela->Form_Load();
    EXPECT_THROW(janela->Form_Activate(), os::ProgramaEncerrado);
    EXPECT_EQ(ultimaMensagem(),
              (ui::Mensagem{"Erro 3078 - A tabela ou consulta 'TABELA_PRO' não foi encontrada.",
                            ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
    EXPECT_EQ(h.Label2.historico(),
              std::vector<std::string>{"Carregando lista de NCMs e CEST, aguarde..."});
}

TEST_F(Carga, DescarregarLiberaACamadaApagaASenhaEEncerra) {
    criarBanco({});
    iniciar();
    // Guards the last check: an empty password after the unload proves nothing unless there was
    // one before.
    ASSERT_NE(janela->sSenhaConexao(), "");
    EXPECT_THROW(janela->Form_Unload(), os::ProgramaEncerrado);
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 0);
    // Checked before TearDown releases the data layer, so the lock file's absence is the unload's
    // own work.
    EXPECT_FALSE(std::filesystem::exists(pasta / "Talvo.ldb"));
    EXPECT_EQ(janela->sSenhaConexao(), "");
}

}  // namespace
