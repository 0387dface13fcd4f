// OutroProcesso: the test helper program run as a second process, talked to through pipes.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace motor::teste {

class OutroProcesso {
  public:
    explicit OutroProcesso(std::vector<std::string> argumentos) {
        int entrada[2], saida[2];
        if (pipe(entrada) != 0 || pipe(saida) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, entrada[0], 0);
        posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
        posix_spawn_file_actions_addclose(&acoes, entrada[1]);
        posix_spawn_file_actions_addclose(&acoes, saida[0]);
        argumentos.insert(argumentos.begin(), PROGRAMA_OUTRO_PROCESSO);
        std::vector<char*> argv;
        for (auto& a : argumentos) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), environ) != 0)
            throw std::runtime_error("posix_spawn");
        posix_spawn_file_actions_destroy(&acoes);
        close(entrada[0]);
        close(saida[1]);
        escrita_ = entrada[1];
        leitura_ = saida[0];
    }
    OutroProcesso(const OutroProcesso&) = delete;
    OutroProcesso& operator=(const OutroProcesso&) = delete;
    ~OutroProcesso() {
        matar();
        close(escrita_);
        close(leitura_);
    }

    // The next line it wrote ("" when it ended).
    std::string linha() {
        std::string r;
        char c;
        while (read(leitura_, &c, 1) == 1 && c != '\n') r += c;
        return r;
    }
    void enviarLinha() { (void)!write(escrita_, "\n", 1); }
    void esperar() {
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    void matar() {
        if (pid_ > 0) kill(pid_, SIGKILL);
        esperar();
    }

  private:
    pid_t pid_ = -1;
    int escrita_ = -1;
    int leitura_ = -1;
};

// A process holding the file open, shared or exclusive.
class Segurando : public OutroProcesso {
  public:
    Segurando(const std::string& arquivo, bool exclusivo)
        : OutroProcesso({"segurar", arquivo, exclusivo ? "exclusivo" : "compartilhado"}) {
        abriu_ = linha() == "A";
    }
    bool abriu() const { return abriu_; }
    void fechar() {
        enviarLinha();
        linha();
        esperar();
    }

  private:
    bool abriu_ = false;
};

}  // namespace motor::teste
