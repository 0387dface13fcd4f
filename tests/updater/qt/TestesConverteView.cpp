// Tests of the Qt window on the offscreen platform: controls and geometry, captions, mnemonics,
// the right-click menu, notifications of check changes, Portuguese message boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "data/CamadaDados.h"
#include "platform/os/SistemaControlado.h"
#include "platform/ui/qt/AplicacaoTeste.h"
#include "tools/demo/BancoTalvo.h"
#include "updater/Converte.h"
#include "updater/qt/ConverteView.h"

namespace {

// Drives the real window through Qt's simulated keys and clicks, against a small database built
// afresh in a temporary folder for each test. SetUp writes two products and closes that database
// before the window is built, and the rules load once mostrarEAtivar shows and activates it.
// Message boxes, the file dialog and the popup menu hold up the code that opens them, so a test
// first arranges the answer, by quandoModalAbrir or a timer, and then sends the key or click.
// Results are carried out of those callbacks in locals captured by reference and checked
// afterwards.
class ConverteViewTeste : public ::testing::Test {
  protected:
    std::filesystem::path pasta;
    os::SistemaControlado sistema;
    motor::DBEngine motor;
    std::unique_ptr<atualizador::ConverteView> view;

    void SetUp() override {
        teste::aplicacaoQt();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
        // std::string, and pasta may be taken from it after the call.
        std::string modelo = (std::filesystem::temp_directory_path() / "view-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        sistema.definirPastaAtual(pasta.string());
        sistema.definirPastaPerfil(pasta.string());
        // Has to equal the password given to criarBancoTalvo below, since the window is handed no
        // password of its own.
        sistema.definirVariavelAmbiente("TALVO_SENHA", "VIEWTEST");
        auto banco = demo::criarBancoTalvo(motor, (pasta / "Talvo.mdb").string(), ";pwd=VIEWTEST");
        demo::inserirProdutos(*banco, {{"1", "02011000", std::nullopt, "PICANHA"},
                                       {"2", "04061090", std::nullopt, "RICOTA"}});
        banco->Close();
        view = std::make_unique<atualizador::ConverteView>(sistema, motor);
    }
    // Runs even when an ASSERT_ stops SetUp halfway, so view may still be null and pasta empty;
    // both are harmless here. The window goes first, then the data layer, and the folder last,
    // once its users have been let go. The error_code overload keeps a failed removal from
    // throwing.
    void TearDown() override {
        view.reset();
        dados::LiberarCamadaDados();
        std::error_code ignorado;
        std::filesystem::remove_all(pasta, ignorado);
    }
    // The list is empty until the window is activated and then holds 319 rows, so waiting for that
    // count is how a test knows the load has ended. Tests call this before they touch a row.
    void mostrarEAtivar() {
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        // QtTest's QTRY_ macros only return on failure outside QtTest: gtest must see it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return lista()->count() == 319; }, 5000));
    }
    // Looks the control up by object name at any depth below the window. It uses EXPECT_ because
    // ASSERT_ cannot be used in a function that returns a value; with a wrong name or type the
    // caller receives null along with the recorded failure.
    template <typename W>
    W* filho(const char* nome) {
        auto* w = view->findChild<W*>(nome);
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    QListWidget* lista() { return filho<QListWidget>("lstTabelas"); }
    QPushButton* atualizar() { return filho<QPushButton>("cmdAtualizar"); }
};

// Works on the window before it is shown, which is why the list is still empty and the update
// button disabled.
TEST_F(ConverteViewTeste, ControlesPosicoesTamanhosEEstadoInicial) {
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("Alterar cClassTrib dos produtos por NCM"));
    EXPECT_EQ(view->minimumSize(), QSize(498, 350));
    EXPECT_EQ(view->maximumSize(), QSize(498, 350));
    struct Caso {
        const char* nome;
        QRect geometria;
        bool visivel;
    };
    // Positions are relative to the parent control, not to the window. cmdAtualizar at (396, 67)
    // inside Frame1 at (-6, 255) lands at (390, 322) in the window, so its bottom edge, 343, stays
    // within the 350 of height.
    const Caso casos[] = {
        {"Picture1", {0, 0, 502, 64}, true},       {"lblBegin", {12, 18, 326, 26}, true},
        {"Image1", {366, 3, 120, 60}, true},       {"Line3(0)", {0, 64, 504, 1}, true},
        {"Line3(1)", {0, 65, 504, 1}, true},       {"lstTabelas", {9, 96, 475, 154}, true},
        {"Frame1", {-6, 255, 502, 107}, true},     {"lblProgresso", {15, 15, 50, 13}, true},
        {"pgbProcesso", {90, 12, 400, 19}, true},  {"Line1", {0, 56, 504, 1}, true},
        {"Line2", {6, 57, 498, 1}, true},          {"cmdConsultar", {12, 66, 97, 21}, true},
        {"cmdAtualizar", {396, 67, 97, 21}, true}, {"imgAbrir(0)", {558, 72, 16, 16}, false},
        {"txtBanco", {564, 102, 376, 21}, false},
    };
    for (const auto& c : casos) {
        auto* w = filho<QWidget>(c.nome);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), c.geometria) << c.nome;
        // isVisible() would be false for all of these while the window is not shown; isHidden()
        // tells whether the control itself was hidden.
        EXPECT_EQ(!w->isHidden(), c.visivel) << c.nome;
    }
    EXPECT_EQ(filho<QWidget>("lblBegin")->parentWidget()->objectName(), "Picture1");
    EXPECT_EQ(filho<QWidget>("cmdAtualizar")->parentWidget()->objectName(), "Frame1");
    EXPECT_EQ(filho<QLabel>("Label2")->pos(), QPoint(9, 78));
    EXPECT_EQ(filho<QLabel>("lbVersao")->pos(), QPoint(255, 72));
    EXPECT_EQ(filho<QLabel>("lbVersao")->text(), QString::fromUtf8(" Versão 11.02.002"));
    EXPECT_EQ(filho<QLabel>("Label2")->text(), "Importando NCMs");
    EXPECT_EQ(filho<QLabel>("lblProgresso")->text(), "Progresso:");
    EXPECT_EQ(filho<QLabel>("lblBegin")->text(),
              QString::fromUtf8("Este programa irá atualizar os produtos com os NCMs marcados na "
                                "lista abaixo com o cClassTrib correspondente."));
    EXPECT_TRUE(filho<QLineEdit>("txtBanco")->isReadOnly());
    EXPECT_EQ(filho<QLineEdit>("txtBanco")->maxLength(), 150);
    EXPECT_EQ(filho<QPushButton>("cmdConsultar")->text(), "&Consultar");
    EXPECT_EQ(atualizar()->text(), "&Atualizar");
    EXPECT_TRUE(filho<QPushButton>("cmdConsultar")->isEnabled());
    EXPECT_FALSE(atualizar()->isEnabled());
    EXPECT_EQ(lista()->count(), 0);
    // The menu's captions, each with its mnemonic ("&" before the letter), none repeated.
    auto* menu = filho<QMenu>("mnuMenu");
    const std::pair<const char*, const char*> itens[] = {
        {"mnu_Desmarcar_Todos", "&Desmarcar Todos"},
        {"mnu_Marcar_Todos", "&Marcar Todos"},
        {"", ""},
        {"mnu_Desfazer_Atualizacao", "Des&fazer a última atualização..."},
        {"mnu_Exportar_Consulta", "&Exportar a consulta..."},
        {"", ""},
        {"mnu_Manual", "Manual do &usuário"},
        {"mnu_Sobre", "&Sobre o Alterar cClassTrib..."}};
    // Fatal, because the loop below indexes the menu's actions by the position in this table.
    ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(std::size(itens)));
    QSet<QChar> mnemonicos;
    for (size_t i = 0; i < std::size(itens); ++i) {
        QAction* a = menu->actions()[static_cast<qsizetype>(i)];
        EXPECT_EQ(a->isSeparator(), *itens[i].first == 0) << i;
        if (a->isSeparator()) continue;
        EXPECT_EQ(a->objectName(), itens[i].first);
        EXPECT_EQ(a->text(), QString::fromUtf8(itens[i].second));
        // Takes the letter after "&" in lower case, so two captions that differ just in case still
        // clash: "Des&fazer" gives f and "&Desmarcar" gives d. A repeated letter would make the
        // key ambiguous in the open menu.
        const QChar letra = a->text().at(a->text().indexOf('&') + 1).toLower();
        EXPECT_FALSE(mnemonicos.contains(letra)) << a->text().toStdString();
        mnemonicos.insert(letra);
    }
    EXPECT_EQ(menu->actions()[6]->shortcut(), QKeySequence(Qt::Key_F1));
    // What a screen reader says of the list and the buttons.
    EXPECT_EQ(lista()->accessibleName(), "Regras por NCM");
    EXPECT_FALSE(lista()->accessibleDescription().isEmpty());
    EXPECT_EQ(filho<QPushButton>("cmdConsultar")->accessibleName(), "Consultar");
    EXPECT_EQ(atualizar()->accessibleName(), "Atualizar");
    EXPECT_EQ(filho<QProgressBar>("pgbProcesso")->accessibleName(), "Progresso");
}

