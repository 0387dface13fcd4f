// Tests of the Qt toolkit: the check-box list's notifications and mouse handling, message boxes
// with Portuguese buttons and default buttons, the progress bar's limits, the busy pointer, the
// file filter.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <algorithm>
#include <optional>
#include <vector>

#include "NomeCaso.h"
#include "base/Erro.h"
#include "platform/ui/ErrosControle.h"
#include "platform/ui/qt/AplicacaoTeste.h"
#include "platform/ui/qt/CaixaMensagemQt.h"
#include "platform/ui/qt/ControlesQt.h"
#include "platform/ui/qt/ListaMarcavelQt.h"

namespace {

class ListaQt : public ::testing::Test {
  protected:
    void SetUp() override {
        teste::aplicacaoQt();
        widget = std::make_unique<ui::WidgetListaMarcavel>();
        widget->resize(300, 200);
        lista = std::make_unique<ui::ListaMarcavelQt>(widget.get(), pintura);
        lista->aoClicar([this] { ++cliques; });
        lista->aoPressionarMouse([this](ui::BotaoMouse b) { botoes.push_back(b); });
        for (const char* t : {"a", "b", "c"}) lista->adicionar(t);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }
    QPoint centroDaLinha(int linha) { return widget->visualItemRect(widget->item(linha)).center(); }

    ui::PinturaQt pintura;
    std::unique_ptr<ui::WidgetListaMarcavel> widget;
    std::unique_ptr<ui::ListaMarcavelQt> lista;
    int cliques = 0;
    std::vector<ui::BotaoMouse> botoes;
};

TEST_F(ListaQt, AdicionarELimparNaoNotificam) {
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(lista->quantidade(), 3);
    EXPECT_EQ(lista->linhaAtual(), -1);
    lista->definirTexto(1, "b - 3 localizado(s)");
    EXPECT_EQ(cliques, 0);
    lista->limpar();
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(lista->quantidade(), 0);
    EXPECT_EQ(lista->linhaAtual(), -1);
}

TEST_F(ListaQt, MarcasELinhaAtualDoProgramaNotificam) {
    lista->marcar(2, true);
    EXPECT_EQ(cliques, 1);
    EXPECT_TRUE(lista->marcada(2));
    EXPECT_EQ(widget->item(2)->checkState(), Qt::Checked);
    lista->definirLinhaAtual(0);
    EXPECT_EQ(cliques, 2);
    EXPECT_EQ(widget->currentRow(), 0);
}

TEST_F(ListaQt, MudancasDoUsuarioNotificam) {
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, centroDaLinha(1));
    EXPECT_EQ(lista->linhaAtual(), 1);
    EXPECT_GE(cliques, 1);
    const int antes = cliques;
    QTest::keyClick(widget.get(), Qt::Key_Space);  // the user flips the current row's mark
    EXPECT_TRUE(lista->marcada(1));
    EXPECT_GT(cliques, antes);
}

TEST_F(ListaQt, BotaoDireitoChegaAoManipuladorSemMoverALinhaAtual) {
    lista->definirLinhaAtual(0);
    const int antes = cliques;
    QTest::mousePress(widget->viewport(), Qt::RightButton, {}, centroDaLinha(2));
    ASSERT_EQ(botoes.size(), 1u);
    EXPECT_EQ(botoes[0], ui::BotaoMouse::Direito);
    EXPECT_EQ(lista->linhaAtual(), 0);
    EXPECT_EQ(cliques, antes);
    EXPECT_FALSE(lista->marcada(2));
}

TEST_F(ListaQt, LinhaInexistenteEErro381) {
    try {
        lista->marcar(3, true);
        FAIL() << "sem erro";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), ui::erros::IndiceInvalido);
    }
}

