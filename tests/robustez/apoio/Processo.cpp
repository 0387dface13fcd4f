// Processo: posix_spawn with the folder, environment and standard streams of the run.
#include "robustez/apoio/Processo.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Runs one program to its end in a child process and returns how it ended and what it wrote.
// executar prepares the arguments, the environment and two temporary folders, spawns the program
// and waits; lerTudo then reads the output files back before the folders are removed. The standard
// streams are plain files, so neither side can stall on a full pipe.
extern char** environ;

namespace robustez {

namespace {

std::string lerTudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

Resultado executar(const Execucao& e) {
    Resultado r;
    r.argv = e.argumentos;
    // The prefix goes in front, so argv[0] becomes setpriv, which posix_spawnp looks up in PATH,
    // and the requested program becomes its argument.
    if (e.semPrivilegios && geteuid() == 0)
        r.argv.insert(r.argv.begin(),
                      {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"});

    std::map<std::string, std::string> ambiente;
    for (char** v = environ; *v; ++v) {
        std::string item = *v;
        // The first '=' splits the item: A=b=c gives the name A and the value b=c.
        auto igual = item.find('=');
        if (igual != std::string::npos) ambiente[item.substr(0, igual)] = item.substr(igual + 1);
    }
    // The run's own empty home, so that nothing it keeps per user (its log, the database
    // chosen last) reaches the caller's: the folders that stand for the home go with it.
    char modeloCasa[] = "/tmp/robustez-casa-XXXXXX";
    if (!mkdtemp(modeloCasa)) throw std::runtime_error("mkdtemp");
    const std::string casa = modeloCasa;
    // mkdtemp makes the folder with mode 0700, which would shut out the user that setpriv changes
    // to.
    if (e.semPrivilegios) std::filesystem::permissions(casa, std::filesystem::perms::all);
    ambiente["HOME"] = casa;
    for (const char* nome :
         {"USERPROFILE", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        ambiente.erase(nome);
    // Comes after the defaults above, so a HOME or XDG folder given by the run wins.
    for (const auto& [nome, valor] : e.ambiente) {
        if (valor)
            ambiente[nome] = *valor;
        else
            ambiente.erase(nome);
    }
    std::vector<std::string> itens;
    for (const auto& [nome, valor] : ambiente) itens.push_back(nome + "=" + valor);
    // These arrays point into itens and r.argv, so neither may change until the spawn is done.
    std::vector<char*> envp, argv;
    for (auto& i : itens) envp.push_back(i.data());
    envp.push_back(nullptr);
    for (auto& a : r.argv) argv.push_back(a.data());
    argv.push_back(nullptr);

    char modelo[] = "/tmp/robustez-saida-XXXXXX";
    if (!mkdtemp(modelo)) throw std::runtime_error("mkdtemp");
    const std::string pastaSaida = modelo;
    const std::string entrada = pastaSaida + "/entrada", saida = pastaSaida + "/saida",
                      erros = pastaSaida + "/erros";
    std::ofstream(entrada, std::ios::binary) << e.entrada;

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!e.pasta.empty()) posix_spawn_file_actions_addchdir_np(&acoes, e.pasta.c_str());
    pid_t pid = 0;
    int falha = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (falha != 0) throw std::runtime_error(std::string("posix_spawn: ") + std::strerror(falha));
    int estado = 0;
    while (waitpid(pid, &estado, 0) < 0) {
    }
    // One of the two holds for a finished child: exit code 3 gives status 3 and sinal 0, SIGKILL
    // gives status -1 and sinal 9.
    if (WIFEXITED(estado)) r.status = WEXITSTATUS(estado);
    if (WIFSIGNALED(estado)) r.sinal = WTERMSIG(estado);
    r.saida = lerTudo(saida);
    r.erros = lerTudo(erros);
    // With an error_code, remove_all does not throw over a file it cannot delete, so the result
    // still reaches the caller.
    std::error_code ignorado;
    std::filesystem::remove_all(pastaSaida, ignorado);
    std::filesystem::remove_all(casa, ignorado);
    return r;
}

}  // namespace robustez
