// Tests of the query and update runs on real database files.
#include <sqlite3.h>

#include "platform/engine/sql/Traducao.h"
#include "updater/ConverteFixture.h"
#include "updater/SessaoJanela.h"

namespace {

// Remembers the state of the buttons and flags each time a box is shown.
class CaixaQueObserva : public ui::CaixaMensagemRoteirizada {
  public:
    // Left empty by default. A test sets it to sample state at the moment a box opens, which
    // cannot be seen from outside because the run returns only after its last box.
    std::function<void()> aoMostrar;
    // The hook runs before the base class handles the box, so it sees the state the run left and
    // not the effect of the answer. Calling an empty std::function would throw, hence the check.
    ui::Resposta mostrar(const ui::Mensagem& m) override {
        if (aoMostrar) aoMostrar();
        return CaixaMensagemRoteirizada::mostrar(m);
    }
};

// Products carrying `codigo`, as another program reading the file sees them (only what is
// committed).
long produtosComCodigoNoDisco(const std::string& arquivo, const std::string& codigo) {
    sqlite3* c = nullptr;
    // A second, read-only connection to the same file: rows the run has written but not yet
    // committed do not show up in its count.
    sqlite3_open_v2(arquivo.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    motor::sql::registrarFuncoes(c, base::Regional::brasileiro(),
                                 [] { return base::DataSerial{}; });
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(c, "SELECT count(*) FROM TABELA_PRO WHERE CCLASSTRIB = ?", -1, &s, nullptr);
    // Parameters are numbered from 1. SQLITE_TRANSIENT makes SQLite take its own copy of the text.
    sqlite3_bind_text(s, 1, codigo.c_str(), -1, SQLITE_TRANSIENT);
    // count(*) gives one row even for an empty table, so 0 means that no product carries the code
    // and -1 that the query itself gave no row.
    long n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is still open.
    sqlite3_finalize(s);
    sqlite3_close(c);
    return n;
}

// A bar that runs a step each time the run advances it changes the database mid-run.
using teste::BarraQueAvisa;

class Execucao : public teste::ConverteFixture {
  protected:
    // Each product stands for a case: A1 has no code, A2 already carries the target code, A3 has a
    // ten-digit NCM and another code, O'BRIEN has an apostrophe in its key, Q1 and Q2 share an NCM
    // but only Q1 has RICOTA in its description, and N1 has no NCM. Several expected totals below
    // depend on this set.
    void criarProdutosPadrao() {
        criarBanco({{"A1", "02011000", std::nullopt, "PICANHA"},
                    {"A2", "02011000", "200003", "ALCATRA"},
                    {"A3", "0201100055", "999999", "CUPIM"},
                    {"O'BRIEN", "02012010", "123456", "FRALDINHA"},
                    {"Q1", "04061090", std::nullopt, "QUEIJO RICOTA FRESCA"},
                    {"Q2", "04061090", "000001", "QUEIJO MINAS"},
                    {"N1", std::nullopt, std::nullopt, "SEM NCM"}});
    }
};

TEST_F(Execucao, ConsultaContaPorLinhaIncluiCodigosNulosENaoGrava) {
    criarProdutosPadrao();
    iniciar();
    // Row numbers here start at 1 while texto() starts at 0, so row 87 is read back as texto(86).
    marcarSomente({1, 2, 87, 88});
    h.cmdConsultar.clicar();
    // A1 and A3 count: a null code differs from 200003 like any other code, and 0201100055 matches
    // because it begins with 02011000. A2 is left out since it already has the code.
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003 - 2 localizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(1), "02012010 -> 200003 - 1 localizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(86),
              "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK - 1 localizado(s)");
    // Both Q1 (null) and Q2 (000001) differ from 200003. A query writes nothing, so Q1 is counted
    // here although row 87 found it too.
    EXPECT_EQ(h.lstTabelas.texto(87), "04061090 -> 200003 - 2 localizado(s)");
    // A row that was not checked keeps its plain text, with no count.
    EXPECT_EQ(h.lstTabelas.texto(2), "02012020 -> 200003");
    // The total adds up the rows and not distinct products: 2 + 1 + 1 + 2 = 6, with Q1 in it
    // twice.
    EXPECT_EQ(ultimaMensagem(),
              (ui::Mensagem{"Consulta finalizada.\r\n\r\n6 produto(s) foi(foram) localizado(s) "
                            "para a alteração do cClassTrib.",
                            ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(coluna("A1", "CCLASSTRIB"), "<NULL>");
    EXPECT_EQ(coluna("A3", "CCLASSTRIB"), "999999");
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.lstTabelas.habilitado());
    EXPECT_FALSE(janela->bProcessando());
    EXPECT_TRUE(janela->bRecarregarLista());
    EXPECT_FALSE(h.janela.ponteiroOcupado());
    // The pointer turns busy once and is given back once, with no flicker between rows.
    EXPECT_EQ(h.janela.historicoPonteiro(), (std::vector<bool>{true, false}));
    // The bar counts all the rows of the list, checked or not: it ends at 319 with only four
    // checked.
    EXPECT_EQ(h.pgbProcesso.valor(), 319);
    EXPECT_EQ(h.pgbProcesso.maximo(), 319);
}

TEST_F(Execucao, AtualizacaoGravaCodigoEDatasContaEMostraOTotal) {
    criarProdutosPadrao();
    sistema.definirAgora(base::DataSerial{46374.75});  // 18/12/2026 18:00
    iniciar();
    marcarSomente({1, 2});
    // The answer has to be queued before the click, because the box is shown and answered inside
    // it.
    h.caixa.responder(ui::Resposta::Sim);
    h.cmdAtualizar.clicar();
    const ui::Mensagem& isencao = h.caixa.mostradas()[0];
    EXPECT_EQ(isencao.icone, ui::Icone::Pergunta);
    EXPECT_EQ(isencao.botoes, ui::Botoes::SimNao);
    // The second button, Não, is the default, so accepting the box without reading it starts
    // nothing.
    EXPECT_EQ(isencao.botaoPadrao, 2);
    EXPECT_EQ(isencao.texto,
              "As alterações que serão realizadas nos produtos dependem de informações que "
              "estão gravadas no cadastro dos seus produtos, como o NCM e a descrição do "
              "produto, e são de inteira responsabilidade da sua empresa.\r\n"
              "\r\n"
              "A Brintal se isenta de qualquer responsabilidade quanto as alterações que serão "
              "realizadas.\r\n"
              "\r\n"
              "Você deseja continuar?\r\n"
              "\r\n"
              "Clique em SIM para iniciar\r\n"
              "Clique em NÃO caso não concorde");
    EXPECT_EQ(isencao.titulo, "");
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003 - 2 atualizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(1), "02012010 -> 200003 - 1 atualizado(s)");
    EXPECT_EQ(ultimaMensagem(),
              (ui::Mensagem{"Operação finalizada.\r\n\r\n3 produtos foram alterados.",
                            ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    // The same UPDATE sets the code and the three dates. The dates carry the day alone, without
    // the 18:00 of the clock, and O'BRIEN shows that an apostrophe in the key gets through.
    for (const char* codigo : {"A1", "A3", "O'BRIEN"}) {
        EXPECT_EQ(coluna(codigo, "CCLASSTRIB"), "200003") << codigo;
        for (const char* data : {"DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"})
            EXPECT_EQ(coluna(codigo, data), "18/12/2026") << codigo << " " << data;
    }
    EXPECT_EQ(coluna("A2", "DATA_ATUALIZADO"), "<NULL>");  // already carried the code
    // Unlike a query, a finished update leaves the button off, while the list can be used again.
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.lstTabelas.habilitado());
    EXPECT_TRUE(janela->bRecarregarLista());
}

// Rules run in list order and each sees what the earlier ones wrote. Row 87 gives Q1 the code
// 000001; row 88 then finds Q1 and Q2 both with 000001 and gives them 200003. The total is 1 + 2 =
// 3 although only two products changed.
TEST_F(Execucao, Linhas87E88JuntasARegraPosteriorPrevalece) {
    criarProdutosPadrao();
    iniciar();
    marcarSomente({87, 88});
    h.caixa.responder(ui::Resposta::Sim);
    h.cmdAtualizar.clicar();
    EXPECT_EQ(h.lstTabelas.texto(86),
              "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK - 1 atualizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(87), "04061090 -> 200003 - 2 atualizado(s)");
    EXPECT_EQ(coluna("Q1", "CCLASSTRIB"), "200003");
    EXPECT_EQ(coluna("Q2", "CCLASSTRIB"), "200003");
    EXPECT_EQ(ultimaMensagem().texto, "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
}

// Answering Não must leave everything as it was: no second box, no redrawn row, no step of the
// bar, and no request to rebuild the list, so the user's checks survive.
TEST_F(Execucao, IsencaoRespondidaComNaoNaoMudaNada) {
    criarProdutosPadrao();
    iniciar();
    const auto marcadasAntes = linhasMarcadas();
    const int notificacoesAntes = h.lstTabelas.notificacoes();
    h.caixa.responder(ui::Resposta::Nao);
    h.cmdAtualizar.clicar();
    EXPECT_EQ(h.caixa.mostradas().size(), 1u);
    EXPECT_EQ(linhasMarcadas(), marcadasAntes);
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003");
    EXPECT_EQ(h.lstTabelas.notificacoes(), notificacoesAntes);
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
    EXPECT_FALSE(janela->bRecarregarLista());
    EXPECT_EQ(h.pgbProcesso.atualizacoes(), 0);
    EXPECT_EQ(coluna("A1", "CCLASSTRIB"), "<NULL>");
}

TEST_F(Execucao, DuranteAExecucaoOBotaoFicaDesabilitado) {
    CaixaQueObserva caixa;
    // This second window works on the fixture's own controls with only the box swapped, so h still
    // shows what it does.
    atualizador::Converte outra(h.controles({.caixa = &caixa}), sistema, motor);
    criarProdutosPadrao();
    outra.Form_Load();
    outra.Form_Activate();
    std::vector<bool> botaoNaMensagemFinal;
    // Stores true if either control is enabled or the processing flag is down. The single false
    // expected below therefore proves all three conditions at once, and that just one box was
    // shown.
    caixa.aoMostrar = [&] {
        botaoNaMensagemFinal.push_back(h.cmdAtualizar.habilitado() || h.lstTabelas.habilitado() ||
                                       !outra.bProcessando());
    };
    const int antes = h.lstTabelas.notificacoes();
    outra.cmdConsultar_Click();
    EXPECT_GT(h.lstTabelas.notificacoes(), antes);  // the run moved the current row
    EXPECT_EQ(botaoNaMensagemFinal, std::vector<bool>{false});
    EXPECT_TRUE(h.cmdAtualizar.habilitado());
}

// The status line says what runs (an update run rule by rule) and is given back after it; the
// run keeps the window painting for each product, and ends (a held close answered) only after
// its final message.
TEST_F(Execucao, StatusDaExecucaoPinturaEFimAposAMensagem) {
    CaixaQueObserva caixa;
    atualizador::Converte outra(h.controles({.caixa = &caixa}), sistema, motor);
    criarProdutosPadrao();
    outra.Form_Load();
    outra.Form_Activate();
    std::vector<bool> emExecucao;  // at each box
    caixa.aoMostrar = [&] { emExecucao.push_back(h.janela.emExecucao()); };
    const std::string espera = "Clique em Iniciar para atualizar os produtos.";
    // Copies the status texts from a given position on, so that each run is compared without those
    // of loading or of the run before.
    auto statusDesde = [&](size_t inicio) {
        const auto& todos = h.Label2.historico();
        return std::vector<std::string>(todos.begin() + static_cast<long>(inicio), todos.end());
    };

    size_t inicio = h.Label2.historico().size();
    outra.cmdConsultar_Click();
    // A query shows one fixed text however many rows are checked, then the waiting text returns.
    EXPECT_EQ(statusDesde(inicio), (std::vector<std::string>{"Consultando...", espera}));
    EXPECT_EQ(emExecucao, std::vector<bool>{true});
    EXPECT_EQ(h.janela.execucoes(), 1);
    EXPECT_GE(h.janela.pinturas(), 319);  // at least one per row

    emExecucao.clear();
    const int pinturasAntes = h.janela.pinturas();
    caixa.responder(ui::Resposta::Sim);
    inicio = h.Label2.historico().size();
    outra.cmdAtualizar_Click();
    // The reload before the run pre-checks rows 1, 2, 87 and 88 again.
    EXPECT_EQ(statusDesde(inicio),
              (std::vector<std::string>{"Atualizando... 0 de 4", "Atualizando... 1 de 4",
                                        "Atualizando... 2 de 4", "Atualizando... 3 de 4",
                                        "Atualizando... 4 de 4", espera}));
    EXPECT_EQ(h.janela.execucoes(), 2);
    EXPECT_FALSE(h.janela.emExecucao());
    // The run begins only once the disclaimer is accepted and is still open at the final message,
    // hence false and then true.
    EXPECT_EQ(emExecucao, (std::vector<bool>{false, true}));  // the disclaimer comes first
    EXPECT_GE(h.janela.pinturas() - pinturasAntes, 319 + 3);  // each row, each product
}

TEST_F(Execucao, MensagemFinalSoApareceComAsAlteracoesJaGravadas) {
    CaixaQueObserva caixa;
    atualizador::Converte outra(h.controles({.caixa = &caixa}), sistema, motor);
    criarProdutosPadrao();
    outra.Form_Load();
    outra.Form_Activate();
    marcarSomente({1, 2});
    std::vector<long> noDisco;
    // Counts through the separate connection while the box is up. If the commit came after the
    // final message, the second count would still be 1.
    caixa.aoMostrar = [&] {
        noDisco.push_back(produtosComCodigoNoDisco(caminhoBanco(), "200003"));
    };
    caixa.responder(ui::Resposta::Sim);
    outra.cmdAtualizar_Click();
    EXPECT_EQ(noDisco, (std::vector<long>{1, 4})) << "at the disclaimer A2 alone; at the final "
                                                     "message A1, A3 and O'BRIEN too";
}

// The first run marks the list as stale, so the next one rebuilds it before reading the checks.
// Checks changed by hand in between are lost: index 300 ends up unchecked and without a count.
TEST_F(Execucao, SegundaExecucaoReconstroiAListaERefazAPreMarcacao) {
    criarProdutosPadrao();
    iniciar();
    const auto preMarcadas = linhasMarcadas();
    h.cmdConsultar.clicar();
    h.mnu_Desmarcar_Todos.escolher();
    h.lstTabelas.marcar(300, true);
    h.cmdConsultar.clicar();
    EXPECT_EQ(linhasMarcadas(), preMarcadas);
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003 - 2 localizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(300), "27101921 -> 620006");
    // The rebuild replaces the rows; adding to them would give 638.
    EXPECT_EQ(h.lstTabelas.quantidade(), 319);
}

TEST_F(Execucao, ConsultaSemNadaMarcadoHabilitaAtualizar) {
    criarProdutosPadrao();
    iniciar();
    h.mnu_Desmarcar_Todos.escolher();
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    consultarSemEncontrar();
    // The bar still goes through all the rows when none is checked.
    EXPECT_EQ(h.pgbProcesso.valor(), 319);
}

TEST_F(Execucao, AtualizacaoSemProdutosAMudar) {
    criarBanco({{"A2", "02011000", "200003", "ALCATRA"}});
    iniciar();
    h.caixa.responder(ui::Resposta::Sim);
    h.cmdAtualizar.clicar();
    // A checked row with nothing to change still gets its count of 0, and the final message has
    // its own wording for a total of zero.
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003 - 0 atualizado(s)");
    EXPECT_EQ(ultimaMensagem().texto, "Operação finalizada.\r\n\r\nNenhum produto foi alterado.");
}

TEST_F(Execucao, TabelaDeProdutosRemovidaLevaAoCaminhoDeErro) {
    criarProdutosPadrao();
    iniciar();
    // Dropped after the window has loaded, so the failure falls in the run and not in the loading.
    dados::CamadaDados()->BancoDados->Execute("DROP TABLE TABELA_PRO");
    h.cmdConsultar.clicar();
    EXPECT_EQ(ultimaMensagem(), (ui::Mensagem{"Ocorreu o erro 3078 - A tabela ou consulta "
                                              "'TABELA_PRO' não foi encontrada.\r\n"
                                              "Converte.pAtualizar",
                                              ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    // A failed query leaves the button off, where a successful one turns it on. The rest is
    // restored as after a normal run: list, pointer, flags and status line.
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.lstTabelas.habilitado());
    EXPECT_FALSE(janela->bProcessando());
    EXPECT_TRUE(janela->bRecarregarLista());
    EXPECT_FALSE(h.janela.ponteiroOcupado());
    EXPECT_EQ(h.lstTabelas.texto(0), "02011000 -> 200003");
    // The first row failed before it was finished, so the bar never moved and the row got no
    // count.
    EXPECT_EQ(h.pgbProcesso.valor(), 0);
    EXPECT_EQ(h.Label2.texto(), "Clique em Iniciar para atualizar os produtos.");
    EXPECT_FALSE(h.janela.emExecucao());
    EXPECT_EQ(h.janela.execucoes(), 1);
}

TEST_F(Execucao, ErroNoMeioDaExecucaoGuardaOQueJaFoiFeito) {
    BarraQueAvisa barra;
    atualizador::Converte outra(h.controles({.barra = &barra}), sistema, motor);
    criarProdutosPadrao();
    outra.Form_Load();
    outra.Form_Activate();
    marcarSomente({87, 88});
    // Once row 87 is done, the products lose the column that row 88's query needs.
    barra.aoAvancar = [&](int valor) {
        if (valor == 87)
            dados::CamadaDados()->BancoDados->Execute("ALTER TABLE TABELA_PRO DROP COLUMN NCM");
    };
    h.caixa.responder(ui::Resposta::Sim);
    outra.cmdAtualizar_Click();
    // Two boxes: the disclaimer and the error, which takes the place of the final message.
    ASSERT_EQ(h.caixa.mostradas().size(), 2u);
    EXPECT_EQ(ultimaMensagem(),
              (ui::Mensagem{"Ocorreu o erro 3061 - Poucos parâmetros: 'NCM' não é um campo "
                            "conhecido.\r\nConverte.pAtualizar",
                            ui::Icone::Nenhum, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(h.lstTabelas.texto(86),
              "04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK - 1 atualizado(s)");
    EXPECT_EQ(h.lstTabelas.texto(87), "04061090 -> 200003");
    EXPECT_EQ(barra.valor(), 87);
    // Row 87's work stays in the database after the error. Had row 88 run, Q1 would now hold
    // 200003.
    EXPECT_EQ(coluna("Q1", "CCLASSTRIB"), "000001");
    // The clock is not set in this test, so the two dates are compared with each other and not
    // with a fixed day.
    EXPECT_EQ(coluna("Q1", "DATA_WEB"), coluna("Q1", "DATA_QVR"));
    EXPECT_FALSE(h.cmdAtualizar.habilitado());
    EXPECT_TRUE(h.lstTabelas.habilitado());
    EXPECT_FALSE(outra.bProcessando());
    EXPECT_TRUE(outra.bRecarregarLista());
    EXPECT_FALSE(h.janela.ponteiroOcupado());
}

// An UPDATE that fails leaves no pairs behind: the run after it sends four assignments per
// product again.
TEST_F(Execucao, UpdateQueFalhaNaoDeixaParesParaAExecucaoSeguinte) {
    criarProdutosPadrao();
    sistema.definirAgora(base::DataSerial{46374.75});
    iniciar();
    marcarSomente({1});
    // A date longer than the field now holds: the UPDATE itself fails.
    dados::CamadaDados()->BancoDados->Execute(
        "ALTER TABLE TABELA_PRO ALTER COLUMN DATA_WEB TEXT(1)");
    h.caixa.responder(ui::Resposta::Sim);
    h.cmdAtualizar.clicar();
    // rfind with position 0 tests whether the text begins with this prefix; the rest of the
    // message is left open.
    EXPECT_EQ(ultimaMensagem().texto.rfind("Ocorreu o erro 3163 - ", 0), 0u)
        << ultimaMensagem().texto;
    // The pairs of field and value live in the shared data layer and outlast the window's run, so
    // leftovers would be added to the next UPDATE.
    EXPECT_TRUE(dados::CamadaDados()->EditarCampoValor.empty());
    // The UPDATE fails as a whole: the code is not written either, though only DATA_WEB was too
    // long.
    EXPECT_EQ(coluna("A1", "CCLASSTRIB"), "<NULL>");

    dados::CamadaDados()->BancoDados->Execute(
        "ALTER TABLE TABELA_PRO ALTER COLUMN DATA_WEB DATETIME");
    // After a failure the user queries first (it enables cmdAtualizar); each click rebuilds
    // the list and its pre-checking.
    h.cmdConsultar.clicar();
    h.caixa.responder(ui::Resposta::Sim);
    h.cmdAtualizar.clicar();
    // The rebuilt list has rows 1, 2, 87 and 88 checked again instead of row 1 alone, so the total
    // is 2 + 1 + 1 + 2 = 6.
    EXPECT_EQ(ultimaMensagem().texto, "Operação finalizada.\r\n\r\n6 produtos foram alterados.");
    EXPECT_EQ(coluna("A1", "CCLASSTRIB"), "200003");
    EXPECT_EQ(coluna("A3", "DATA_WEB"), "18/12/2026");
}

}  // namespace