// Rows of one size; a row made longer than the list scrolls into view: at once while the list
// is enabled, once it is enabled again while it is not (a run's list).
TEST_F(ListaQt, LinhasDeUmTamanhoELinhaLongaAlcancavel) {
    auto larguraRolavel = [&] {
        QTest::qWait(20);  // the view's layouts run from the event loop
        return widget->horizontalScrollBar()->maximum();
    };
    EXPECT_EQ(larguraRolavel(), 0);
    const std::string longa(120, 'x');
    lista->definirTexto(1, longa);
    const int rolavel = larguraRolavel();
    EXPECT_GT(rolavel, 0);
    for (int linha : {0, 2})
        EXPECT_EQ(widget->visualItemRect(widget->item(linha)).size(),
                  widget->visualItemRect(widget->item(1)).size());
    EXPECT_GE(widget->visualItemRect(widget->item(1)).width(),
              widget->fontMetrics().horizontalAdvance(QString::fromStdString(longa)));

    lista->habilitar(false);
    lista->definirTexto(2, longa + longa);
    EXPECT_EQ(larguraRolavel(), rolavel);
    lista->habilitar(true);
    EXPECT_GT(larguraRolavel(), rolavel);
    EXPECT_EQ(lista->texto(2), longa + longa);
}

struct CasoCaixa {
    ui::Botoes botoes;
    int padrao;
    QStringList legendas;
    QString legendaPadrao;
    ui::Resposta aoEnter;
};

void PrintTo(const CasoCaixa& caso, std::ostream* saida) {
    *saida << "botões " << caso.legendas.join(", ").toStdString() << ", padrão " << caso.padrao
           << " (\"" << caso.legendaPadrao.toStdString() << "\"), Enter responde "
           << static_cast<int>(caso.aoEnter);
}

class CaixaQt : public ::testing::TestWithParam<CasoCaixa> {};

TEST_P(CaixaQt, BotoesEmPortuguesPadraoTituloEIcone) {
    teste::aplicacaoQt();
    const CasoCaixa& caso = GetParam();
    ui::CaixaMensagemQt caixa(nullptr, "Alterar cClassTrib");
    QStringList legendas;
    QString padrao, titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    teste::quandoModalAbrir([&](QWidget* modal) {
        auto* m = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(m, nullptr);
        legendas = teste::legendasDosBotoes(m);
        padrao = m->defaultButton()->text();
        titulo = m->windowTitle();
        icone = m->icon();
        QTest::keyClick(m, Qt::Key_Return);
    });
    const auto resposta =
        caixa.mostrar({"Texto", ui::Icone::Pergunta, caso.botoes, caso.padrao, ""});
    legendas.sort();
    QStringList esperadas = caso.legendas;
    esperadas.sort();
    EXPECT_EQ(legendas, esperadas);
    EXPECT_EQ(padrao, caso.legendaPadrao);
    EXPECT_EQ(titulo, "Alterar cClassTrib");
    EXPECT_EQ(icone, QMessageBox::Question);
    EXPECT_EQ(resposta, caso.aoEnter);
}

INSTANTIATE_TEST_SUITE_P(
    Botoes, CaixaQt,
    ::testing::Values(
        CasoCaixa{ui::Botoes::OK, 1, {"OK"}, "OK", ui::Resposta::OK},
        CasoCaixa{
            ui::Botoes::SimNao, 1, {"&Sim", QString::fromUtf8("&Não")}, "&Sim", ui::Resposta::Sim},
        CasoCaixa{ui::Botoes::SimNao,
                  2,
                  {"&Sim", QString::fromUtf8("&Não")},
                  QString::fromUtf8("&Não"),
                  ui::Resposta::Nao},
        CasoCaixa{ui::Botoes::RepetirCancelar,
                  1,
                  {"&Repetir", "Cancelar"},
                  "&Repetir",
                  ui::Resposta::Repetir},
        CasoCaixa{ui::Botoes::RepetirCancelar,
                  2,
                  {"&Repetir", "Cancelar"},
                  "Cancelar",
                  ui::Resposta::Cancelar}),
    [](const auto& info) {
        return teste::nomeCaso(info.param.legendas.join("_").toStdString() + "_padrao_" +
                                   info.param.legendaPadrao.toStdString(),
                               info.index);
    });

