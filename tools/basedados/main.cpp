// basedados: the console for database files. The passwords come from TALVO_SENHA and
// TALVO_SENHA_SERVIDOR.
#include <cstdlib>
#include <iostream>

#include "tools/basedados/Console.h"

int main(int argc, char** argv) {
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    std::optional<std::string> senha;
    if (const char* valor = std::getenv("TALVO_SENHA")) senha = valor;
    std::optional<std::string> senhaServidor;
    if (const char* valor = std::getenv("TALVO_SENHA_SERVIDOR")) senhaServidor = valor;
    return basedados::executar(argumentos, std::cin, std::cout, std::cerr, senha, senhaServidor);
}