TEST_F(ConverteViewTeste, AtivacaoCarregaEPreMarcaAsRegras) {
    mostrarEAtivar();
    // Rows count from 0 here. Row 0 is the rule for PICANHA's NCM, and 86 and 87 are the two that
    // cover RICOTA; row 1 matches neither product and stays clear.
    EXPECT_EQ(lista()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(lista()->item(86)->checkState(), Qt::Checked);
    EXPECT_EQ(lista()->item(87)->checkState(), Qt::Checked);
    EXPECT_EQ(lista()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(lista()->currentRow(), 0);
    EXPECT_TRUE(atualizar()->isEnabled());
    EXPECT_EQ(filho<QLabel>("Label2")->text(),
              QString::fromUtf8("Clique em Iniciar para atualizar os produtos."));
}

TEST_F(ConverteViewTeste, AltCFazAConsultaEAMensagemFinalTemBotaoOK) {
    mostrarEAtivar();
    QString texto;
    QStringList botoes;
    // The text doubles as the signal that the box was seen, so it is read before Return closes the
    // box. The wait below ends when it is no longer empty.
    teste::quandoModalAbrir([&](QWidget* modal) {
        texto = qobject_cast<QMessageBox*>(modal)->text();
        botoes = teste::legendasDosBotoes(modal);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QTest::keyClick(view->windowHandle(), Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texto.isEmpty(); },
                                10000));  // a mnemonic clicks after a short delay
    // Three hits from two products: PICANHA by one rule, RICOTA by two. The count is of matches,
    // not of distinct products.
    EXPECT_EQ(texto, QString::fromUtf8("Consulta finalizada.\r\n\r\n3 produto(s) foi(foram) "
                                       "localizado(s) para a alteração do cClassTrib."));
    EXPECT_EQ(botoes, QStringList{"OK"});
    EXPECT_EQ(lista()->item(0)->text(), "02011000 -> 200003 - 1 localizado(s)");
    // The bar finishes at the number of rows in the list, not at the number of matches.
    EXPECT_EQ(filho<QProgressBar>("pgbProcesso")->value(), 319);
    EXPECT_TRUE(atualizar()->isEnabled());
}

TEST_F(ConverteViewTeste, AltAPedeAIsencaoComSimENaoENaoPadrao) {
    mostrarEAtivar();
    QStringList botoes;
    QString padrao;
    teste::quandoModalAbrir([&](QWidget* modal) {
        auto* m = qobject_cast<QMessageBox*>(modal);
        botoes = teste::legendasDosBotoes(m);
        padrao = m->defaultButton()->text();
        QTest::keyClick(m, Qt::Key_Return);  // the default: No
    });
    QTest::keyClick(view->windowHandle(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !padrao.isEmpty(); }, 10000));
    // The order of a message box's buttons depends on the platform's style, so the captions are
    // sorted before the comparison.
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{QString::fromUtf8("&Não"), "&Sim"}));
    EXPECT_EQ(padrao, QString::fromUtf8("&Não"));
    // The caption carries no " - n atualizado(s)" suffix, which shows that answering No left the
    // row as it was loaded.
    EXPECT_EQ(lista()->item(0)->text(), "02011000 -> 200003");
}