// What the user does to an open box: a key (with its modifiers) or the title bar's close request.
struct CasoTeclado {
    const char* nome;
    ui::Botoes botoes;
    int padrao;
    Qt::Key tecla;  // Qt::Key_unknown: a close request instead of a key
    Qt::KeyboardModifiers modificadores;
    std::optional<ui::Resposta> resposta;  // nothing: the box stays open
};

void PrintTo(const CasoTeclado& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CaixaQtTeclado : public ::testing::TestWithParam<CasoTeclado> {};

TEST_P(CaixaQtTeclado, MnemonicosEscapeEFechar) {
    teste::aplicacaoQt();
    const CasoTeclado& caso = GetParam();
    ui::CaixaMensagemQt caixa(nullptr, "Alterar cClassTrib");
    bool continuouAberta = false;
    teste::quandoModalAbrir([&](QWidget* modal) {
        auto* m = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(m, nullptr);
        if (caso.tecla == Qt::Key_unknown)
            m->close();
        else
            QTest::keyClick(m->windowHandle(), caso.tecla, caso.modificadores);
        if (caso.resposta) return;
        // The box must still be open well after a mnemonic's animated click would have ended.
        QTimer::singleShot(400, m, [&continuouAberta, m] {
            continuouAberta = QApplication::activeModalWidget() == m && m->isVisible();
            m->defaultButton()->click();
        });
    });
    const ui::Resposta resposta =
        caixa.mostrar({"Texto", ui::Icone::Pergunta, caso.botoes, caso.padrao, "Título"});
    if (caso.resposta) {
        EXPECT_EQ(resposta, *caso.resposta);
    } else {
        EXPECT_TRUE(continuouAberta);
        EXPECT_EQ(resposta, caso.padrao == 2 ? ui::Resposta::Nao : ui::Resposta::Sim);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Teclas, CaixaQtTeclado,
    ::testing::Values(
        CasoTeclado{"SimNao_AltS", ui::Botoes::SimNao, 2, Qt::Key_S, Qt::AltModifier,
                    ui::Resposta::Sim},
        CasoTeclado{"SimNao_S", ui::Botoes::SimNao, 2, Qt::Key_S, {}, ui::Resposta::Sim},
        CasoTeclado{"SimNao_AltN", ui::Botoes::SimNao, 1, Qt::Key_N, Qt::AltModifier,
                    ui::Resposta::Nao},
        CasoTeclado{"SimNao_N", ui::Botoes::SimNao, 1, Qt::Key_N, {}, ui::Resposta::Nao},
        CasoTeclado{"SimNao_Escape_nada", ui::Botoes::SimNao, 1, Qt::Key_Escape, {}, {}},
        CasoTeclado{"SimNao_Escape_padraoNao_nada", ui::Botoes::SimNao, 2, Qt::Key_Escape, {}, {}},
        CasoTeclado{"SimNao_fechar_nada", ui::Botoes::SimNao, 2, Qt::Key_unknown, {}, {}},
        CasoTeclado{"SimNao_AltR_nada", ui::Botoes::SimNao, 2, Qt::Key_R, Qt::AltModifier, {}},
        CasoTeclado{"RepetirCancelar_AltR", ui::Botoes::RepetirCancelar, 2, Qt::Key_R,
                    Qt::AltModifier, ui::Resposta::Repetir},
        CasoTeclado{"RepetirCancelar_R",
                    ui::Botoes::RepetirCancelar,
                    2,
                    Qt::Key_R,
                    {},
                    ui::Resposta::Repetir},
        CasoTeclado{"RepetirCancelar_Escape",
                    ui::Botoes::RepetirCancelar,
                    1,
                    Qt::Key_Escape,
                    {},
                    ui::Resposta::Cancelar},
        CasoTeclado{"RepetirCancelar_fechar",
                    ui::Botoes::RepetirCancelar,
                    1,
                    Qt::Key_unknown,
                    {},
                    ui::Resposta::Cancelar},
        CasoTeclado{"OK_Escape", ui::Botoes::OK, 1, Qt::Key_Escape, {}, ui::Resposta::OK},
        CasoTeclado{"OK_fechar", ui::Botoes::OK, 1, Qt::Key_unknown, {}, ui::Resposta::OK}),
    [](const auto& info) { return std::string(info.param.nome); });

// Mnemonics only on Sim, Não and Repetir; the close button only where a cancel answer exists;
// the title in the title bar.
TEST(CaixaQtAtalhos, AtalhosBotaoFecharETitulo) {
    teste::aplicacaoQt();
    struct Caso {
        ui::Botoes botoes;
        std::vector<std::pair<QString, QKeySequence>> atalhos;
        bool botaoFechar;
    };
    const Caso casos[] = {
        {ui::Botoes::SimNao,
         {{"&Sim", QKeySequence(Qt::ALT | Qt::Key_S)},
          {QString::fromUtf8("&Não"), QKeySequence(Qt::ALT | Qt::Key_N)}},
         false},
        {ui::Botoes::RepetirCancelar,
         {{"&Repetir", QKeySequence(Qt::ALT | Qt::Key_R)}, {"Cancelar", QKeySequence()}},
         true},
        {ui::Botoes::OK, {{"OK", QKeySequence()}}, true},
    };
    for (const Caso& caso : casos) {
        ui::CaixaMensagemQt caixa(nullptr, "Alterar cClassTrib");
        std::vector<std::pair<QString, QKeySequence>> atalhos;
        Qt::WindowFlags flags;
        QString titulo;
        teste::quandoModalAbrir([&](QWidget* modal) {
            auto* m = qobject_cast<QMessageBox*>(modal);
            for (auto* b : m->buttons()) atalhos.emplace_back(b->text(), b->shortcut());
            flags = m->windowFlags();
            titulo = m->windowTitle();
            m->defaultButton()->click();
        });
        caixa.mostrar({"Texto", ui::Icone::Nenhum, caso.botoes, 1, ""});
        std::sort(atalhos.begin(), atalhos.end());
        auto esperados = caso.atalhos;
        std::sort(esperados.begin(), esperados.end());
        EXPECT_EQ(atalhos, esperados);
        EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), caso.botaoFechar);
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(titulo, "Alterar cClassTrib");
    }
}

