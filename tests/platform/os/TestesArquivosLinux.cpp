// Tests of SistemaLinux's file and folder operations on real temporary folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "base/Erro.h"
#include "platform/os/Apoio.h"
#include "platform/os/SistemaLinux.h"

namespace {

using teste::escrever;
using teste::existe;
using teste::ler;
using teste::nomesEm;
using teste::numeroDoErro;

// A child process that holds a file open for reading until the object goes; with `arrendar`
// it also takes a write lease, Linux's nearest to opening a file without sharing it.
class OutroProcessoSegurando {
  public:
    explicit OutroProcessoSegurando(const std::string& caminho, bool arrendar = false) {
        int pronto[2];
        if (::pipe(pronto) != 0 || ::pipe(fim_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pronto[0]);
            ::close(fim_[1]);
            const int fd = ::open(caminho.c_str(), O_RDONLY);
            // An opening elsewhere that breaks the lease must not end this process.
            ::signal(SIGIO, SIG_IGN);
            const bool segura = fd >= 0 && (!arrendar || ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0);
            const char aberto = segura ? 'S' : 'N';
            (void)!::write(pronto[1], &aberto, 1);
            char nada;
            (void)!::read(fim_[0], &nada, 1);  // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(pronto[1]);
        ::close(fim_[0]);
        char aberto = 'N';
        (void)!::read(pronto[0], &aberto, 1);
        ::close(pronto[0]);
        if (aberto != 'S') throw std::runtime_error("o processo filho não abriu " + caminho);
    }
    OutroProcessoSegurando(const OutroProcessoSegurando&) = delete;
    OutroProcessoSegurando& operator=(const OutroProcessoSegurando&) = delete;
    ~OutroProcessoSegurando() {
        ::close(fim_[1]);
        int estado = 0;
        ::waitpid(pid_, &estado, 0);
    }

  private:
    pid_t pid_ = -1;
    int fim_[2] = {-1, -1};
};

// Whether the file system of `pasta` grants write leases (how the copy tells a file in use).
bool arrendamentosFuncionam(const std::string& pasta) {
    const std::string arquivo = pasta + "/.teste-arrendamento";
    escrever(arquivo, "");
    const int fd = ::open(arquivo.c_str(), O_RDONLY);
    const bool funcionam = fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
    if (fd >= 0) ::close(fd);
    ::unlink(arquivo.c_str());
    return funcionam;
}

class ArquivosLinux : public ::testing::Test {
  protected:
    teste::PastaTemporaria pasta;
    os::SistemaLinux sistema{os::informacaoAlterarCClassTrib()};
};

// Tests that need the leases by which the platform sees who else has a file open.
class ArquivosLinuxArrendados : public ArquivosLinux {
  protected:
    void SetUp() override {
        if (!arrendamentosFuncionam(pasta.caminho())) {
            GTEST_SKIP() << "o sistema de arquivos não concede arrendamentos: não se vê quem "
                            "mais tem um arquivo aberto";
        }
    }
};

TEST_F(ArquivosLinux, CopiaSubstituiODestinoSemDeixarArquivoTemporario) {
    escrever(pasta / "origem", "conteúdo novo");
    escrever(pasta / "destino", "conteúdo antigo, mais longo que o novo");
    ::chmod((pasta / "origem").c_str(), 0640);

    sistema.copiarArquivo(pasta / "origem", pasta / "destino");

    EXPECT_EQ(ler(pasta / "destino"), "conteúdo novo");
    EXPECT_EQ(ler(pasta / "origem"), "conteúdo novo");
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino origem");
    struct stat st {};
    ASSERT_EQ(::stat((pasta / "destino").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The copy is written under a temporary name beside the target: a target whose name is as long
// as a name may be must still be reachable.
TEST_F(ArquivosLinux, CopiaParaUmNomeDoTamanhoMaximo) {
    const std::string longo(255, 'a');
    const std::string acentuado = std::string(126, 'b') + "ção";  // 255 bytes, 129 characters
    for (const std::string& nome : {longo, acentuado}) {
        SCOPED_TRACE(nome.size());
        escrever(pasta / "origem", "dados");
        sistema.copiarArquivo(pasta / "origem", pasta / nome);
        EXPECT_EQ(ler(pasta / nome), "dados");
        EXPECT_EQ(nomesEm(pasta.caminho()), nome + " origem");
        std::filesystem::remove(pasta / nome);
        std::filesystem::remove(pasta / "origem");
    }
}

TEST_F(ArquivosLinux, CopiaQueFalhaNaLeituraDeixaODestinoComoEstava) {
    escrever(pasta / "destino", "antigo");
    // Reading this file fails at its first byte (address 0 is not mapped).
    const int numero =
        numeroDoErro([&] { sistema.copiarArquivo("/proc/self/mem", pasta / "destino"); });

    EXPECT_EQ(numero, 75);
    EXPECT_EQ(ler(pasta / "destino"), "antigo");
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino");
}

TEST_F(ArquivosLinux, ErrosDaCopia) {
    escrever(pasta / "destino", "antigo");
    std::filesystem::create_directory(pasta / "pasta");
    escrever(pasta / "origem", "x");

    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "falta", pasta / "destino"); }), 53);
    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "nada/falta", pasta / "destino"); }),
              76);
    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "pasta", pasta / "destino"); }), 75);
    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "origem", pasta / "nada/d"); }), 76);
    EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivo(pasta / "origem", pasta / "pasta"); }), 75);
    EXPECT_EQ(ler(pasta / "destino"), "antigo");
    EXPECT_TRUE(std::filesystem::is_empty(pasta / "pasta"));
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino origem pasta");
}