TEST_F(ConverteViewTeste, BotaoDireitoAbreOMenuEMarcarTodosHabilita) {
    mostrarEAtivar();
    // Disabled by hand, so that finding it enabled at the end can only be the work of the menu's
    // action.
    atualizar()->setEnabled(false);
    bool aberto = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        aberto = menu != nullptr;
        if (menu) {
            menu->actions()[1]->trigger();
            menu->close();
        }
    });
    // visualItemRect answers in viewport coordinates, so the press goes to the viewport and not to
    // the list widget itself.
    const QPoint ponto = lista()->visualItemRect(lista()->item(1)).center();
    QTest::mousePress(lista()->viewport(), Qt::RightButton, {}, ponto);
    EXPECT_TRUE(aberto);
    // The press fell on row 1, yet the current row is still 0: opening the menu does not move the
    // selection.
    EXPECT_EQ(lista()->currentRow(), 0);
    for (int i = 0; i < lista()->count(); ++i)
        ASSERT_EQ(lista()->item(i)->checkState(), Qt::Checked) << i;
    EXPECT_TRUE(atualizar()->isEnabled());
}

TEST_F(ConverteViewTeste, MarcaDoUsuarioReavaliaOBotao) {
    mostrarEAtivar();
    // These are the three rows checked on load, so toggling each with the space bar leaves none
    // checked and the button must go off. Checking row 5 alone, which matches no product, is
    // enough to bring it back.
    for (int linha : {0, 86, 87}) {
        lista()->setCurrentRow(linha);
        QTest::keyClick(lista(), Qt::Key_Space);
    }
    EXPECT_FALSE(atualizar()->isEnabled());
    lista()->setCurrentRow(5);
    QTest::keyClick(lista(), Qt::Key_Space);
    EXPECT_TRUE(atualizar()->isEnabled());
}

