// Console: the commands of basedados, the console for people who look after database files.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace basedados {

// How the console was started: the name it was called by (shown in its usage lines) and
// whether its error output is a terminal (the progress line is shown only there).
struct Chamada {
    std::string programa = "basedados";
    bool terminal = false;
};

// Runs one command line (without the program's name): "[-q] COMANDO ARGUMENTOS...", "help
// [COMANDO]", "--help" / "-h" or "--version"; the commands and their arguments are those of
// Ajuda.h's comandos(). `senha` is the database password (the TALVO_SENHA setting), nothing when
// unset; `senhaServidor` the server's (TALVO_SENHA_SERVIDOR), added to the connect text as PWD=.
// Query rows go to `saida` as CSV with a header line, other statements write their rows affected.
// Returns 0; on failure writes "Erro N: description" to `erros` (then, for a server, every entry
// of its error list) and returns 1; on a usage error writes the reason and the usage to `erros`
// and returns 2, as verificar does when it finds problems.
int executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, const std::optional<std::string>& senha,
             const std::optional<std::string>& senhaServidor = std::nullopt,
             const Chamada& chamada = {});

}  // namespace basedados
