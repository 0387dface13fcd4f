// Tests of SistemaLinux's environment, current folder, programs, clocks, Rnd and ending.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Erro.h"
#include "platform/os/Apoio.h"
#include "platform/os/SistemaLinux.h"

namespace {

// Sets an environment variable for one test and puts back what was there.
class VariavelTemporaria {
  public:
    VariavelTemporaria(std::string nome, const std::optional<std::string>& valor)
        : nome_(std::move(nome)) {
        if (const char* antes = std::getenv(nome_.c_str())) antes_ = antes;
        definir(valor);
    }
    VariavelTemporaria(const VariavelTemporaria&) = delete;
    VariavelTemporaria& operator=(const VariavelTemporaria&) = delete;
    ~VariavelTemporaria() { definir(antes_); }

  private:
    void definir(const std::optional<std::string>& valor) {
        if (valor) {
            ::setenv(nome_.c_str(), valor->c_str(), 1);
        } else {
            ::unsetenv(nome_.c_str());
        }
        ::tzset();
    }
    std::string nome_;
    std::optional<std::string> antes_;
};

os::SistemaLinux novoSistema() {
    return os::SistemaLinux(os::informacaoAlterarCClassTrib());
}

struct CasoPerfil {
    std::string nome;
    std::optional<std::string> userprofile;
    std::optional<std::string> home;
    std::string perfil;
};

void PrintTo(const CasoPerfil& caso, std::ostream* saida) {
    *saida << caso.nome << " (USERPROFILE " << caso.userprofile.value_or("ausente") << ", HOME "
           << caso.home.value_or("ausente") << " -> \"" << caso.perfil << "\")";
}

class PastaPerfil : public ::testing::TestWithParam<CasoPerfil> {};

TEST_P(PastaPerfil, VemDeUserprofileOuDeHomeSemBarraNoFim) {
    VariavelTemporaria userprofile("USERPROFILE", GetParam().userprofile);
    VariavelTemporaria home("HOME", GetParam().home);
    EXPECT_EQ(novoSistema().pastaPerfil(), GetParam().perfil);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PastaPerfil,
    ::testing::Values(CasoPerfil{"Userprofile", "/perfil/joao", "/home/joao", "/perfil/joao"},
                      CasoPerfil{"BarraNoFim", "/perfil/joao/", "/home/joao", "/perfil/joao"},
                      CasoPerfil{"SoHome", std::nullopt, "/home/joao/", "/home/joao"},
                      CasoPerfil{"UserprofileVazio", "", "/home/joao", "/home/joao"},
                      CasoPerfil{"Raiz", std::nullopt, "/", ""},
                      CasoPerfil{"Nenhum", std::nullopt, std::nullopt, ""}),
    [](const auto& caso) { return caso.param.nome; });

TEST(SistemaLinux, PastaAtual) {
    teste::PastaTemporaria pasta;
    auto sistema = novoSistema();
    const std::string antes = sistema.pastaAtual();

    sistema.definirPastaAtual(pasta.caminho());
    const std::string durante = sistema.pastaAtual();
    int numero = 0;
    try {
        sistema.definirPastaAtual(pasta / "falta");
    } catch (const base::Erro& e) {
        numero = e.numero();
    }
    const std::string depoisDaFalha = sistema.pastaAtual();
    sistema.definirPastaAtual(antes);

    EXPECT_EQ(durante, pasta.caminho());
    EXPECT_EQ(numero, 76);
    EXPECT_EQ(depoisDaFalha, pasta.caminho());
}

TEST(SistemaLinux, RndSemSementeDaAMesmaSequenciaDoRuntime) {
    auto sistema = novoSistema();
    EXPECT_FLOAT_EQ(sistema.rnd(), 0.7055475f);
    EXPECT_FLOAT_EQ(sistema.rnd(), 0.533424f);
    EXPECT_FLOAT_EQ(sistema.rnd(), 0.5795186f);
    for (int i = 0; i < 1000; ++i) {
        const float valor = sistema.rnd();
        ASSERT_GE(valor, 0.0f);
        ASSERT_LT(valor, 1.0f);
    }
}

// The clock's seconds, read as agora() reads them (time() may lag behind by a fraction).
std::time_t segundosDoRelogio() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

// The date serial of a moment, written in UTC and moved by `horas`.
double serialUtc(std::time_t instante, int horas) {
    return (instante + horas * 3600) / 86400.0 + 25569.0;
}

TEST(SistemaLinux, AgoraEstaNaHoraLocal) {
    auto sistema = novoSistema();
    for (const auto& [fuso, horas] :
         std::vector<std::pair<std::string, int>>{{"UTC0", 0}, {"BRT3", -3}}) {
        VariavelTemporaria tz("TZ", fuso);
        const std::time_t antes = segundosDoRelogio();
        const double agora = sistema.agora().dias;
        const std::time_t depois = segundosDoRelogio();
        EXPECT_GE(agora, serialUtc(antes, horas) - 1e-9) << fuso;
        EXPECT_LE(agora, serialUtc(depois, horas) + 1e-9) << fuso;
    }
}

// In a child, so that the test program's own state is left as it was.
TEST(SistemaLinux, SemDespejoDeMemoria) {
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        os::semDespejoDeMemoria();
        struct rlimit core {};
        ::getrlimit(RLIMIT_CORE, &core);
        ::_exit(::prctl(PR_GET_DUMPABLE) == 0 && core.rlim_cur == 0 && core.rlim_max == 0 ? 0 : 1);
    }
    int situacao = 0;
    ASSERT_EQ(::waitpid(filho, &situacao, 0), filho);
    ASSERT_TRUE(WIFEXITED(situacao));
    EXPECT_EQ(WEXITSTATUS(situacao), 0);
}