// An event filter that hands each event of one object to `acao` (true: the event goes no further).
class Espiao : public QObject {
  public:
    // The filter stays installed while this object lives, and Qt drops it on destruction. The
    // callbacks used here capture locals by reference, so declare an Espiao after the variables it
    // writes to; it is then destroyed before them.
    Espiao(QObject* alvo, std::function<bool(QEvent*)> acao) : acao_(std::move(acao)) {
        alvo->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* evento) override { return acao_(evento); }

  private:
    std::function<bool(QEvent*)> acao_;
};

// During a run the window keeps painting: the status line says what runs while the pointer is
// busy; a close request during the run is answered after the run's final message.
TEST_F(ConverteViewTeste, ExecucaoPintaOStatusEGuardaOFechamento) {
    mostrarEAtivar();
    auto* status = filho<QLabel>("Label2");
    QStringList pintados;  // the status line at each of its paints while the pointer was busy
    // Returns false so that the label still paints; the spy just notes the text it is about to
    // show.
    const Espiao pinturas(status, [&](QEvent* e) {
        if (e->type() == QEvent::Paint && view->cursor().shape() == Qt::WaitCursor)
            pintados << status->text();
        return false;
    });
    QString final;
    std::vector<bool> fechamentos;  // whether the final message had shown, at each close
    // Swallows the close after noting it. Had the final message not been shown yet, a false would
    // be stored, and the comparison with a single true below would fail.
    const Espiao fechar(view.get(), [&](QEvent* e) {
        if (e->type() != QEvent::Close) return false;
        fechamentos.push_back(!final.isEmpty());
        e->ignore();  // the test goes on with the window
        return true;
    });
    teste::quandoModalAbrir([&](QWidget* modal) {
        final = qobject_cast<QMessageBox*>(modal)->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    // Posting leaves the request in the queue, so it is already waiting when click() starts the
    // run and is met by the first event processing inside it. Qt takes ownership of the posted
    // event and deletes it.
    QCoreApplication::postEvent(view->windowHandle(), new QCloseEvent);  // as the window manager
    filho<QPushButton>("cmdConsultar")->click();
    EXPECT_TRUE(final.startsWith("Consulta finalizada."));
    EXPECT_TRUE(pintados.contains("Consultando...")) << pintados.join("|").toStdString();
    EXPECT_EQ(fechamentos, std::vector<bool>{true});
    EXPECT_EQ(status->text(), QString::fromUtf8("Clique em Iniciar para atualizar os produtos."));
    EXPECT_NE(view->cursor().shape(), Qt::WaitCursor);
}

// The disclaimer answered from the keyboard, by Alt+letter and by the bare letter: the run
// starts and ends with its final message.
TEST_F(ConverteViewTeste, IsencaoRespondidaPeloTeclado) {
    const std::pair<const char*, Qt::KeyboardModifiers> casos[] = {{"Alt+S", Qt::AltModifier},
                                                                   {"S", Qt::NoModifier}};
    mostrarEAtivar();
    for (const auto& [nome, modificadores] : casos) {
        SCOPED_TRACE(nome);
        QString final;
        // The second handler is arranged before the disclaimer is answered, because the answer
        // starts the run that ends in the second box. The modifiers are copied by an init-capture,
        // since a lambda cannot capture a structured binding before C++20.
        teste::quandoModalAbrir([&, mods = modificadores](QWidget* isencao) {
            teste::quandoModalAbrir(
                [&](QWidget* mensagem) {
                    final = qobject_cast<QMessageBox*>(mensagem)->text();
                    QTest::keyClick(mensagem, Qt::Key_Return);
                },
                isencao);
            QTest::keyClick(isencao->windowHandle(), Qt::Key_S, mods);
        });
        // Puts row and button back into a known state, so the second round does not depend on what
        // the first run left checked or enabled.
        lista()->item(0)->setCheckState(Qt::Checked);
        atualizar()->setEnabled(true);
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
        QTest::keyClick(view->windowHandle(), Qt::Key_A, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !final.isEmpty(); }, 10000));
        EXPECT_TRUE(final.startsWith(QString::fromUtf8("Operação finalizada.")));
    }
    // The text comes from the second round: the first had already written the code to PICANHA, so
    // nothing was left to update.
    EXPECT_EQ(lista()->item(0)->text(), "02011000 -> 200003 - 0 atualizado(s)");
}

