// The private copy of a linked database file: where it goes, when it is refreshed, the lock
// file, the forced opening and the stale copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "NomeCaso.h"
#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

class CopiaLocal : public BaseTeste {
  protected:
    std::string shared() const { return pasta() + "/loja/Talvo.mdb"; }
    std::string copia() const { return perfil() + "/Temp/AlterarCClassTrib/Talvo.mdb"; }

    void abrir(bool naoExcluir = false) {
        std::string local = shared();
        camada().BASE_Definir(local, kSenha, false, true, false, false, naoExcluir, false);
    }
    // Marks a file by a table of its own, to tell which file was opened.
    static void marcar(const std::string& arquivo, const std::string& marca) {
        motor::DBEngine outro;
        auto db = outro.OpenDatabase(arquivo, false, false, kSenha);
        db->Execute("CREATE TABLE " + marca + " (A TEXT(1))");
        db->Close();
    }
    bool abertoTemTabela(const std::string& tabela) { return camada().Existe_Tabela(tabela); }
    // An older copy already in place.
    void copiaAntiga() {
        std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
        criarBanco(copia(), Config::Vinculada);
        marcar(copia(), "MARCA_COPIA_ANTIGA");
    }
};

TEST_F(CopiaLocal, SemCopiaCopiaEAbreACopia) {
    criarBanco(shared(), Config::Vinculada);
    std::string local = shared();
    bool copiar = true;
    bool tenho = false;
    camada().BASE_Definir(local, kSenha, false, copiar, tenho, false, false, false);
    EXPECT_EQ(local, shared()) << "só a abertura forçada reescreve o caminho do chamador";
    EXPECT_TRUE(copiar);
    EXPECT_FALSE(tenho);
    EXPECT_TRUE(std::filesystem::exists(copia()));
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_EQ(camada().TipoBancoDados, 1);
    EXPECT_EQ(camada().vBancoOriginal_Conexao, kConexaoServidor);
    EXPECT_EQ(camada().SQL_Servidor, "srv01");
    EXPECT_EQ(camada().MinhaMaquina, "99");
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(CopiaLocal, CopiaSemBloqueioEApagadaECopiadaDeNovo) {
    criarBanco(shared(), Config::Vinculada);
    copiaAntiga();
    abrir();
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_FALSE(abertoTemTabela("MARCA_COPIA_ANTIGA"));
}

TEST_F(CopiaLocal, CopiaComBloqueioEUsadaComoEsta) {
    criarBanco(shared(), Config::Vinculada);
    copiaAntiga();
    motor::DBEngine outroProcesso;
    auto emUso = outroProcesso.OpenDatabase(copia(), false, false, kSenha);
    abrir();
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_TRUE(abertoTemTabela("MARCA_COPIA_ANTIGA"));
}

TEST_F(CopiaLocal, NaoExcluirTemporarioUsaACopiaExistente) {
    criarBanco(shared(), Config::Vinculada);
    copiaAntiga();
    abrir(true);
    EXPECT_TRUE(abertoTemTabela("MARCA_COPIA_ANTIGA"));
}

// A lock file that an opening holds, as another program's would be.
class BloqueioMantido {
  public:
    explicit BloqueioMantido(const std::string& caminho)
        : fd_(::open(caminho.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        struct flock f {};
        f.l_type = F_RDLCK;
        f.l_whence = SEEK_SET;
        f.l_len = 1;
        EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &f), 0);
    }
    ~BloqueioMantido() { ::close(fd_); }
    BloqueioMantido(const BloqueioMantido&) = delete;
    BloqueioMantido& operator=(const BloqueioMantido&) = delete;

  private:
    int fd_;
};

TEST_F(CopiaLocal, BloqueioSemCopiaNadaCopiaEFalhaNaLinha310) {
    criarBanco(shared(), Config::Vinculada);
    std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
    BloqueioMantido emUso(perfil() + "/Temp/AlterarCClassTrib/talvo.LDB");
    EXPECT_THROW(abrir(), os::ProgramaEncerrado);
    EXPECT_FALSE(std::filesystem::exists(copia()));
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const std::string& texto = caixa.mostradas()[0].texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro 3024 na base de dados (SQL Server). ", 0), 0u) << texto;
    EXPECT_NE(texto.find("Talvo. Erro na linha: 310\r\n(Base de dados = " + copia() + ")"),
              std::string::npos)
        << texto;
}

