// Processo: runs a program of the tool as a user would (its own folder, settings, standard
// input), waits for it and keeps what it wrote.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace robustez {

struct Execucao {
    std::vector<std::string> argumentos;  // the program first
    std::string pasta;                    // its current folder
    // Settings added to (or, with nothing, removed from) this process's environment. The run
    // gets an empty HOME of its own (removed afterwards) and no USERPROFILE or XDG_* folders,
    // unless they are given here.
    std::map<std::string, std::optional<std::string>> ambiente;
    std::string entrada;  // its standard input
    // Runs it as an ordinary user when this process is root, so that file permissions hold.
    bool semPrivilegios = false;
};

struct Resultado {
    int status = -1;  // the exit status, -1 when a signal ended it
    int sinal = 0;    // the signal that ended it, 0 when it exited
    std::string saida;
    std::string erros;
    // The argument vector actually started (with the privilege-dropping prefix, if any).
    std::vector<std::string> argv;
};

Resultado executar(const Execucao& execucao);

}  // namespace robustez