TEST_F(ArquivosLinuxArrendados, CopiaSeDestinoLivreFalhaEnquantoOutroProcessoTemODestinoAberto) {
    escrever(pasta / "origem", "novo");
    escrever(pasta / "destino", "antigo");
    {
        OutroProcessoSegurando outro(pasta / "destino");
        try {
            sistema.copiarArquivoSeDestinoLivre(pasta / "origem", pasta / "destino");
            FAIL() << "a cópia deveria falhar";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), 70);
            EXPECT_NE(e.descricao().find(pasta / "destino"), std::string::npos) << e.descricao();
        }
        EXPECT_EQ(ler(pasta / "destino"), "antigo");
    }
    sistema.copiarArquivoSeDestinoLivre(pasta / "origem", pasta / "destino");
    EXPECT_EQ(ler(pasta / "destino"), "novo");
    EXPECT_EQ(nomesEm(pasta.caminho()), "destino origem");
}

TEST_F(ArquivosLinuxArrendados, CopiaSeDestinoLivreFalhaComODestinoAbertoNesteProcesso) {
    escrever(pasta / "origem", "novo");
    escrever(pasta / "destino", "antigo");
    const int aberto = ::open((pasta / "destino").c_str(), O_RDWR);
    ASSERT_GE(aberto, 0);
    EXPECT_EQ(numeroDoErro([&] {
                  sistema.copiarArquivoSeDestinoLivre(pasta / "origem", pasta / "destino");
              }),
              70);
    ::close(aberto);
    EXPECT_EQ(ler(pasta / "destino"), "antigo");
}

TEST_F(ArquivosLinux, CopiaSeDestinoLivreCriaODestinoQueFalta) {
    escrever(pasta / "origem", "novo");
    sistema.copiarArquivoSeDestinoLivre(pasta / "origem", pasta / "destino");
    EXPECT_EQ(ler(pasta / "destino"), "novo");
}

TEST_F(ArquivosLinux, RenomeiaParaOutraPasta) {
    std::filesystem::create_directory(pasta / "outra");
    escrever(pasta / "origem", "dados");
    sistema.renomear(pasta / "origem", pasta / "outra/destino");
    EXPECT_FALSE(existe(pasta / "origem"));
    EXPECT_EQ(ler(pasta / "outra/destino"), "dados");
}

