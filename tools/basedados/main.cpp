// basedados: the console for database files. The password comes from TALVO_SENHA.
#include <cstdlib>
#include <iostream>

#include "tools/basedados/Console.h"

int main(int argc, char** argv) {
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    std::optional<std::string> senha;
    if (const char* valor = std::getenv("TALVO_SENHA")) senha = valor;
    return basedados::executar(argumentos, std::cin, std::cout, std::cerr, senha);
}
