// basedados vincular and instalacao-servidor against the test server.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/engine/DBEngine.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/odbc/ServidorTeste.h"
#include "platform/os/Apoio.h"
#include "tools/basedados/Console.h"
#include "updater/Diario.h"

namespace basedados {
namespace {

// These tests run the console's vincular, instalacao-servidor and desfazer commands against a live
// test server and check exit codes, output and the resulting file. The fixture creates two server
// tables and a connect text without its password; rodarConsole then passes that text, with the
// file and server passwords held in members, to executar and keeps what was written. Tests change
// those members between calls to provoke failures. Success is judged by reopening the file through
// the engine or querying the server, failure by the error number and by the file being unchanged
// or absent.
class VinculosServidor : public motor::odbc::teste::ComServidor {
  protected:
    void SetUp() override {
        ComServidor::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be tested here before any SQL is sent.
        if (IsSkipped() || HasFatalFailure()) return;
        // As a PostgreSQL administrator writes them: the names come back in lower case.
        rodar("CREATE TABLE tabela_config (versao VARCHAR(20), minha_un INT)");
        // Cuts the password item out of the connect text: "ODBC;A=1;PWD=x;B=2" becomes
        // "ODBC;A=1;B=2". The text must have a semicolon after the password, otherwise the second
        // substr starts at npos and throws.
        rodar("CREATE TABLE tabela_pro (codigo VARCHAR(20) PRIMARY KEY, ncm VARCHAR(10))");
        semSenha = conexao.substr(0, conexao.find(";PWD=")) +
                   conexao.substr(conexao.find(";", conexao.find(";PWD=") + 1));
    }

