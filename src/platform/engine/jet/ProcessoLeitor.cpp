// ProcessoLeitor: the Jet file read in a child process with limits.
#include "platform/engine/jet/ProcessoLeitor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "base/Erro.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/os/Descritor.h"

namespace motor::detalhe {

namespace {

// Frames on the pipe: a type byte, the length (8 bytes) and the data.
constexpr char quadroProgresso = 'P';
constexpr char quadroResultado = 'R';
constexpr char quadroErro = 'E';

void escreverTudo(int fd, const char* dados, size_t n) {
    while (n > 0) {
        ssize_t escritos = write(fd, dados, n);
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) _exit(3);
        dados += escritos;
        n -= static_cast<size_t>(escritos);
    }
}

template <class T>
std::string bytesDe(T valor) {
    std::string r(sizeof valor, '\0');
    std::memcpy(r.data(), &valor, sizeof valor);
    return r;
}

template <class T>
T valorDe(const std::string& dados, size_t posicao) {
    T valor{};
    std::memcpy(&valor, dados.data() + posicao, sizeof valor);
    return valor;
}

constexpr uint64_t mega = 1024 * 1024;

// The CPU seconds a file of this size may take: a large file and a slow machine.
uint64_t segundosPara(uint64_t tamanhoArquivo) {
    return 60 + 2 * (tamanhoArquivo / mega);
}

// AddressSanitizer reserves terabytes of address space for its shadow memory up front: under
// it an address-space limit refuses its next mapping, so that build keeps the CPU limit only.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LEITOR_COM_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define LEITOR_COM_ADDRESS_SANITIZER
#endif
#ifdef LEITOR_COM_ADDRESS_SANITIZER
constexpr bool limitarEnderecos = false;
#else
constexpr bool limitarEnderecos = true;
#endif

// The child's limits: room for the file, its copy in memory and the library's own use; CPU time.
void limitar(uint64_t tamanhoArquivo) {
    rlimit memoria{};
    memoria.rlim_cur = memoria.rlim_max = 256 * mega + 12 * tamanhoArquivo;
    if (limitarEnderecos) setrlimit(RLIMIT_AS, &memoria);
    rlimit cpu{};
    cpu.rlim_cur = cpu.rlim_max = segundosPara(tamanhoArquivo);
    setrlimit(RLIMIT_CPU, &cpu);
}

// The child until it is waited for; one left behind (the parent's reading failed) is ended.
class Filho {
  public:
    explicit Filho(pid_t pid) : pid_(pid) {}
    ~Filho() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        esperar();
    }
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;
    // True when it ended normally with status 0.
    bool esperar() {
        int estado = 0;
        while (waitpid(pid_, &estado, 0) < 0 && errno == EINTR) {
        }
        pid_ = 0;
        return WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
    }

  private:
    pid_t pid_;
};

}  // namespace

void CanalLeitor::enviar(char tipo, const std::string& dados) {
    std::string quadro(1, tipo);
    quadro += bytesDe<uint64_t>(dados.size());
    quadro += dados;
    escreverTudo(descritor_, quadro.data(), quadro.size());
}

void CanalLeitor::progresso(const std::string& tabela, int64_t linhas) {
    enviar(quadroProgresso, bytesDe(linhas) + tabela);
}

std::string lerNoProcessoLeitor(const std::string& caminho, uint64_t tamanhoArquivo,
                                const std::function<std::string(CanalLeitor&)>& trabalho,
                                const std::function<void(const std::string&, int64_t)>& progresso) {
    std::array<int, 2> tubo{};
    if (pipe2(tubo.data(), O_CLOEXEC) != 0) throw erroMotor(erro::SemRecursos);
    pid_t filho = fork();
    if (filho < 0) {
        close(tubo[0]);
        close(tubo[1]);
        throw erroMotor(erro::SemRecursos);
    }
    if (filho == 0) {
        // The child ends with _exit: nothing of the parent's (its files, its exit handlers)
        // is touched.
        close(tubo[0]);
        limitar(tamanhoArquivo);
        CanalLeitor canal(tubo[1]);
        try {
            canal.enviar(quadroResultado, trabalho(canal));
        } catch (const base::Erro& e) {
            canal.enviar(quadroErro, bytesDe(e.numero()) + e.descricao());
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    close(tubo[1]);
    os::Descritor leitura(tubo[0]);
    Filho processo(filho);
    std::string recebido;
    std::array<char, 65536> bloco{};
    std::optional<std::string> resultado;
    std::optional<base::Erro> falha;
    // A child that waits without working (on a lock it inherited held) is not stopped by its CPU
    // limit: the parent gives it twice that time on the clock.
    const auto prazo =
        std::chrono::steady_clock::now() + std::chrono::seconds(2 * segundosPara(tamanhoArquivo));
    for (;;) {
        auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(
            prazo - std::chrono::steady_clock::now());
        pollfd espera{leitura.fd(), POLLIN, 0};
        int prontos = resta.count() > 0 ? poll(&espera, 1, static_cast<int>(resta.count())) : 0;
        if (prontos < 0 && errno == EINTR) continue;
        if (prontos == 0) throw erroMotor(erro::ArquivoDanificado, caminho);
        ssize_t lidos = read(leitura.fd(), bloco.data(), bloco.size());
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) break;
        recebido.append(bloco.data(), static_cast<size_t>(lidos));
        // Every whole frame received so far.
        while (recebido.size() >= 9) {
            auto tamanho = valorDe<uint64_t>(recebido, 1);
            if (recebido.size() - 9 < tamanho) break;
            std::string dados = recebido.substr(9, tamanho);
            char tipo = recebido[0];
            recebido.erase(0, 9 + tamanho);
            if (tipo == quadroProgresso && dados.size() >= 8) {
                if (progresso) progresso(dados.substr(8), valorDe<int64_t>(dados, 0));
            } else if (tipo == quadroResultado) {
                resultado = std::move(dados);
            } else if (tipo == quadroErro && dados.size() >= 4) {
                falha = base::Erro(valorDe<int32_t>(dados, 0), dados.substr(4), "motor");
            }
        }
    }
    bool terminou = processo.esperar();
    if (terminou && falha) throw *falha;
    if (!terminou || !resultado) throw erroMotor(erro::ArquivoDanificado, caminho);
    return *resultado;
}

}  // namespace motor::detalhe