TEST(SistemaLinux, InformacaoDoProduto) {
    const auto sistema = novoSistema();
    EXPECT_EQ(sistema.tituloAplicacao(), "Alterar cClassTrib");
    EXPECT_EQ(sistema.nomeExecutavel(), "AlterarCClassTrib");
    EXPECT_EQ(sistema.versao().major, 11);
    EXPECT_EQ(sistema.versao().minor, 2);
    EXPECT_EQ(sistema.versao().revisao, 2);
    EXPECT_EQ(sistema.regional().separadorDecimal, ",");
}

TEST(SistemaLinux, ProcessarEventosChamaOProcessadorInstalado) {
    auto sistema = novoSistema();
    sistema.processarEventos();  // none installed: nothing happens
    int vezes = 0;
    sistema.definirProcessadorEventos([&] { ++vezes; });
    sistema.processarEventos();
    sistema.processarEventos();
    EXPECT_EQ(vezes, 2);
}

// Waits for the file a started program writes; empty when it never comes.
std::string esperarArquivo(const std::string& caminho) {
    for (int i = 0; i < 6000 && !teste::existe(caminho); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return teste::ler(caminho);
}

// The processes whose parent is this one, zombies included, read from /proc.
int filhosDesteProcesso() {
    int filhos = 0;
    for (const auto& entrada : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entrada.path() / "stat");
        std::string linha;
        if (!std::getline(stat, linha)) continue;
        // pid (name) state ppid ...: the name may hold blanks and parentheses.
        const auto fim = linha.rfind(')');
        if (fim == std::string::npos) continue;
        std::istringstream resto(linha.substr(fim + 1));
        char estado = 0;
        pid_t pai = 0;
        resto >> estado >> pai;
        if (pai == ::getpid()) ++filhos;
    }
    return filhos;
}