TEST_F(ArquivosLinux, RenomearNaoSubstituiEDizQualCaminhoFalhou) {
    escrever(pasta / "origem", "a");
    escrever(pasta / "destino", "b");
    EXPECT_EQ(numeroDoErro([&] { sistema.renomear(pasta / "origem", pasta / "destino"); }), 58);
    EXPECT_EQ(numeroDoErro([&] { sistema.renomear(pasta / "falta", pasta / "novo"); }), 53);
    EXPECT_EQ(numeroDoErro([&] { sistema.renomear(pasta / "origem", pasta / "nada/novo"); }), 76);
    EXPECT_EQ(ler(pasta / "origem"), "a");
    EXPECT_EQ(ler(pasta / "destino"), "b");
}

TEST_F(ArquivosLinux, MoveParaOutroSistemaDeArquivos) {
    struct stat aqui {
    }, la{};
    if (::stat(pasta.caminho().c_str(), &aqui) != 0 || ::stat("/dev/shm", &la) != 0 ||
        aqui.st_dev == la.st_dev || ::access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "não há outro sistema de arquivos gravável em /dev/shm";
    }
    std::string modelo = "/dev/shm/teste-XXXXXX";
    ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
    const std::string outra = modelo;
    escrever(pasta / "origem", "dados que mudam de disco");

    sistema.renomear(pasta / "origem", outra + "/destino");
    const std::string movido = ler(outra + "/destino");
    const std::string nomes = nomesEm(outra);
    std::filesystem::remove_all(outra);

    EXPECT_FALSE(existe(pasta / "origem"));
    EXPECT_EQ(movido, "dados que mudam de disco");
    EXPECT_EQ(nomes, "destino");
}

TEST_F(ArquivosLinux, CriaUmNivelDePasta) {
    sistema.criarPasta(pasta / "nova");
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "nova"));
    EXPECT_EQ(numeroDoErro([&] { sistema.criarPasta(pasta / "nova"); }), 75);
    EXPECT_EQ(numeroDoErro([&] { sistema.criarPasta(pasta / "falta/nova"); }), 76);
    EXPECT_FALSE(existe(pasta / "falta"));
}

mode_t modo(const std::string& caminho) {
    struct stat st {};
    EXPECT_EQ(::lstat(caminho.c_str(), &st), 0) << caminho;
    return st.st_mode & 07777;
}

TEST_F(ArquivosLinux, TornarPrivadoDeixaSoODonoENaoSegueElos) {
    const std::string arquivo = pasta / "copia.mdb";
    const std::string sub = pasta / "programa";
    escrever(arquivo, "dados");
    ::chmod(arquivo.c_str(), 0644);
    ::mkdir(sub.c_str(), 0755);
    sistema.tornarPrivado(arquivo);
    sistema.tornarPrivado(sub);
    EXPECT_EQ(modo(arquivo), 0600u);
    EXPECT_EQ(modo(sub), 0700u);
    // A link is left as it is, and what it points at too.
    const std::string alvo = pasta / "alvo";
    escrever(alvo, "de outro");
    ::chmod(alvo.c_str(), 0644);
    std::filesystem::create_symlink(alvo, pasta / "elo");
    sistema.tornarPrivado(pasta / "elo");
    EXPECT_EQ(modo(alvo), 0644u);
    EXPECT_EQ(numeroDoErro([&] { sistema.tornarPrivado(pasta / "falta"); }), 53);
}

// The log: a link planted in its place is refused, never followed; a log left readable by
// others becomes its owner's only.
TEST_F(ArquivosLinux, AcrescentarNaoSegueEloEDeixaOArquivoSoDoDono) {
    const std::string alvo = pasta / "alvo.txt";
    escrever(alvo, "intocado");
    std::filesystem::create_symlink(alvo, pasta / "erros.log");
    EXPECT_NE(numeroDoErro([&] { sistema.acrescentarAoArquivo(pasta / "erros.log", "x\n"); }), 0);
    EXPECT_EQ(teste::ler(alvo), "intocado");
    const std::string antigo = pasta / "antigo.log";
    escrever(antigo, "a\n");
    ::chmod(antigo.c_str(), 0644);
    sistema.acrescentarAoArquivo(antigo, "b\n");
    EXPECT_EQ(teste::ler(antigo), "a\nb\n");
    EXPECT_EQ(modo(antigo), 0600u);
    sistema.acrescentarAoArquivo(pasta / "novo.log", "c\n");
    EXPECT_EQ(modo(pasta / "novo.log"), 0600u);
}

