// Ajuda: the console's commands and the texts of its help, in the words of its manual page.
#include "tools/basedados/Ajuda.h"

#include <algorithm>
#include <cstdint>
#include <ostream>

#include "base/Texto.h"
#include "platform/os/SistemaLinux.h"

namespace basedados {

namespace {

// Keeps the console's commands in one constant table and writes the help, usage, error and version
// texts. Console.cpp's lerLinha finds a command there through comando(), checks the argument count
// against minimo and maximo, and hands the entry on to be run by name. The general help and the
// help of one command are built from the same entries, so both follow a change to the table. The
// lists of options, environment and exit statuses are text for the general help only. The writers
// keep no state and take their stream from the caller: help goes to the output, usage errors to
// the error output.
struct Item {
    std::string nome;
    std::string texto;
};

// Text only: lerLinha compares the options with its own literals, so a new or renamed option must
// be changed in both places.
const std::vector<Item>& opcoes() {
    static const std::vector<Item> lista = {
        {"-q, --quiet",
         "sem a linha de progresso nem as linhas de cada tabela de converter; os resultados e os "
         "erros são escritos como sempre"},
        {"-h, --help", "mostra esta ajuda; \"help COMANDO\" mostra a de um comando"},
        {"--version", "mostra a versão"},
    };
    return lista;
}

const std::vector<Item>& ambiente() {
    static const std::vector<Item> lista = {
        {"TALVO_SENHA",
         "a senha dos arquivos que o console cria e abre (nunca lida da linha de comando)"},
        {"TALVO_SENHA_SERVIDOR",
         "a senha do servidor, que vincular e instalacao-servidor acrescentam ao texto de "
         "conexão como PWD="},
        {"TALVO_DRIVER_SQL_SERVER",
         "o driver ODBC instalado que atende aos textos de conexão com DRIVER={SQL Server}; "
         "FreeTDS quando não definida"},
    };
    return lista;
}

// These have to agree with what executar returns: 1 for a caught base::Erro, 2 from lerLinha's
// refusals or from verificar.
const std::vector<Item>& status() {
    static const std::vector<Item> lista = {
        {"0", "o comando terminou"},
        {"1", "o comando falhou: \"Erro N: descrição\" na saída de erros"},
        {"2",
         "uso incorreto (a mensagem vai para a saída de erros), ou verificar encontrou "
         "problemas"},
    };
    return lista;
}

// An item of a list: its name, then its text in lines of at most 79 columns, indented.
void escreverItem(std::ostream& saida, const std::string& nome, const std::string& texto) {
    saida << "  " << nome << "\n";
    const std::string recuo = "      ";
    // Column 0 means that nothing has been written on the current line yet, so the next word gets
    // the indent instead of a space.
    size_t coluna = 0;
    for (size_t i = 0; i < texto.size();) {
        // find gives npos for the last word; the minimum turns that into the end of the text, and
        // i then moves past it and ends the loop.
        const size_t fim = std::min(texto.find(' ', i), texto.size());
        const std::string palavra = texto.substr(i, fim - i);
        i = fim + 1;
        // The 1 is the space before the word. At column 70 a word of 8 fits (70 + 1 + 8 = 79),
        // while one of 9 would reach 80 and starts a new line, leaving the column at 6 + 9 = 15.
        // Words are not split, and the test for column 0 keeps a very long one from producing an
        // empty line first.
        if (coluna > 0 && coluna + 1 + static_cast<size_t>(base::Len(palavra)) > 79) {
            saida << "\n";
            coluna = 0;
        }
        saida << (coluna == 0 ? recuo : " ") << palavra;
        // Has to follow the write above, which still needs the old column to choose between indent
        // and space.
        coluna += (coluna == 0 ? recuo.size() : 1) + static_cast<size_t>(base::Len(palavra));
    }
    saida << "\n";
}

void escreverItens(std::ostream& saida, const std::string& titulo, const std::vector<Item>& itens) {
    saida << "\n" << titulo << ":\n";
    for (const Item& item : itens) escreverItem(saida, item.nome, item.texto);
}

// Shared by the general help and by usage errors. The five spaces of the second line match the
// width of "Uso: ", which aligns the two forms.
void escreverUso(std::ostream& saida, const std::string& programa) {
    saida << "Uso: " << programa << " [-q] COMANDO ARGUMENTOS...\n"
          << "     " << programa << " help [COMANDO] | --help | --version\n";
}

}  // namespace

// A name added here also needs its branch in rodarComando, which compares names one by one and
// returns 0 after the last. Keep minimo at 1 or more, because rodarComando reads the first
// argument before it looks at the name. A summary carries no final period, since
// escreverAjudaComando adds it, and a description brings its own line breaks, since it is written
// without wrapping.
const std::vector<Comando>& comandos() {
    static const std::vector<Comando> lista = {
        {"criar", "ARQUIVO", "cria um arquivo de banco de dados vazio, com a senha de TALVO_SENHA",
         "Recusa um ARQUIVO que já existe (erro 3204). Sem TALVO_SENHA, o arquivo não tem senha.",
         1, 1},
        {"sql", "ARQUIVO [INSTRUÇÃO]",
         "executa uma instrução do SQL do Access, ou uma por linha da entrada padrão",
         "Uma consulta escreve suas linhas em CSV, com uma linha de cabeçalho; as outras\n"
         "instruções escrevem o número de linhas afetadas. Sem INSTRUÇÃO, lê uma instrução por\n"
         "linha da entrada padrão (as linhas em branco são puladas) e para na primeira falha.",
         1, 2},
        {"importar", "ARQUIVO TABELA CSV",
         "acrescenta as linhas de um CSV a uma tabela existente: todas ou nenhuma",
         "A primeira linha do CSV nomeia os campos (em qualquer ordem); cada linha seguinte é\n"
         "um registro. Escreve o número de linhas importadas.",
         3, 3},
        {"tabelas", "ARQUIVO", "lista as tabelas, os vínculos e as consultas do arquivo",
         "Uma linha por definição: tabela;NOME, vinculo;NOME;TABELA NO SERVIDOR;CONEXÃO ou\n"
         "consulta;NOME;CONEXÃO. As senhas das conexões aparecem como ***.",
         1, 1},
        {"vincular", "ARQUIVO \"ODBC;...\" [TABELA ...]",
         "vincula as tabelas do servidor ao arquivo: as nomeadas, ou todas",
         "O texto de conexão vai sem PWD= (ele apareceria na lista de processos): a senha do\n"
         "servidor vem de TALVO_SENHA_SERVIDOR. Cada vínculo recebe o nome da tabela em\n"
         "maiúsculas; escreve vinculo;NOME;TABELA NO SERVIDOR para cada um.",
         2, SIZE_MAX},
        {"instalacao-servidor", "ARQUIVO \"ODBC;...\"",
         "cria um arquivo compartilhado com vínculos a todas as tabelas do servidor",
         "O arquivo recebe a senha de TALVO_SENHA (obrigatória); o servidor deve ter\n"
         "TABELA_CONFIG e TABELA_PRO. Numa falha, nenhum arquivo fica.",
         2, 2},
        {"converter", "ORIGEM DESTINO",
         "converte o arquivo do Access ORIGEM (Jet 3 ou Jet 4) no novo banco de dados DESTINO",
         "Escreve uma linha por tabela e um resumo com o tempo em ms. Recusa um DESTINO que já\n"
         "existe (erro 3204); numa falha, nenhum arquivo fica em DESTINO. ORIGEM só é lido.",
         2, 2},
        {"desfazer", "ARQUIVO DIARIO [--forcar]",
         "desfaz a atualização registrada em um diário do programa",
         "Cada produto que ainda tem o que a atualização lhe gravou volta ao código e às datas\n"
         "de antes; os outros ficam como estão. Tudo numa transação; depois o diário é\n"
         "renomeado ...-desfeito.csv. Escreve restaurados;N, ja_restaurados;N e mantidos;N.\n"
         "Um diário de outra base de dados só é aplicado com --forcar.",
         2, 3},
        {"verificar", "ARQUIVO",
         "confere as somas de verificação das páginas e a integridade do arquivo",
         "Escreve uma linha por problema e o total, e termina com o status 2; sem problemas,\n"
         "uma linha que o diz, e o status 0.",
         1, 1},
    };
    return lista;
}

// Exact, case-sensitive search. The pointer goes into the static table, so it stays valid after
// the call and must not be deleted. "help" is not in the table and gives null, which is why
// lerLinha treats that word separately.
const Comando* comando(const std::string& nome) {
    for (const Comando& c : comandos())
        if (c.nome == nome) return &c;
    return nullptr;
}

void escreverAjuda(std::ostream& saida, const std::string& programa) {
    escreverUso(saida, programa);
    saida << "Console para os arquivos de banco de dados do Alterar cClassTrib.\n\nComandos:\n";
    for (const Comando& c : comandos()) escreverItem(saida, c.nome + " " + c.argumentos, c.resumo);
    escreverItens(saida, "Opções", opcoes());
    escreverItens(saida, "Ambiente", ambiente());
    escreverItens(saida, "Status de saída", status());
    saida << "\nA linha de progresso de importar, converter, verificar e desfazer aparece só num\n"
             "terminal, na saída de erros.\n";
}

void escreverAjudaComando(std::ostream& saida, const std::string& programa, const Comando& c) {
    saida << "Uso: " << programa << " " << c.nome << " " << c.argumentos << "\n"
          << c.resumo << ".\n\n"
          << c.descricao << "\n";
}

// The reason comes with its own final period; the callers in lerLinha build it that way.
void escreverErroUso(std::ostream& erros, const std::string& programa, const std::string& motivo) {
    erros << programa << ": " << motivo << "\n";
    escreverUso(erros, programa);
    erros << "Veja \"" << programa << " --help\".\n";
}

void escreverVersao(std::ostream& saida, const std::string& programa) {
    const os::Versao v = os::informacaoAlterarCClassTrib().versao;
    saida << programa << " (Alterar cClassTrib) " << v.major << "." << v.minor << "." << v.revisao
          << "\n";
}

}  // namespace basedados
