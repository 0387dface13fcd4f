// SistemaLinux: environment, current folder, programs, events, clocks, Rnd, program information.
#include "platform/os/SistemaLinux.h"

#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <thread>
#include <utility>

#include "base/Erro.h"
#include "platform/os/ErroArquivo.h"

extern char** environ;

namespace os {

void semDespejoDeMemoria() {
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    const struct rlimit nenhum {};
    ::setrlimit(RLIMIT_CORE, &nenhum);
}

InformacaoPrograma informacaoAlterarCClassTrib() {
    return {
        "Alterar cClassTrib", "AlterarCClassTrib", {VERSAO_MAJOR, VERSAO_MINOR, VERSAO_REVISAO}};
}

SistemaLinux::SistemaLinux(InformacaoPrograma programa, base::Regional regional)
    : programa_(std::move(programa)), regional_(std::move(regional)) {}

std::optional<std::string> SistemaLinux::variavelAmbiente(const std::string& nome) const {
    const char* valor = std::getenv(nome.c_str());
    if (valor == nullptr) return std::nullopt;
    return std::string(valor);
}

std::string SistemaLinux::pastaPerfil() const {
    auto pasta = variavelAmbiente("USERPROFILE");
    if (!pasta || pasta->empty()) pasta = variavelAmbiente("HOME");
    std::string perfil = pasta.value_or("");
    while (!perfil.empty() && perfil.back() == '/') perfil.pop_back();
    return perfil;
}

std::string SistemaLinux::pastaAtual() const {
    char pasta[PATH_MAX];
    if (::getcwd(pasta, sizeof pasta) == nullptr) {
        throw erroArquivo(erros::CaminhoNaoEncontrado, ".");
    }
    return pasta;
}

void SistemaLinux::definirPastaAtual(const std::string& pasta) {
    if (::chdir(pasta.c_str()) != 0) {
        if (errno == ENOENT) throw erroArquivo(erros::CaminhoNaoEncontrado, pasta);
        lancarErroArquivo(errno, pasta);
    }
}

void SistemaLinux::iniciarPrograma(const std::vector<std::string>& argumentos) {
    if (argumentos.empty() || argumentos.front().empty()) {
        throw base::Erro(5, "Não foi possível iniciar o programa: nenhum programa foi indicado.",
                         "os::Sistema");
    }
    std::vector<char*> argv;
    argv.reserve(argumentos.size() + 1);
    for (const auto& argumento : argumentos) argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    // The started program gets this environment without the database passwords (TALVO_SENHA
    // and the older and demo ones): nothing this program starts needs them.
    std::vector<char*> ambiente;
    for (char** v = environ; *v != nullptr; ++v) {
        if (std::string_view(*v).rfind("TALVO_SENHA", 0) != 0) ambiente.push_back(*v);
    }
    ambiente.push_back(nullptr);

    // The new program starts with no signal blocked, whatever this thread blocks.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t nenhum;
    sigemptyset(&nenhum);
    posix_spawnattr_setsigmask(&atributos, &nenhum);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK);
    pid_t filho = 0;
    const int falha =
        ::posix_spawn(&filho, argv[0], nullptr, &atributos, argv.data(), ambiente.data());
    posix_spawnattr_destroy(&atributos);
    if (falha != 0) {
        const std::string& programa = argumentos.front();
        const auto numero = numeroErroArquivo(falha, programa);
        throw base::Erro(
            numero,
            "Não foi possível iniciar o programa. " + erroArquivo(numero, programa).descricao(),
            "os::Sistema");
    }
    // Not waited for: a thread of its own collects its end so that it leaves no zombie.
    std::thread([filho] {
        int estado = 0;
        while (::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

void SistemaLinux::processarEventos() {
    if (processadorEventos_) processadorEventos_();
}

void SistemaLinux::definirProcessadorEventos(std::function<void()> processador) {
    processadorEventos_ = std::move(processador);
}

base::DataSerial SistemaLinux::agora() const {
    using namespace std::chrono;
    const std::time_t instante = system_clock::to_time_t(system_clock::now());
    ::tzset();
    std::tm local{};
    ::localtime_r(&instante, &local);
    const year_month_day dia{year{local.tm_year + 1900}, month(local.tm_mon + 1),
                             std::chrono::day(local.tm_mday)};
    const auto dias = (sys_days{dia} - sys_days{year{1899} / December / 30}).count();
    const int segundos = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return {static_cast<double>(dias) + segundos / 86400.0};
}

double SistemaLinux::segundosMonotonicos() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The runtime's generator: a 24-bit linear congruential sequence from the seed 0x50000.
float SistemaLinux::rnd() {
    sementeRnd_ = (sementeRnd_ * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(sementeRnd_ / 16777216.0);
}

const base::Regional& SistemaLinux::regional() const {
    return regional_;
}

std::string SistemaLinux::tituloAplicacao() const {
    return programa_.tituloAplicacao;
}

std::string SistemaLinux::nomeExecutavel() const {
    return programa_.nomeExecutavel;
}

Versao SistemaLinux::versao() const {
    return programa_.versao;
}

void SistemaLinux::encerrar(int estado) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(estado);
}

std::unique_ptr<Sistema> criarSistema(InformacaoPrograma programa, base::Regional regional) {
    return std::make_unique<SistemaLinux>(std::move(programa), std::move(regional));
}

}  // namespace os
