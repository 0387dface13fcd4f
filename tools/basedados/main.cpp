// basedados: the console for database files. The passwords come from TALVO_SENHA and
// TALVO_SENHA_SERVIDOR.
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "platform/os/SistemaLinux.h"
#include "tools/basedados/Console.h"

int main(int argc, char** argv) {
    os::semDespejoDeMemoria();
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    std::optional<std::string> senha;
    if (const char* valor = std::getenv("TALVO_SENHA")) senha = valor;
    std::optional<std::string> senhaServidor;
    if (const char* valor = std::getenv("TALVO_SENHA_SERVIDOR")) senhaServidor = valor;
    basedados::Chamada chamada;
    // The name it was started by (the package installs it as alterar-cclasstrib-basedados).
    if (argc > 0 && argv[0][0] != '\0')
        chamada.programa = std::filesystem::path(argv[0]).filename().string();
    chamada.terminal = ::isatty(STDERR_FILENO) == 1;
    const int status = basedados::executar(argumentos, std::cin, std::cout, std::cerr, senha,
                                           senhaServidor, chamada);
    for (auto* segredo : {&senha, &senhaServidor})
        if (*segredo) sodium_memzero((*segredo)->data(), (*segredo)->size());
    return status;
}