TEST(SistemaLinux, IniciaProgramaComOsArgumentosIntactos) {
    teste::PastaTemporaria pasta;
    auto sistema = novoSistema();
    const std::vector<std::string> argumentos = {"C:\\Talvo\\Dlls\\Talvo 11.mdb",
                                                 "com  dois  brancos",
                                                 "$HOME `id` $(id)",
                                                 "a;b|c&d>e",
                                                 "\"aspas\" e 'apóstrofos'",
                                                 "*",
                                                 ""};
    std::vector<std::string> argv = {PROGRAMA_ESCREVER_ARGUMENTOS, pasta / "recebidos"};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());

    sistema.iniciarPrograma(argv);

    std::string esperado;
    for (const auto& a : argumentos) esperado += a + '\0';
    EXPECT_EQ(esperarArquivo(pasta / "recebidos"), esperado);
    // The program has ended: its end is collected, so it does not stay behind as a zombie.
    for (int i = 0; i < 6000 && filhosDesteProcesso() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(filhosDesteProcesso(), 0);
}

// A started program gets the environment without the database passwords.
TEST(SistemaLinux, ProgramaIniciadoNaoRecebeAsSenhas) {
    teste::PastaTemporaria pasta;
    auto sistema = novoSistema();
    const std::vector<std::string> senhas = {"TALVO_SENHA", "TALVO_SENHA_ANTERIOR_1",
                                             "TALVO_SENHA_ANTERIOR_2", "TALVO_SENHA_DEMO"};
    for (const std::string& nome : senhas) ::setenv(nome.c_str(), "SegredoDoAmbiente", 1);
    ::setenv("TALVO_OUTRA_COISA", "fica", 1);
    sistema.iniciarPrograma(
        {"/bin/sh", "-c", "env > \"$0.parcial\" && mv \"$0.parcial\" \"$0\"", pasta / "ambiente"});
    const std::string ambiente = esperarArquivo(pasta / "ambiente");
    for (const std::string& nome : senhas) ::unsetenv(nome.c_str());
    ::unsetenv("TALVO_OUTRA_COISA");
    EXPECT_EQ(ambiente.find("SegredoDoAmbiente"), std::string::npos) << ambiente;
    EXPECT_NE(ambiente.find("TALVO_OUTRA_COISA=fica\n"), std::string::npos) << ambiente;
    EXPECT_NE(ambiente.find("PATH="), std::string::npos) << ambiente;
}

TEST(SistemaLinux, ProgramaQueNaoExisteNaoIniciaEODizEmPortugues) {
    teste::PastaTemporaria pasta;
    auto sistema = novoSistema();
    try {
        sistema.iniciarPrograma({pasta / "Dlls/AtualizaDB6x7.DLL", "base"});
        FAIL() << "deveria falhar";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 76);
        EXPECT_EQ(e.descricao(), "Não foi possível iniciar o programa. Caminho não encontrado: '" +
                                     (pasta / "Dlls/AtualizaDB6x7.DLL") + "'");
    }
    teste::escrever(pasta / "texto.txt", "não sou um programa");
    for (const auto& [caminho, numero] : std::vector<std::pair<std::string, int>>{
             {pasta / "falta", 53}, {pasta / "texto.txt", 70}}) {
        try {
            sistema.iniciarPrograma({caminho});
            ADD_FAILURE() << caminho << " não deveria iniciar";
        } catch (const base::Erro& e) {
            EXPECT_EQ(e.numero(), numero) << caminho;
        }
    }
    EXPECT_THROW(sistema.iniciarPrograma({}), base::Erro);
}

TEST(SistemaLinuxMorte, EncerrarTerminaJaSemRodarOsManipuladoresDeSaida) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The status given is the process's exit status: 1 when the program ends on an error.
    for (const int estado : {0, 1}) {
        EXPECT_EXIT(
            {
                std::atexit([] { std::fputs("manipulador de saída\n", stderr); });
                std::fputs("antes do fim\n", stderr);
                novoSistema().encerrar(estado);
            },
            ::testing::ExitedWithCode(estado), "^antes do fim\n$");
    }
}

}  // namespace