TEST(CaixaQtTitulo, TituloProprioEIconeDeErro) {
    teste::aplicacaoQt();
    ui::CaixaMensagemQt caixa(nullptr, "Alterar cClassTrib");
    QString titulo;
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    teste::quandoModalAbrir([&](QWidget* modal) {
        titulo = modal->windowTitle();
        icone = qobject_cast<QMessageBox*>(modal)->icon();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(caixa.mostrar({"x", ui::Icone::Erro, ui::Botoes::OK, 1, "Outro"}), ui::Resposta::OK);
    EXPECT_EQ(titulo, "Outro");
    EXPECT_EQ(icone, QMessageBox::Critical);
}

TEST(BarraProgressoQt, LimitesEFaixaVazia) {
    teste::aplicacaoQt();
    QProgressBar widget;
    ui::PinturaQt pintura;
    ui::BarraProgressoQt barra(&widget, pintura);
    barra.definirMaximo(3);
    barra.definirValor(3);
    EXPECT_EQ(widget.value(), 3);
    EXPECT_THROW(barra.definirValor(4), base::Erro);
    EXPECT_EQ(barra.valor(), 3);
    barra.definirMaximo(0);  // an empty list: an empty bar, not Qt's busy animation
    EXPECT_EQ(barra.valor(), 0);
    EXPECT_GT(widget.maximum(), widget.minimum());
}

TEST(JanelaQt, PonteiroOcupadoSobreAJanelaEDepoisONormal) {
    teste::aplicacaoQt();
    QWidget widget;
    ui::JanelaQt janela(&widget);
    janela.definirPonteiroOcupado(true);
    EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(janela.ponteiroOcupado());
    janela.definirPonteiroOcupado(false);
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(janela.ponteiroOcupado());
}

// Counts the paint events a widget receives.
class ContaPinturas : public QObject {
  public:
    explicit ContaPinturas(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* evento) override {
        vezes += evento->type() == QEvent::Paint;
        return false;
    }
    int vezes = 0;
};

// During a run the label and the bar are painted together at most every 50 ms and once at the
// end, with what the program set last; outside a run at once.
TEST(JanelaQt, ExecucaoPintaNoMaximoACada50ms) {
    teste::aplicacaoQt();
    QWidget widget;
    widget.resize(300, 100);
    auto* rotulo = new QLabel(&widget);  // owned by the widget
    auto* progresso = new QProgressBar(&widget);
    progresso->setGeometry(0, 40, 300, 20);
    ui::JanelaQt janela(&widget);
    ui::RotuloQt status(rotulo, true, janela.pintura());
    ui::BarraProgressoQt barra(progresso, janela.pintura());
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QCoreApplication::processEvents();
    ContaPinturas pinturasRotulo(rotulo), pinturasBarra(progresso);
    status.definirTexto("fora");
    EXPECT_EQ(pinturasRotulo.vezes, 1);

    barra.definirMaximo(2000);
    pinturasBarra.vezes = 0;
    pinturasRotulo.vezes = 0;
    QElapsedTimer relogio;
    relogio.start();
    janela.iniciarExecucao();
    for (int i = 1; i <= 2000; ++i) {
        barra.definirValor(i);
        status.definirTexto("linha " + std::to_string(i));
        janela.manterPintura();
    }
    janela.terminarExecucao();
    const qint64 pinturasPermitidas = relogio.elapsed() / ui::PinturaQt::IntervaloMs + 2;
    EXPECT_GE(pinturasBarra.vezes, 1);
    EXPECT_LE(pinturasBarra.vezes, pinturasPermitidas);
    EXPECT_LE(pinturasRotulo.vezes, pinturasPermitidas);
    EXPECT_EQ(progresso->value(), 2000);
    EXPECT_EQ(rotulo->text(), "linha 2000");
}

// A close request while a run lasts (here from the window system's queue, answered when the run
// paints) is held, and answered when the run ends; outside a run it closes at once.
TEST(JanelaQt, FechamentoDuranteAExecucaoEsperaOFim) {
    teste::aplicacaoQt();
    QWidget widget;
    ui::JanelaQt janela(&widget);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    janela.iniciarExecucao();
    QCoreApplication::postEvent(widget.windowHandle(), new QCloseEvent);
    janela.redesenhar();
    EXPECT_TRUE(widget.isVisible());
    widget.close();
    EXPECT_TRUE(widget.isVisible());
    janela.terminarExecucao();
    EXPECT_FALSE(widget.isVisible());

    widget.show();
    janela.terminarExecucao();  // no run: nothing to answer
    EXPECT_TRUE(widget.isVisible());
    widget.close();
    EXPECT_FALSE(widget.isVisible());
}

// The save dialog proposes the initial name in its folder and gives back the chosen path, or
// nothing when cancelled.
TEST(DialogoSalvarQt, PropoeONomeEDevolveOEscolhidoOuNada) {
    teste::aplicacaoQt();
    const QString pasta = QDir::tempPath();
    struct Caso {
        bool aceitar;
        std::optional<std::string> esperado;
    };
    const Caso casos[] = {{true, (pasta + "/consulta-cclasstrib-20261218.csv").toStdString()},
                          {false, std::nullopt}};
    for (const Caso& caso : casos) {
        ui::DialogoSalvarArquivoQt dialogo(nullptr);
        QString titulo, nome;
        QStringList filtros;
        teste::quandoModalAbrir([&](QWidget* modal) {
            auto* d = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(d, nullptr);
            titulo = d->windowTitle();
            filtros = d->nameFilters();
            nome = d->selectedFiles().value(0);
            QMetaObject::invokeMethod(d, caso.aceitar ? "accept" : "reject");
        });
        const auto escolhido =
            dialogo.mostrarSalvar("Exportar a consulta", "Arquivo CSV |*.csv",
                                  (pasta + "/consulta-cclasstrib-20261218.csv").toStdString());
        EXPECT_EQ(escolhido, caso.esperado);
        EXPECT_EQ(titulo, "Exportar a consulta");
        EXPECT_EQ(filtros, QStringList{"Arquivo CSV (*.csv)"});
        EXPECT_EQ(nome, pasta + "/consulta-cclasstrib-20261218.csv");
    }
}

// The password typed in the masked field comes back on OK (Enter) and nothing on Cancelar
// (Escape); the field shows no character of it and is emptied before the dialog goes.
TEST(DialogoSenhaQt, CampoMascaradoDevolveOQueFoiDigitadoOuNada) {
    for (const bool aceitar : {true, false}) {
        ui::DialogoSenhaQt dialogo(nullptr);
        QString titulo, pergunta, botoes;
        QLineEdit::EchoMode eco = QLineEdit::Normal;
        QPointer<QLineEdit> campo;
        teste::quandoModalAbrir([&](QWidget* modal) {
            titulo = modal->windowTitle();
            pergunta = modal->findChild<QLabel*>()->text();
            QStringList legendas = teste::legendasDosBotoes(modal);
            legendas.sort();
            botoes = legendas.join(",");
            campo = modal->findChild<QLineEdit*>("txtSenha");
            ASSERT_NE(campo, nullptr);
            eco = campo->echoMode();
            QTest::keyClicks(campo, "SEGREDO1");
            QTest::keyClick(campo, aceitar ? Qt::Key_Return : Qt::Key_Escape);
        });
        const auto senha = dialogo.pedirSenha("Senha da base de dados", "Digite a senha:");
        EXPECT_EQ(senha, aceitar ? std::optional<std::string>("SEGREDO1") : std::nullopt);
        EXPECT_EQ(titulo, "Senha da base de dados");
        EXPECT_EQ(pergunta, "Digite a senha:");
        EXPECT_EQ(botoes, "Cancelar,OK");
        EXPECT_EQ(eco, QLineEdit::Password);
    }
}

// The manual in a text browser, its Markdown shown as text (a heading, a table), closed by
// Fechar.
TEST(VisorDocumentoQt, MostraOMarkdownEFechaComFechar) {
    ui::VisorDocumentoQt visor(nullptr);
    QString titulo, texto, botoes;
    teste::quandoModalAbrir([&](QWidget* modal) {
        titulo = modal->windowTitle();
        auto* navegador = modal->findChild<QTextBrowser*>("textoDocumento");
        ASSERT_NE(navegador, nullptr);
        texto = navegador->toPlainText();
        botoes = teste::legendasDosBotoes(modal).join(",");
        // A mnemonic needs an active window, which the test's platform does not give.
        for (auto* botao : modal->findChildren<QPushButton*>())
            if (botao->text() == "&Fechar") botao->click();
    });
    visor.mostrar("Manual", "# Título\n\n| A | B |\n|---|---|\n| 1 | 2 |\n");
    EXPECT_EQ(titulo, "Manual");
    EXPECT_TRUE(texto.startsWith(QString::fromUtf8("Título"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains('#'));
    EXPECT_FALSE(texto.contains('|'));
    EXPECT_EQ(botoes, "&Fechar");
}

TEST(FiltroQt, FiltroDoRuntimeViraFiltroDoQt) {
    EXPECT_EQ(ui::filtrosQt("Arquivo TXT |*.txt"), QStringList{"Arquivo TXT (*.txt)"});
    EXPECT_EQ(ui::filtrosQt("A|*.a|B|*.b"), (QStringList{"A (*.a)", "B (*.b)"}));
}

}  // namespace