TEST_F(ArquivosLinux, Atributos) {
    escrever(pasta / "arquivo", "x");
    escrever(pasta / "somente-leitura", "x");
    ::chmod((pasta / "somente-leitura").c_str(), 0444);

    const auto arquivo = sistema.atributos(pasta / "arquivo");
    const auto leitura = sistema.atributos(pasta / "somente-leitura");
    const auto diretorio = sistema.atributos(pasta.caminho());
    ASSERT_TRUE(arquivo && leitura && diretorio);
    EXPECT_FALSE(arquivo->diretorio);
    EXPECT_FALSE(arquivo->somenteLeitura);
    EXPECT_TRUE(leitura->somenteLeitura);
    EXPECT_TRUE(diretorio->diretorio);
    EXPECT_FALSE(sistema.atributos(pasta / "falta"));
    EXPECT_FALSE(sistema.atributos(""));
}

TEST_F(ArquivosLinux, AbrirParaLeitura) {
    escrever(pasta / "arquivo", "");
    EXPECT_TRUE(sistema.podeAbrirParaLeitura(pasta / "arquivo"));
    EXPECT_FALSE(sistema.podeAbrirParaLeitura(pasta.caminho()));
    EXPECT_FALSE(sistema.podeAbrirParaLeitura(pasta / "falta"));
    EXPECT_FALSE(sistema.podeAbrirParaLeitura(""));
}

TEST_F(ArquivosLinuxArrendados, ArquivoArrendadoPorOutroProcessoNaoAbreParaLeitura) {
    escrever(pasta / "preso.mdb", "dados");
    {
        OutroProcessoSegurando outro(pasta / "preso.mdb", true);
        EXPECT_FALSE(sistema.podeAbrirParaLeitura(pasta / "preso.mdb"));
    }
    EXPECT_TRUE(sistema.podeAbrirParaLeitura(pasta / "preso.mdb"));
    EXPECT_EQ(ler(pasta / "preso.mdb"), "dados");
}

TEST_F(ArquivosLinux, MesmoArquivo) {
    escrever(pasta / "a", "x");
    escrever(pasta / "b", "x");
    ASSERT_EQ(::link((pasta / "a").c_str(), (pasta / "elo").c_str()), 0);
    EXPECT_TRUE(sistema.mesmoArquivo(pasta / "a", pasta / "a"));
    EXPECT_TRUE(sistema.mesmoArquivo(pasta / "a", pasta.caminho() + "/./a"));
    EXPECT_TRUE(sistema.mesmoArquivo(pasta / "a", pasta / "elo"));
    EXPECT_FALSE(sistema.mesmoArquivo(pasta / "a", pasta / "b"));
    EXPECT_FALSE(sistema.mesmoArquivo(pasta / "a", pasta / "falta"));
    EXPECT_FALSE(sistema.mesmoArquivo("", ""));
}

TEST_F(ArquivosLinux, ErrosDaExclusao) {
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(pasta / "falta"); }), 53);
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(pasta / "nada/falta"); }), 76);
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(pasta.caminho()); }), 53);
    EXPECT_EQ(numeroDoErro([&] { sistema.apagarArquivo(""); }), 76);
    EXPECT_TRUE(std::filesystem::is_directory(pasta.caminho()));
}

TEST_F(ArquivosLinux, ADescricaoDoErroDizOQueHouveEComQualCaminho) {
    try {
        sistema.apagarArquivo(pasta / "falta.mdb");
        FAIL() << "deveria falhar";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.descricao(), "Arquivo não encontrado: '" + (pasta / "falta.mdb") + "'");
    }
}

}  // namespace