// The busy database's Repetir/Cancelar box over the window, answered with Alt+R.
TEST_F(ConverteViewTeste, CaixaDeRepetirRespondidaComAltR) {
    mostrarEAtivar();
    auto camada = dados::CamadaDados();
    camada->ErroNumero = 3260;
    camada->ErroDescricao = "A tabela está bloqueada por outro usuário.";
    QStringList botoes;
    QWidget* pai = nullptr;
    // Erro_Tratar does not return until its box is answered, so the handler is in place before the
    // call. The 4 it returns is the result for Repetir.
    teste::quandoModalAbrir([&](QWidget* modal) {
        botoes = teste::legendasDosBotoes(modal);
        pai = modal->parentWidget();
        QTest::keyClick(modal->windowHandle(), Qt::Key_R, Qt::AltModifier);
    });
    EXPECT_EQ(camada->Erro_Tratar(false, "Converte", "", false, false, false, ""), 4);
    botoes.sort();
    EXPECT_EQ(botoes, (QStringList{"&Repetir", "Cancelar"}));
    // The call names no window, yet the box must belong to this one, so the data layer has to know
    // its window by then.
    EXPECT_EQ(pai, view.get());
}

// In the real window: an update run, then the list's menu undoes it, answered from the keyboard.
TEST_F(ConverteViewTeste, MenuDesfazAUltimaAtualizacao) {
    mostrarEAtivar();
    // Reads product 1 afresh from the database at each call, turning a null into a visible mark
    // that the final check can compare.
    auto codigo = [] {
        auto rs = dados::CamadaDados()->CONSULTA_Carregar(
            "SELECT CCLASSTRIB FROM TABELA_PRO WHERE CODIGO = '1'");
        return rs->Fields("CCLASSTRIB").Value().eNulo()
                   ? std::string("<NULL>")
                   : rs->Fields("CCLASSTRIB").Value().texto(base::Regional::brasileiro());
    };
    // Each box answered by its key, in turn: the disclaimer, the run's final message, the undo's
    // question and its final message.
    std::vector<QString> textos;
    // Each call arranges one answer, and its handler arranges the next before closing its own box,
    // up to four. The third handler therefore stays pending while the test checks the update and
    // opens the menu. QPointer becomes null if the earlier box is deleted meanwhile, so no
    // dangling pointer is kept.
    std::function<void(QPointer<QWidget>)> responder = [&](QPointer<QWidget> anterior) {
        teste::quandoModalAbrir(
            [&](QWidget* modal) {
                auto* m = qobject_cast<QMessageBox*>(modal);
                textos.push_back(m->text());
                if (textos.size() < 4) responder(m);
                // Two buttons mean a Sim/Não question, answered with Alt+S; the final messages
                // have one button and take Return.
                const bool pergunta = m->buttons().size() == 2;
                QTest::keyClick(m->windowHandle(), pergunta ? Qt::Key_S : Qt::Key_Return,
                                pergunta ? Qt::AltModifier : Qt::NoModifier);
            },
            anterior);
    };
    responder({});
    QTest::keyClick(view->windowHandle(), Qt::Key_A, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return textos.size() >= 2; }, 10000));
    // A text is stored before its box is closed, so the count alone does not prove that the window
    // is free again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !QApplication::activeModalWidget(); }, 5000));
    EXPECT_EQ(codigo(), "200003");

    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        // Closed before the action is triggered, because an open popup takes the keyboard input
        // that the undo's boxes need.
        menu->close();
        for (QAction* acao : menu->actions())
            if (acao->objectName() == "mnu_Desfazer_Atualizacao") acao->trigger();
    });
    QTest::mousePress(lista()->viewport(), Qt::RightButton, {},
                      lista()->visualItemRect(lista()->item(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return textos.size() >= 4; }, 10000));
    EXPECT_TRUE(textos[2].startsWith(QString::fromUtf8(
        "A última atualização desta base de dados nesta estação foi feita em 18/12/2026")))
        << textos[2].toStdString();
    // Distinct products are counted here: RICOTA, matched by two rules, counts once, unlike in the
    // query's total of 3.
    EXPECT_TRUE(textos[2].contains(QString::fromUtf8(" e alterou 2 produto(s)")))
        << textos[2].toStdString();
    EXPECT_TRUE(textos[3].startsWith(
        QString::fromUtf8("Atualização desfeita.\r\n\r\n2 produto(s) restaurado(s).")))
        << textos[3].toStdString();
    // The undo restores the null the product was inserted with, not an empty text.
    EXPECT_EQ(codigo(), "<NULL>");
}

