// Ajuda: the console's commands as the user sees them (name, arguments, what each does), and the
// texts that show them: the help, a command's help, the usage line, the version.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace basedados {

struct Comando {
    std::string nome;
    std::string argumentos;  // as the usage shows them, "ARQUIVO [INSTRUÇÃO]"
    std::string resumo;      // one line
    std::string descricao;   // the lines of "help COMANDO" after the usage
    size_t minimo;           // arguments after the command's name
    size_t maximo;           // SIZE_MAX: any number
};

// Every command, in the order the help lists them.
const std::vector<Comando>& comandos();

// The command named `nome`, or nothing.
const Comando* comando(const std::string& nome);

// `programa` is the name the console was started by, shown in every usage line.
void escreverAjuda(std::ostream& saida, const std::string& programa);
void escreverAjudaComando(std::ostream& saida, const std::string& programa, const Comando& c);
// A usage error: the reason, the usage line and where the help is.
void escreverErroUso(std::ostream& erros, const std::string& programa, const std::string& motivo);
void escreverVersao(std::ostream& saida, const std::string& programa);

}  // namespace basedados
