// basedados: its help, its usage errors, its version and the progress line of long commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "ArquivosJet.h"
#include "platform/os/Apoio.h"
#include "tools/basedados/Ajuda.h"
#include "tools/basedados/Console.h"

namespace basedados {
namespace {

// Checks the texts the console prints around its commands by calling executar inside the test
// process, with string streams in place of the real ones. rodar turns a list of arguments into a
// Resultado holding the status and both outputs, and the tests compare these with the exact
// wording. The calls share no streams; what passes from one to the next is the database file on
// disk. The password is the same in every call, so a file made by one opens in the next.
struct Resultado {
    int status;
    std::string saida, erros;
};

// `terminal` tells the console whether to behave as on a terminal, since string streams cannot
// show it. The input is empty, so a command that reads it meets its end at once.
Resultado rodar(const std::vector<std::string>& argumentos, bool terminal = false) {
    std::istringstream entrada;
    std::ostringstream saida, erros;
    const int status = executar(argumentos, entrada, saida, erros, std::string("Senha123"),
                                std::nullopt, Chamada{"basedados", terminal});
    return {status, saida.str(), erros.str()};
}

TEST(Ajuda, HelpListaCadaComandoNaSaidaPadrao) {
    const Resultado ajuda = rodar({"--help"});
    EXPECT_EQ(ajuda.status, 0);
    EXPECT_EQ(ajuda.erros, "");
    // rfind with position 0 can match at the start alone, so this asks whether the output begins
    // with the text.
    EXPECT_EQ(ajuda.saida.rfind("Uso: basedados [-q] COMANDO ARGUMENTOS...\n", 0), 0u);
    // The expected lines come from comandos(), so a new command is covered without touching the
    // test. The line breaks on both sides demand a whole line.
    for (const Comando& c : comandos())
        EXPECT_NE(ajuda.saida.find("\n  " + c.nome + " " + c.argumentos + "\n"), std::string::npos)
            << c.nome;
    for (const std::vector<std::string>& mesma : {std::vector<std::string>{"-h"}, {"help"}}) {
        const Resultado r = rodar(mesma);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.saida, ajuda.saida) << mesma[0];
    }
}

TEST(Ajuda, AjudaDeUmComando) {
    for (const Comando& c : comandos()) {
        const std::string uso = "Uso: basedados " + c.nome + " " + c.argumentos + "\n";
        // The first element names its type so that the type of the list can be deduced; the others
        // are converted to it.
        for (const std::vector<std::string>& pedido :
             {std::vector<std::string>{"help", c.nome}, {c.nome, "--help"}, {c.nome, "-h"}}) {
            const Resultado r = rodar(pedido);
            EXPECT_EQ(r.status, 0) << c.nome;
            // The help itself adds the full stop after resumo.
            EXPECT_EQ(r.saida, uso + c.resumo + ".\n\n" + c.descricao + "\n") << c.nome;
            EXPECT_EQ(r.erros, "");
        }
    }
}

TEST(Ajuda, Versao) {
    const Resultado r = rodar({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.saida.rfind("basedados (Alterar cClassTrib) ", 0), 0u) << r.saida;
    // Two points in the whole output mean a version of three parts, such as 1.2.3; a sentence with
    // a full stop added to this text would break the check.
    EXPECT_EQ(std::count(r.saida.begin(), r.saida.end(), '.'), 2) << r.saida;
}

// A usage error touches no file: status 2, the reason and the usage on the error output only.
TEST(Ajuda, UsoIncorretoSaiComDoisNaSaidaDeErros) {
    ::teste::PastaTemporaria pasta;
    const std::string arquivo = pasta / "Talvo.mdb";
    // `motivo` is the part between the program's name and the usage, which is the same for all the
    // cases. A lone -q is a valid option, so what is missing there is the command.
    const struct {
        std::vector<std::string> argumentos;
        std::string motivo;
    } casos[] = {
        {{}, "falta o comando."},
        {{"-q"}, "falta o comando."},
        {{"apagar", arquivo}, "comando desconhecido: apagar."},
        {{"-x", "criar", arquivo}, "opção desconhecida: -x."},
        {{"criar"}, "faltam argumentos para criar (criar ARQUIVO)."},
        {{"criar", arquivo, arquivo}, "argumentos demais para criar (criar ARQUIVO)."},
        {{"importar", arquivo, "TABELA_PRO"},
         "faltam argumentos para importar (importar ARQUIVO TABELA CSV)."},
        {{"vincular", arquivo},
         "faltam argumentos para vincular (vincular ARQUIVO "
         "\"ODBC;...\" [TABELA ...])."},
        {{"help", "apagar"}, "comando desconhecido: apagar."},
        {{"help", "criar", "sql"}, "help mostra a ajuda de um comando só."},
    };
    for (const auto& caso : casos) {
        const Resultado r = rodar(caso.argumentos);
        EXPECT_EQ(r.status, 2) << caso.motivo;
        EXPECT_EQ(r.saida, "");
        EXPECT_EQ(r.erros, "basedados: " + caso.motivo +
                               "\nUso: basedados [-q] COMANDO ARGUMENTOS...\n"
                               "     basedados help [COMANDO] | --help | --version\n"
                               "Veja \"basedados --help\".\n");
    }
    // One check after the loop is enough, because the cases that name a file share this path. Some
    // of them are criar with a wrong count of arguments, which would have made it had the command
    // run.
    EXPECT_FALSE(::teste::existe(arquivo));
}

// The progress line: on a terminal only, never with -q, erased before the results, which are
// the same in every case.
TEST(Ajuda, LinhaDeProgressoSoNoTerminal) {
    ::teste::PastaTemporaria pasta;
    std::string csv = "CODIGO;NCM\n";
    // 2500 rows pass the first notice at 1000 and are no multiple of it, so the final figure has
    // to come from the real count.
    for (int i = 0; i < 2500; ++i) csv += std::to_string(i) + ";0101\n";
    ::teste::escrever(pasta / "pro.csv", csv);
    const struct {
        bool terminal;
        bool quieto;
        bool progresso;
    } casos[] = {{true, false, true}, {false, false, false}, {true, true, false}};
    int vez = 0;
    for (const auto& caso : casos) {
        // A file of its own for each case, Talvo1.mdb to Talvo3.mdb, because criar refuses one
        // that exists.
        const std::string arquivo = pasta / ("Talvo" + std::to_string(++vez) + ".mdb");
        ASSERT_EQ(rodar({"criar", arquivo}).status, 0);
        ASSERT_EQ(
            rodar({"sql", arquivo, "CREATE TABLE TABELA_PRO (CODIGO LONG, NCM TEXT(8))"}).status,
            0);
        std::vector<std::string> argumentos = {"importar", arquivo, "TABELA_PRO",
                                               pasta / "pro.csv"};
        // The option goes before the command, as the usage line shows.
        if (caso.quieto) argumentos.insert(argumentos.begin(), "-q");
        const Resultado r = rodar(argumentos, caso.terminal);
        EXPECT_EQ(r.status, 0) << r.erros;
        EXPECT_EQ(r.saida, "2500\n");
        if (caso.progresso) {
            // The carriage return goes back to the start of the line and ESC [K clears what
            // follows the text, so a shorter notice leaves no tail of a longer one.
            EXPECT_EQ(r.erros.rfind("\rImportando: 1000 linha(s)...\033[K", 0), 0u) << r.erros;
            EXPECT_NE(r.erros.find("\rGravando 2500 linha(s)...\033[K"), std::string::npos);
            // The last four characters are the return and the erase with no text after them: the
            // line is left blank.
            EXPECT_EQ(r.erros.substr(r.erros.size() - 4), "\r\033[K");
        } else {
            EXPECT_EQ(r.erros, "");
        }
    }
}

// converter: the line per table goes to the results unless -q; the progress line names the
// tables done so far, on a terminal only.
TEST(Ajuda, ConverterQuietoSoComOResumo) {
    ::teste::PastaTemporaria pasta;
    const std::string access = ::teste::pastaJet + "/indexTestV2000.mdb";
    const Resultado falante = rodar({"converter", access, pasta / "a.mdb"}, true);
    ASSERT_EQ(falante.status, 0) << falante.erros;
    EXPECT_EQ(falante.saida.rfind("Tabela Table1: 4 linha(s)\n", 0), 0u) << falante.saida;
    // The counts add up over the tables, so the last notice carries the totals.
    EXPECT_NE(falante.erros.find("\rConvertendo: 3 tabela(s), 11 linha(s)...\033[K"),
              std::string::npos)
        << falante.erros;
    // `terminal` is true here too, so the silence is due to -q. The target is another file because
    // a.mdb now exists.
    const Resultado quieto = rodar({"-q", "converter", access, pasta / "b.mdb"}, true);
    ASSERT_EQ(quieto.status, 0) << quieto.erros;
    EXPECT_EQ(quieto.saida.rfind("Convertido: 3 tabela(s), 11 linha(s) em ", 0), 0u)
        << quieto.saida;
    // A single line break means the summary stands alone, without the lines per table.
    EXPECT_EQ(std::count(quieto.saida.begin(), quieto.saida.end(), '\n'), 1) << quieto.saida;
    EXPECT_EQ(quieto.erros, "");
}

}  // namespace
}  // namespace basedados
