// The Qt window (offscreen platform) doing the job on the SQL Server kind: an installation made
// with the console on the test server, Alt+A, the disclaimer answered Sim, the final message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <sstream>

#include "data/CamadaDados.h"
#include "platform/engine/odbc/ServidorTeste.h"
#include "platform/os/SistemaControlado.h"
#include "platform/ui/qt/AplicacaoTeste.h"
#include "tools/basedados/Console.h"
#include "tools/demo/BancoTalvoServidor.h"
#include "updater/qt/ConverteView.h"

namespace {

namespace fs = std::filesystem;

// Runs the window's update from end to end on a real test server. SetUp creates a schema with two
// products, has the console write the installation into a temporary folder, and points the
// controlled system at it, so the window finds the server by itself. The test then starts the
// update by keyboard, answers both boxes, and reads the result straight from the server. Schema
// and folder belong to one test and are removed in TearDown.
class JanelaServidor : public ::testing::Test {
  protected:
    void SetUp() override {
        teste::aplicacaoQt();
        std::string modelo = (fs::temp_directory_path() / "janela-servidor-XXXXXX").string();
        ASSERT_NE(mkdtemp(modelo.data()), nullptr);
        pasta = modelo;
        fs::create_directories(pasta + "/loja");
        fs::create_directories(pasta + "/perfil");
        const std::string motivo = servidor.criar();
        SEM_SERVIDOR_PULA_OU_FALHA(motivo);
        demo::criarTabelasServidor(servidor.servidores, servidor.conexao);
        demo::inserirProdutosServidor(servidor.servidores, servidor.conexao,
                                      {{"1", "02011000", std::nullopt, "PICANHA"},
                                       {"2", "04061090", std::nullopt, "RICOTA"}});
        // Cuts the password out of the connection string, as the console takes it separately:
        // "A;PWD=x;B" gives "A" plus ";B". Searching from pwd + 1 steps over the semicolon that
        // opens the PWD part. The string must contain that part and have another semicolon after
        // it.
        const size_t pwd = servidor.conexao.find(";PWD=");
        const std::string semSenha = servidor.conexao.substr(0, pwd) +
                                     servidor.conexao.substr(servidor.conexao.find(';', pwd + 1));
        std::istringstream in;
        std::ostringstream out, err;
        // VIEWSERV is the installation's own password and must equal the TALVO_SENHA set below;
        // the server's password is the last argument. Anything but 0 stops the test with the
        // console's error text.
        ASSERT_EQ(basedados::executar({"instalacao-servidor", pasta + "/loja/Talvo.mdb", semSenha},
                                      in, out, err, std::string("VIEWSERV"),
                                      motor::odbc::teste::senhaDoServidor()),
                  0)
            << err.str();
        sistema.definirPastaAtual(pasta + "/loja");
        sistema.definirPastaPerfil(pasta + "/perfil");
        sistema.definirVariavelAmbiente("TALVO_SENHA", "VIEWSERV");
        view = std::make_unique<atualizador::ConverteView>(sistema, motor);
    }
    // The window and the data layer are released before the schema is dropped. A message from
    // apagar() is reported as a non-fatal failure, so the folder is still removed.
    void TearDown() override {
        view.reset();
        dados::LiberarCamadaDados();
        const std::string sobra = servidor.apagar();
        if (!sobra.empty()) ADD_FAILURE() << sobra;
        std::error_code ignorado;
        fs::remove_all(pasta, ignorado);
    }

    std::string pasta;
    motor::odbc::teste::EsquemaDeTeste servidor;
    os::SistemaControlado sistema;
    motor::DBEngine motor;
    // Declared last and so destroyed first, ahead of the sistema and motor it was built with.
    std::unique_ptr<atualizador::ConverteView> view;
};

TEST_F(JanelaServidor, AltAAtualizaOsProdutosNoServidor) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    auto* lista = view->findChild<QListWidget*>("lstTabelas");
    ASSERT_NE(lista, nullptr);
    QTRY_COMPARE(lista->count(), 319);
    EXPECT_EQ(dados::CamadaDados()->TipoBancoDados, 1);
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Checked);

    // The disclaimer first (Sim clicked), then the final message (OK).
    QStringList textos;
    std::function<void(QWidget*)> responder = [&](QWidget* modal) {
        auto* m = qobject_cast<QMessageBox*>(modal);
        textos << m->text();
        if (textos.size() == 1) {
            // Arranged before Sim is clicked, because that click starts the run that ends in the
            // final message.
            teste::quandoModalAbrir([&](QWidget* final) {
                textos << qobject_cast<QMessageBox*>(final)->text();
                QTest::keyClick(final, Qt::Key_Return);
            });
            for (auto* b : m->findChildren<QPushButton*>())
                if (b->text() == "&Sim") b->click();
        }
    };
    teste::quandoModalAbrir(responder);
    QTest::keyClick(view->windowHandle(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE_WITH_TIMEOUT(textos.size(), 2, 20000);
    EXPECT_TRUE(textos[0].startsWith(QString::fromUtf8("As alterações que serão realizadas")));
    // RICOTA is covered by rows 87 and 88: counted twice.
    EXPECT_EQ(textos[1].toStdString(), "Operação finalizada.\r\n\r\n3 produtos foram alterados.");
    // Row 0 covers PICANHA alone, so it shows 1 of the 3 changes.
    EXPECT_EQ(lista->item(0)->text(), "02011000 -> 200003 - 1 atualizado(s)");
    // Queries the server directly instead of through the window's data layer, so the check sees
    // what was really stored. ORDER BY makes row 0 product 1, and column 1 is CCLASSTRIB.
    auto r = servidor.servidores.executar(
        servidor.conexao, "SELECT CODIGO, CCLASSTRIB FROM TABELA_PRO ORDER BY CODIGO", 30);
    ASSERT_EQ(r.primeiro()->linhas.size(), 2u);
    EXPECT_EQ(r.primeiro()->linhas[0][1].texto(base::Regional::brasileiro()), "200003");
}

}  // namespace
