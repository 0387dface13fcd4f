// Bad database files met at start-up and by the console: each gives its own message (the
// window's at its opening step, the console's "Erro N"), the program stops before any run, the
// console's check reports it, and the file's bytes stay exactly as they were, with nothing left
// beside it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>

#include "ArquivoSemSomas.h"
#include "NomeCaso.h"
#include "robustez/apoio/Banco.h"
#include "robustez/apoio/Quedas.h"

namespace {

using namespace robustez;
namespace fs = std::filesystem;

// The window answers both kinds of bad content with this one text. Only the console line tells
// them apart: 3343 or 3049 in the table of cases.
const std::string Repare = "A Base de dados precisa ser reparada. Erro na linha: 310";
const std::string NaoEncontrou =
    "O programa não encontrou a base de dados. Para instalá-la use o CD original do Talvo. Erro "
    "na linha: 310";
const std::string SenhaErrada =
    "A base de dados do Talvo não se encontra na versão 9! Erro na "
    "linha: 310";
// A damage that the opening cannot see and the load meets: the load's own message.
const std::string DanificadoNaCarga = "Erro 3049 - O banco de dados";

// One row of the table. The same damaged file goes through the window, the console query and the
// console check, so a row holds what the first two must say.
struct CasoArquivo {
    std::string nome;
    // The bytes of Talvo.mdb made from a sound file's bytes; nothing: no file at all.
    std::function<std::optional<std::string>(const std::string&)> fazer;
    std::vector<std::string> mensagensJanela;  // one of them begins the window's first box
    std::string erroConsole;                   // how the console's error line begins
    // Last and with a default, so a row may leave it out; only the wrong-password row sets it.
    std::string senha = Senha;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of a dump
// of the struct's bytes.
void PrintTo(const CasoArquivo& caso, std::ostream* saida) {
    *saida << caso.nome;
}

// The standard fixes the sequence mt19937 gives for a seed, so the same `n` and `semente` give the
// same bytes on every run and machine.
std::string bytesAleatorios(size_t n, unsigned semente) {
    std::mt19937 gerador(semente);
    std::string r(n, '\0');
    for (char& c : r) c = static_cast<char>(gerador() & 0xff);
    return r;
}

std::string sqliteAlheio() {
    Pasta pasta("alheio");
    const std::string caminho = pasta / "outro.db";
    sqlite3* c = nullptr;
    sqlite3_open(caminho.c_str(), &c);
    // The table has the name the console's SELECT asks for, so the refusal cannot come from a
    // missing table.
    sqlite3_exec(c, "CREATE TABLE TABELA_PRO (CODIGO TEXT); INSERT INTO TABELA_PRO VALUES ('1')",
                 nullptr, nullptr, nullptr);
    // Closed before the file is read back, so that the bytes returned are those of a finished
    // database.
    sqlite3_close(c);
    return conteudo(caminho);
}

std::function<std::optional<std::string>(const std::string&)> truncado(double fracao,
                                                                       long deslocamento = 0) {
    return [=](const std::string& b) -> std::optional<std::string> {
        // For a file of 409600 bytes, (0.5) keeps 204800, (1, -4096) keeps 405504 and (1, -1)
        // keeps 409599. The captures are copies, since the function outlives this call.
        return b.substr(0, static_cast<size_t>(static_cast<double>(b.size()) * fracao +
                                               static_cast<double>(deslocamento)));
    };
}

// Must stay below the message strings: these are dynamically initialised in order of definition,
// and the rows copy them. The lambdas run later, inside the test, once the model's bytes exist.
const std::vector<CasoArquivo> casos = {
    {"ausente", [](const std::string&) { return std::nullopt; }, {NaoEncontrou}, "Erro 3024:"},
    {"vazio", [](const std::string&) { return std::string(); }, {Repare}, "Erro 3343:"},
    {"texto",
     [](const std::string&) { return std::string("CODIGO;NCM\r\n000001;02011000\r\n"); },
     {Repare},
     "Erro 3343:"},
    {"truncado no cabeçalho",
     [](const std::string& b) { return b.substr(0, 50); },
     {Repare},
     "Erro 3343:"},
    {"truncado na primeira página",
     [](const std::string& b) { return b.substr(0, 4096); },
     {Repare},
     "Erro 3049:"},
    {"truncado na metade", truncado(0.5), {Repare}, "Erro 3049:"},
    {"sem a última página", truncado(1, -4096), {Repare}, "Erro 3049:"},
    {"sem o último byte", truncado(1, -1), {Repare}, "Erro 3049:"},
    {"página do meio com bytes aleatórios",
     [](const std::string& b) -> std::optional<std::string> {
         std::string r = b;
         // Integer division rounds down to a multiple of 4096, so exactly one block is replaced
         // and the size stays the same: for 413696 bytes, half is 206848 and `meio` is 204800.
         const size_t meio = (r.size() / 2) / 4096 * 4096;
         r.replace(meio, 4096, bytesAleatorios(4096, 11));
         return r;
     },
     {Repare, DanificadoNaCarga},
     "Erro 3049:"},
    {"um byte mudado no NCM de um produto",
     [](const std::string& b) -> std::optional<std::string> {
         // 000001 is an IOGURTE of NCM 04032000: its NCM made 04032001.
         const size_t produto = b.find("IOGURTE");
         // Searches backwards from the name, so it takes the nearest such NCM at or before it, not
         // another product's further on.
         const size_t ncm = b.rfind("04032000", produto);
         // Returning nothing leaves the folder without a file; the window message then matches
         // neither expected text and the case fails instead of passing untested.
         if (produto == std::string::npos || ncm == std::string::npos) return std::nullopt;
         return teste::comByteMudado(b, ncm + 7);
     },
     {Repare, DanificadoNaCarga},
     "Erro 3049:"},
    {"SQLite de outro programa",
     [](const std::string&) { return sqliteAlheio(); },
     {Repare},
     "Erro 3343:"},
    {"senha errada",
     [](const std::string& b) { return b; },
     {SenhaErrada},
     "Erro 3031:",
     "SenhaErrada1"},
};

class ArquivosRuins : public ::testing::TestWithParam<CasoArquivo> {
  protected:
    // The model is built once and kept as bytes; each case derives its own file from them and
    // leaves `modelo` unchanged.
    static void SetUpTestSuite() {
        pastaModelo = std::make_unique<Pasta>("arquivos-ruins");
        criarTalvo(*pastaModelo / "modelo.mdb", 1000);
        modelo = conteudo(*pastaModelo / "modelo.mdb");
    }
    static void TearDownTestSuite() { pastaModelo.reset(); }
    static inline std::unique_ptr<Pasta> pastaModelo;
    static inline std::string modelo;
};

// The first message box's text, from janela_sem_tela's output.
std::string primeiraMensagem(const std::string& saida) {
    const std::string inicio = "MENSAGEM\n";
    auto a = saida.find(inicio);
    if (a == std::string::npos) return "";
    a += inicio.size();
    // With "MENSAGEM\nabc\nFIM", `a` is 9 and the length 12 - 9 = 3. If no "\nFIM" follows, the
    // count is huge and substr stops at the end of the output.
    return saida.substr(a, saida.find("\nFIM", a) - a);
}

std::vector<std::string> arquivosDa(const Pasta& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta.caminho()))
        nomes.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets two listings be compared.
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

TEST_P(ArquivosRuins, MensagemPropriaNadaEscritoENadaDeixado) {
    const CasoArquivo& caso = GetParam();
    Pasta pasta("arquivo-ruim");
    const std::string arquivo = pasta / "Talvo.mdb";
    const auto bytes = caso.fazer(modelo);
    // An empty string is still a value, so "vazio" writes a file of zero bytes while "ausente"
    // writes none.
    if (bytes) gravar(arquivo, *bytes);
    // Listed after the bad file is in place and before any program runs, as the baseline for the
    // last check.
    const auto antes = arquivosDa(pasta);

    Resultado janela = executarJanela(pasta.caminho(), "consultar", {{"TALVO_SENHA", caso.senha}});
    const std::string mensagem = primeiraMensagem(janela.saida);
    bool conhecida = false;
    for (const auto& m : caso.mensagensJanela)
        conhecida = conhecida || mensagem.find(m) != std::string::npos;
    EXPECT_TRUE(conhecida) << mensagem;
    EXPECT_EQ(janela.saida.find("ESCRITAS"), std::string::npos) << "a janela seguiu adiante";

    Execucao console;
    console.argumentos = {PROGRAMA_BASEDADOS, "sql", "Talvo.mdb", "SELECT * FROM TABELA_PRO"};
    console.pasta = pasta.caminho();
    console.ambiente["TALVO_SENHA"] = caso.senha;
    Resultado r = executar(console);
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 can match only at the start, so the error must be the first thing
    // printed.
    EXPECT_EQ(r.erros.rfind(caso.erroConsole, 0), 0u) << r.erros;
    // Its check finds something wrong too (an error, or problems: status 2), and writes nothing.
    console.argumentos = {PROGRAMA_BASEDADOS, "verificar", "Talvo.mdb"};
    EXPECT_NE(executar(console).status, 0);

    if (bytes) {
        // Compared inside EXPECT_TRUE so that a failure does not print two whole databases.
        EXPECT_TRUE(conteudo(arquivo) == *bytes) << "o arquivo mudou";
    } else {
        // Opening a missing database must not create an empty one.
        EXPECT_FALSE(fs::exists(arquivo));
    }
    EXPECT_EQ(arquivosDa(pasta), antes);
}

// GoogleTest wants unique names made of ASCII letters, digits and underscores, while these hold
// spaces and accents; hence the conversion, which also gets the index.
INSTANTIATE_TEST_SUITE_P(Casos, ArquivosRuins, ::testing::ValuesIn(casos), [](const auto& info) {
    return teste::nomeCaso(info.param.nome, info.index);
});

}  // namespace