    // Both passwords are read from the members at each call, so a test can alter them between
    // commands. Each call overwrites saida and erros, which must be checked before the next one.
    int rodarConsole(std::vector<std::string> argumentos) {
        std::istringstream in;
        std::ostringstream out, err;
        int r = executar(argumentos, in, out, err, senha, senhaServidor);
        saida = out.str();
        erros = err.str();
        return r;
    }
    // Reads the raw bytes, so tests can compare whole files or search them for a password; a file
    // that can't be opened gives an empty string.
    std::string conteudo(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    ::teste::PastaTemporaria temporaria;
    // Initialised from temporaria, so it must stay declared after it.
    std::string arquivo = temporaria / "Talvo.mdb";
    std::string semSenha;  // the test schema's connect text without PWD=
    std::optional<std::string> senha = std::string("Senha123");
    std::optional<std::string> senhaServidor = motor::odbc::teste::senhaDoServidor();
    std::string saida, erros;
};

TEST_F(VinculosServidor, InstalacaoFazOsVinculosComNomesDoSistemaESemSenhaLegivel) {
    ASSERT_EQ(rodarConsole({"instalacao-servidor", arquivo, semSenha}), 0) << erros;
    EXPECT_EQ(saida,
              "vinculo;TABELA_CONFIG;tabela_config\n"
              "vinculo;TABELA_PRO;tabela_pro\n");
    motor::DBEngine motor;
    {
        // The inner block destroys db before the file's bytes are read and the file is opened
        // again below.
        auto db = motor.OpenDatabase(arquivo, false, true, ";pwd=Senha123");
        motor::TableDef& pro = db->TableDefs()("TABELA_PRO");
        EXPECT_EQ(pro.Name(), "TABELA_PRO");
        EXPECT_EQ(pro.SourceTableName(), "tabela_pro");
        // The engine gives the password back at the end of the connect text although the argument
        // had none, while the byte search further down shows that it isn't stored in plain form.
        EXPECT_EQ(pro.Connect(), semSenha + ";PWD=" + *senhaServidor);
        EXPECT_EQ(pro.Fields().Count(), 2);
        EXPECT_EQ(db->TableDefs()("TABELA_CONFIG").Fields()("VERSAO").Size(), 20);
    }
    EXPECT_EQ(conteudo(arquivo).find(*senhaServidor), std::string::npos);
    EXPECT_THROW(motor.OpenDatabase(arquivo, false, true, ";pwd=outra"), base::Erro);
}

TEST_F(VinculosServidor, VincularAsNomeadasOuTodasTrocandoOVinculoAntigo) {
    ASSERT_EQ(rodarConsole({"criar", arquivo}), 0) << erros;
    // The name is typed in mixed case and still finds tabela_pro; the link gets the upper-case
    // name.
    ASSERT_EQ(rodarConsole({"vincular", arquivo, semSenha, "Tabela_Pro"}), 0) << erros;
    EXPECT_EQ(saida, "vinculo;TABELA_PRO;tabela_pro\n");
    // The new column exists only on the server, so the link made above doesn't know it. Linking
    // again must give three fields, and a count of two tables shows that the old link was
    // replaced, not duplicated.
    rodar("ALTER TABLE tabela_pro ADD descricao VARCHAR(60)");
    ASSERT_EQ(rodarConsole({"vincular", arquivo, semSenha}), 0) << erros;
    EXPECT_EQ(saida, "vinculo;TABELA_CONFIG;tabela_config\nvinculo;TABELA_PRO;tabela_pro\n");
    motor::DBEngine motor;
    auto db = motor.OpenDatabase(arquivo, false, true, ";pwd=Senha123");
    EXPECT_EQ(db->TableDefs()("TABELA_PRO").Fields().Count(), 3);
    EXPECT_EQ(db->TableDefs().Count(), 2);
}

struct CasoFalha {
    const char* nome;
    std::vector<std::string> argumentos;  // "@" stands for the file, "#" for the connect text
    int32_t numero;
    const char* motivo;  // a part of what the console writes
    // Clears the file password before the file is created, so the file itself has none.
    bool arquivoSemSenha = false;
    // Takes effect only after the file has been prepared, so just the command under test sees the
    // wrong server password.
    bool senhaErrada = false;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of its raw bytes.
void PrintTo(const CasoFalha& c, std::ostream* s) {
    *s << c.nome;
}

class FalhaVincular : public VinculosServidor, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhaVincular, NadaMudaNoArquivo) {
    const CasoFalha& c = GetParam();
    if (c.arquivoSemSenha) senha.reset();
    ASSERT_EQ(rodarConsole({"criar", arquivo}), 0) << erros;
    // A local table with the name of a server table: linking everything collides with it, while
    // the cases that name TABELA_PRO don't touch it.
    ASSERT_EQ(rodarConsole({"sql", arquivo, "CREATE TABLE TABELA_CONFIG (VERSAO TEXT(20))"}), 0);
    const std::string antes = conteudo(arquivo);
    if (c.senhaErrada) senhaServidor = "errada";
    std::vector<std::string> argumentos;
    // The marks are replaced here because the cases are built before the fixture has a temporary
    // path or a connect text.
    for (const std::string& a : c.argumentos)
        argumentos.push_back(a == "@" ? arquivo : a == "#" ? semSenha : a);
    EXPECT_EQ(rodarConsole(argumentos), 1);
    EXPECT_EQ(erros.rfind("Erro " + std::to_string(c.numero) + ": ", 0), 0u) << erros;
    EXPECT_NE(erros.find(c.motivo), std::string::npos) << erros;
    EXPECT_EQ(erros.find(motor::odbc::teste::senhaDoServidor()), std::string::npos);
    // Identical bytes also rule out partial work: with TABELA_PRO and TABELA_NADA requested, the
    // first exists on the server, yet no link to it may remain.
    EXPECT_EQ(conteudo(arquivo), antes);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaVincular,
    ::testing::Values(
        CasoFalha{"TabelaQueOServidorNaoTem",
                  {"vincular", "@", "#", "TABELA_PRO", "TABELA_NADA"},
                  3011,
                  "TABELA_NADA"},
        CasoFalha{"TabelaLocalDeMesmoNome", {"vincular", "@", "#"}, 3010, "TABELA_CONFIG"},
        CasoFalha{"SenhaNaLinhaDeComando",
                  {"vincular", "@", "ODBC;DSN=x;PWD=p"},
                  3001,
                  "TALVO_SENHA_SERVIDOR"},
        CasoFalha{"TextoQueNaoEOdbc", {"vincular", "@", "DSN=x"}, 3001, "ODBC;"},
        CasoFalha{
            "ArquivoSemSenha", {"vincular", "@", "#", "TABELA_PRO"}, 3031, "ficaria legível", true},
        CasoFalha{"SenhaDoServidorErrada",
                  {"vincular", "@", "#", "TABELA_PRO"},
                  3151,
                  "password authentication failed",
                  false,
                  true}),
    [](const auto& info) { return std::string(info.param.nome); });

// The undo of a run on a server-kind file: the engine's UPDATEs go through the links to the
// server; a journal of that server's database is taken, one of another database only when told.
TEST_F(VinculosServidor, DesfazerNoServidorPelosVinculos) {
    // Column order matters, since the INSERTs below list no columns: codigo, ncm, cclasstrib, then
    // the three dates.
    rodar("ALTER TABLE tabela_pro ADD cclasstrib VARCHAR(6)");
    for (const char* campo : {"data_atualizado", "data_qvr", "data_web"})
        rodar(std::string("ALTER TABLE tabela_pro ADD ") + campo + " DATETIME");
    // A holds 200003, the code the journal says was written; B holds 555555, as if changed after
    // the run.
    for (const char* produto : {"'A', '02011000', '200003'", "'B', '02011000', '555555'"})
        rodar(std::string("INSERT INTO tabela_pro VALUES (") + produto +
              ", '2026-12-18', '2026-12-18', '2026-12-18')");
    ASSERT_EQ(rodarConsole({"instalacao-servidor", arquivo, semSenha}), 0) << erros;
    const base::Regional r = base::Regional::brasileiro();
    // Writes a journal in which both products went from 111111 to 200003, differing between calls
    // only in its origin. The Diario is destroyed on return, before the console reads the path.
    auto diario = [&](const atualizador::OrigemDiario& origem) {
        atualizador::Diario d(temporaria / "diario", origem, r);
        for (const char* codigo : {"A", "B"})
            d.registrar({codigo, base::Valor("02011000"), base::Valor("111111"),
                         base::Valor(base::DataSerial{45356}), base::Valor::nulo(),
                         base::Valor::nulo(), "200003", "02011000 -> 200003",
                         base::Valor(base::DataSerial{46374})});
        return d.caminho();
    };
    const std::string deOutro =
        diario(atualizador::origemDoServidor("ODBC;SERVER=outro;DATABASE=talvo", {}));
    EXPECT_EQ(rodarConsole({"desfazer", arquivo, deOutro}), 1);
    EXPECT_NE(erros.find("Erro 3001: O diário '" + deOutro +
                         "' é de outra base de dados (SERVER=outro;DATABASE=talvo)"),
              std::string::npos)
        << erros;
    // The refused journal must not have reached the server row.
    EXPECT_EQ(valor("SELECT cclasstrib FROM tabela_pro WHERE codigo = 'A'").texto(r), "200003");

    const std::string nosso = diario(atualizador::origemDoServidor(semSenha, {}));
    ASSERT_EQ(rodarConsole({"desfazer", arquivo, nosso}), 0) << erros;
    // A still has the journal's new code and goes back to 111111; B's 555555 doesn't match it, so
    // it is kept and counted under mantidos.
    EXPECT_EQ(saida, "restaurados;1\nja_restaurados;0\nmantidos;1\n");
    EXPECT_EQ(valor("SELECT cclasstrib FROM tabela_pro WHERE codigo = 'A'").texto(r), "111111");
    EXPECT_EQ(valor("SELECT cclasstrib FROM tabela_pro WHERE codigo = 'B'").texto(r), "555555");
    // The journal recorded null for this date, so the undo must write null over the stored
    // 2026-12-18.
    EXPECT_TRUE(valor("SELECT data_qvr FROM tabela_pro WHERE codigo = 'A'").eNulo());
}

TEST_F(VinculosServidor, InstalacaoQueFalhaNaoDeixaArquivo) {
    senha.reset();
    EXPECT_EQ(rodarConsole({"instalacao-servidor", arquivo, semSenha}), 1);
    EXPECT_EQ(erros.rfind("Erro 3031: ", 0), 0u) << erros;
    EXPECT_FALSE(std::filesystem::exists(arquivo));

    // The file password is restored so that the second failure can come only from the dropped
    // server table.
    senha = "Senha123";
    rodar("DROP TABLE tabela_pro");
    EXPECT_EQ(rodarConsole({"instalacao-servidor", arquivo, semSenha}), 1);
    EXPECT_EQ(erros.rfind("Erro 3011: ", 0), 0u) << erros;
    EXPECT_NE(erros.find("TABELA_PRO"), std::string::npos) << erros;
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    // The lock file beside the database must be gone too.
    EXPECT_FALSE(std::filesystem::exists(temporaria / "Talvo.ldb"));
}

}  // namespace
}  // namespace basedados