// A program that died with the copy open leaves its lock file behind, held by no one: the next
// start takes it for what it is, so the shared file linked again after a server password change
// reaches the workstation then, instead of the outdated copy with the old password.
TEST_F(CopiaLocal, BloqueioDeProgramaQueMorreuNaoSeguraACopiaAntiga) {
    criarBanco(shared(), Config::Vinculada);
    abrir();
    camada().BancoDados->Close();
    camada().BancoDados.reset();
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        motor::DBEngine outro;
        auto db = outro.OpenDatabase(copia(), false, false, kSenha);
        ::_exit(3);  // the fatal exit: nothing closed
    }
    int situacao = 0;
    ASSERT_EQ(::waitpid(filho, &situacao, 0), filho);
    ASSERT_EQ(WEXITSTATUS(situacao), 3);
    ASSERT_TRUE(std::filesystem::exists(perfil() + "/Temp/AlterarCClassTrib/Talvo.ldb"));

    const std::string nova = "ODBC;DRIVER=FreeTDS;SERVER=srv01;UID=talvo;DATABASE=LOJA;PWD=n0va";
    std::filesystem::remove(shared());
    criarBanco(shared(), Config::Vinculada, "'11.2.0.2'", "3", kSenha, nova);
    abrir();
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_EQ(camada().BancoDados->TableDefs()("TABELA_CONFIG").Connect(), nova);
    EXPECT_EQ(camada().SQL_Password, "n0va");
}