// In the real window: the list's menu exports the query through the save dialog.
TEST_F(ConverteViewTeste, MenuExportaAConsulta) {
    // Fixes the controlled clock, because the proposed file name carries the day.
    sistema.definirAgora(base::DataSerial{46374.75});  // 18/12/2026 18:00
    mostrarEAtivar();
    const QString destino = QString::fromStdString((pasta / "exportada.csv").string());
    QString proposto, final;
    teste::quandoModalAbrir([&](QWidget* modal) {
        auto* d = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(d, nullptr);
        // Read before selectFile replaces it. The chosen name differs from the proposal, so the
        // file read at the end shows that the user's choice was followed.
        proposto = d->selectedFiles().value(0);
        teste::quandoModalAbrir(
            [&](QWidget* mensagem) {
                final = qobject_cast<QMessageBox*>(mensagem)->text();
                QTest::keyClick(mensagem, Qt::Key_Return);
            },
            d);
        d->selectFile(destino);
        // accept() is protected in QFileDialog but is a slot, so it can be called by name through
        // the meta-object. The handler for the final message is arranged above, since accepting
        // sets off the export.
        QMetaObject::invokeMethod(d, "accept");
    });
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->close();
        for (QAction* acao : menu->actions())
            if (acao->objectName() == "mnu_Exportar_Consulta") acao->trigger();
    });
    QTest::mousePress(lista()->viewport(), Qt::RightButton, {},
                      lista()->visualItemRect(lista()->item(1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !final.isEmpty(); }, 10000));
    EXPECT_EQ(proposto.toStdString(), (pasta / "consulta-cclasstrib-20261218.csv").string());
    EXPECT_TRUE(final.startsWith(
        QString::fromUtf8("Consulta exportada.\r\n\r\n3 alteração(ões) em 2 produto(s)")))
        << final.toStdString();
    std::ifstream arquivo(destino.toStdString(), std::ios::binary);
    int linhas = 0;
    // getline counts a last line with or without its line break, and a file that could not be
    // opened gives 0.
    for (std::string linha; std::getline(arquivo, linha);) ++linhas;
    EXPECT_EQ(linhas, 4);  // the header and three products (RICOTA by rows 87 and 88)
}

}  // namespace