// The copies hold the shop's products: the program's folder is its user's only (also one an
// older version left open to all), and so is the copy in it.
TEST_F(CopiaLocal, PastaDoProgramaECopiaSoDoUsuario) {
    criarBanco(shared(), Config::Vinculada);
    const std::string pastaPrograma = perfil() + "/Temp/AlterarCClassTrib";
    std::filesystem::create_directories(pastaPrograma);
    ::chmod(pastaPrograma.c_str(), 0755);
    abrir();
    struct stat st {};
    ASSERT_EQ(::stat(pastaPrograma.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(copia().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(CopiaLocal, NomeSemMdbContaSempreComoEmUso) {
    const std::string dat = pasta() + "/loja/Talvo.dat";
    criarBanco(dat, Config::Vinculada);
    std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
    const std::string copiaDat = perfil() + "/Temp/AlterarCClassTrib/Talvo.dat";
    criarBanco(copiaDat, Config::Vinculada);
    marcar(copiaDat, "MARCA_COPIA_ANTIGA");
    std::string local = dat;
    camada().BASE_Definir(local, kSenha);
    EXPECT_EQ(camada().BancoDados_Local, copiaDat);
    EXPECT_TRUE(abertoTemTabela("MARCA_COPIA_ANTIGA"));
}

TEST_F(CopiaLocal, OriginalNoLugarDaCopiaNaoEApagado) {
    // The shop's folder is a link to the program's temp folder: the copy's path names the
    // shared file itself.
    std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
    criarBanco(copia(), Config::Vinculada);
    marcar(copia(), "MARCA_ORIGINAL");
    std::filesystem::create_directory_symlink(perfil() + "/Temp/AlterarCClassTrib",
                                              pasta() + "/elo");
    std::string local = pasta() + "/elo/Talvo.mdb";
    camada().BASE_Definir(local, kSenha);
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_EQ(camada().TipoBancoDados, 1);
    EXPECT_TRUE(abertoTemTabela("MARCA_ORIGINAL"));
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(CopiaLocal, ArquivoDentroDoPerfilEAbertoNoLugar) {
    const std::string noPerfil = perfil() + "/Talvo.mdb";
    criarBanco(noPerfil, Config::Vinculada);
    std::string local = noPerfil;
    camada().BASE_Definir(local, kSenha);
    EXPECT_EQ(camada().BancoDados_Local, noPerfil);
    EXPECT_EQ(camada().TipoBancoDados, 1);
    EXPECT_FALSE(std::filesystem::exists(perfil() + "/Temp"));
}

TEST_F(CopiaLocal, AccessNuncaECopiado) {
    criarBanco(shared(), Config::Local);
    abrir();
    EXPECT_EQ(camada().BancoDados_Local, shared());
    EXPECT_FALSE(std::filesystem::exists(perfil() + "/Temp"));
}

struct CasoPrograma {
    const char* titulo;
    const char* executavel;
    const char* subpasta;
};

void PrintTo(const CasoPrograma& caso, std::ostream* saida) {
    *saida << "título \"" << caso.titulo << "\", executável \"" << caso.executavel << "\" -> Temp/"
           << caso.subpasta;
}

class PastaDoPrograma : public CopiaLocal, public testing::WithParamInterface<CasoPrograma> {};

TEST_P(PastaDoPrograma, CopiaNaPastaDaRegra) {
    const CasoPrograma& c = GetParam();
    sistema.definirPrograma({c.titulo, c.executavel, {}});
    criarBanco(shared(), Config::Vinculada);
    abrir();
    const std::string esperado = perfil() + "/Temp/" + c.subpasta + "Talvo.mdb";
    EXPECT_EQ(camada().BancoDados_Local, esperado);
    EXPECT_TRUE(std::filesystem::exists(esperado));
}

INSTANTIATE_TEST_SUITE_P(Regras, PastaDoPrograma,
                         testing::Values(CasoPrograma{"QVR", "QVR", "QVR/"},
                                         CasoPrograma{"Talvo", "TALVO", ""},
                                         CasoPrograma{"Outro", "Conversor", "Conversor/"},
                                         CasoPrograma{"Vireo Loja", "QVR", "Halbek/"}),
                         [](const auto& info) {
                             return teste::nomeCaso(
                                 std::string(info.param.titulo) + "_" + info.param.executavel,
                                 info.index);
                         });

TEST_F(CopiaLocal, ForcarUsoLocalAbreACopiaDiretamente) {
    criarBanco(shared(), Config::Vinculada);
    std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
    criarBanco(copia(), Config::Vinculada);
    marcar(copia(), "MARCA_COPIA_ANTIGA");
    std::string local = shared();
    bool copiar = true;
    bool tenho = false;
    camada().BASE_Definir(local, kSenha, false, copiar, tenho, false, false, true);
    EXPECT_EQ(local, copia());
    EXPECT_FALSE(copiar);
    EXPECT_TRUE(tenho);
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_TRUE(abertoTemTabela("MARCA_COPIA_ANTIGA"));
}

TEST_F(CopiaLocal, RefreshReabreACopiaNoLugar) {
    criarBanco(shared(), Config::Vinculada);
    abrir();
    marcar(shared(), "MARCA_NOVA_NO_ORIGINAL");
    camada().BASE_Refresh();
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_FALSE(abertoTemTabela("MARCA_NOVA_NO_ORIGINAL"));
}

TEST_F(CopiaLocal, CopiaComVinculoAntigoESubstituida) {
    // The copy was made while the link pointed elsewhere and is kept.
    criarBanco(shared(), Config::Vinculada);
    std::filesystem::create_directories(perfil() + "/Temp/AlterarCClassTrib");
    criarBanco(copia(), Config::Vinculada, "", "", kSenha, "ODBC;SERVER=antigo;UID=u");
    abrir(true);
    EXPECT_EQ(camada().BancoDados->TableDefs()("TABELA_CONFIG").Connect(),
              "ODBC;SERVER=antigo;UID=u");
    // What the layer records comes from the shared file, not from the copy it opened.
    EXPECT_EQ(camada().vBancoOriginal_Conexao, kConexaoServidor);
    EXPECT_EQ(camada().SQL_Servidor, "srv01");
    EXPECT_EQ(camada().SQL_User, "talvo");
    // The link update reopens the copy with what the layer knows of the shared file.
    std::string local = copia();
    camada().BASE_Definir(local, kSenha, false, true, true, false, false, false);
    EXPECT_EQ(camada().BancoDados_Local, copia());
    EXPECT_EQ(camada().BancoDados->TableDefs()("TABELA_CONFIG").Connect(), kConexaoServidor);
    // The snapshot of the shared file it was made from is gone.
    EXPECT_FALSE(std::filesystem::exists(copia() + ".instantaneo"));
}

TEST_F(CopiaLocal, ConfiguracaoPeloServidorNaLinha860SemServidorEncerra) {
    criarBanco(shared(), Config::VinculadaComCampos);
    EXPECT_THROW(abrir(), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m.titulo, "A T E N Ç Ã O");
    const std::string meio =
        "\r\n\r\nOcorreu o erro 3151. Entre em contato com seu fornecedor, "
        "informe o número do erro para solucionar este problema. Erro na "
        "linha: 860\r\n(Base de dados = " +
        copia() +
        ")\r\nNão foi possível se conectar ao SQL Server.\r\n"
        "(Camada_BaseDados.BASE_Definir)\r\n\r\nO programa será encerrado!";
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro 3151 na base de dados (SQL Server). ", 0), 0u);
    ASSERT_GE(m.texto.size(), meio.size());
    EXPECT_EQ(m.texto.substr(m.texto.size() - meio.size()), meio) << m.texto;
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);

    // The pass-through definition was stored in the copy, not in the shared file.
    motor::DBEngine outro;
    auto db = outro.OpenDatabase(copia(), false, false, kSenha);
    const motor::QueryDef& q = db->QueryDefs()("AlterarCClassTribConsultaPadrao");
    EXPECT_EQ(q.SQL(),
              " SET LANGUAGE 'English' \r\nSET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED\r\n"
              "SELECT * FROM TABELA_CONFIG");
    EXPECT_EQ(q.ODBCTimeout(), 10);
    EXPECT_EQ(q.Connect(), kConexaoServidor);
    auto original = outro.OpenDatabase(shared(), false, false, kSenha);
    EXPECT_EQ(original->QueryDefs().Count(), 0);
}

// ---- failures inside the copy branch, reported with the number of their step ----------

class FalhaNaCopia;

struct CasoFalhaCopia {
    const char* nome;
    // Prepares the files; returns the path given to BASE_Definir.
    std::function<std::string(FalhaNaCopia&)> preparar;
    bool tenhoDadosOriginal;
    int linha;
};

void PrintTo(const CasoFalhaCopia& caso, std::ostream* saida) {
    *saida << caso.nome
           << (caso.tenhoDadosOriginal ? " (TenhoDados_Original" : " (sem TenhoDados_Original")
           << ", linha " << caso.linha << ")";
}

class FalhaNaCopia : public CopiaLocal, public testing::WithParamInterface<CasoFalhaCopia> {
  public:
    using BaseTeste::camada;
    using BaseTeste::criarBanco;
    using CopiaLocal::copia;
    using CopiaLocal::perfil;
    using CopiaLocal::shared;
    std::unique_ptr<motor::Database> segurar;  // another process holding the copy open
    motor::DBEngine outroProcesso;
};

TEST_P(FalhaNaCopia, MensagemComALinhaDoPassoEFim) {
    const CasoFalhaCopia& c = GetParam();
    std::string local = c.preparar(*this);
    const std::string caminho = local;
    bool copiar = true;
    bool tenho = c.tenhoDadosOriginal;
    caixa.limpar();
    EXPECT_THROW(camada().BASE_Definir(local, kSenha, false, copiar, tenho, false, false, false),
                 os::ProgramaEncerrado);
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m.icone, ui::Icone::Erro);
    const std::string numero = std::to_string(camada().ErroNumero);
    EXPECT_NE(camada().ErroNumero, 0);
    EXPECT_EQ(m.texto.rfind("Ocorreu o erro " + numero + " na base de dados (SQL Server). ", 0), 0u)
        << m.texto;
    const std::string fim = "\r\n\r\nOcorreu o erro " + numero +
                            ". Entre em contato com seu fornecedor, informe o número do erro para "
                            "solucionar este problema. Erro na linha: " +
                            std::to_string(c.linha) + "\r\n(Base de dados = " + caminho +
                            ")\r\n\r\n(Camada_BaseDados.BASE_Definir)";
    ASSERT_GE(m.texto.size(), fim.size());
    EXPECT_EQ(m.texto.substr(m.texto.size() - fim.size()), fim) << m.texto;
    if (segurar) {
        // The copy that could not be replaced is left as it was.
        EXPECT_EQ(segurar->TableDefs()("TABELA_CONFIG").Connect(), "ODBC;SERVER=antigo");
        EXPECT_FALSE(std::filesystem::exists(caminho + ".instantaneo"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passos, FalhaNaCopia,
    testing::Values(
        CasoFalhaCopia{"TempDoPerfilEArquivo",
                       [](FalhaNaCopia& t) {
                           std::ofstream(t.perfil() + "/Temp") << "não é pasta";
                           return t.criarBanco(t.shared(), Config::Vinculada);
                       },
                       false, 500},
        CasoFalhaCopia{"PastaDoProgramaEArquivo",
                       [](FalhaNaCopia& t) {
                           std::filesystem::create_directories(t.perfil() + "/Temp");
                           std::ofstream(t.perfil() + "/Temp/AlterarCClassTrib") << "não é pasta";
                           return t.criarBanco(t.shared(), Config::Vinculada);
                       },
                       false, 610},
        CasoFalhaCopia{
            "CopiaVelhaAbertaPorOutroNaLinha810",
            [](FalhaNaCopia& f) {
                f.criarBanco(f.shared(), Config::Vinculada);
                std::filesystem::create_directories(f.perfil() + "/Temp/AlterarCClassTrib");
                f.criarBanco(f.copia(), Config::Vinculada, "", "", kSenha, "ODBC;SERVER=antigo");
                // The layer learns the shared file and its link, keeping the old copy.
                std::string local = f.shared();
                f.camada().BASE_Definir(local, kSenha, false, true, false, false, true, false);
                f.segurar = f.outroProcesso.OpenDatabase(f.copia(), false, false, kSenha);
                return f.copia();
            },
            true, 810}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(CopiaLocal, pConexaoDiferente) {
    criarBanco(shared(), Config::Vinculada);
    abrir();
    EXPECT_TRUE(camada().pConexaoDiferente(pasta() + "/loja/Ausente.mdb", kConexaoServidor));
    EXPECT_FALSE(camada().pConexaoDiferente(shared(), std::string("  ") + kConexaoServidor));
    EXPECT_TRUE(camada().pConexaoDiferente(shared(), "ODBC;SERVER=outro"));
    const std::string semConfig = criarBanco(pasta() + "/loja/Sem.mdb", Config::Ausente);
    EXPECT_TRUE(camada().pConexaoDiferente(semConfig, ""));
}

}  // namespace
}  // namespace testes_dados
