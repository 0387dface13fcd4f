// The update run when the disk fails it: full (a VFS that refuses writes after a number of bytes,
// and a small memory file system where the machine lets the test mount one), a read-only file, a
// read-only folder, a file that vanishes while the program runs. Each gives a message that names
// the trouble, leaves the file sound with every product untouched or fully changed (or, where
// nothing was to be written, its bytes exactly as they were), and a sound run afterwards finishes
// the job.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "robustez/apoio/Quedas.h"

namespace {

using namespace robustez;
namespace fs = std::filesystem;

// More than the 1000 statements of one group of implicit transactions: a run commits at least
// twice, so a fault can fall between two commits.
constexpr int Produtos = 3000;

class FalhasDisco : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        pastaModelo = std::make_unique<Pasta>("falhas-disco");
        referencia = std::make_unique<Referencia>(prepararReferencia(*pastaModelo, Produtos));
    }
    static void TearDownTestSuite() {
        referencia.reset();
        pastaModelo.reset();
    }
    static inline std::unique_ptr<Pasta> pastaModelo;
    static inline std::unique_ptr<Referencia> referencia;

    static void esperarSobrevivencia(const Veredito& v) {
        EXPECT_EQ(v.abertura, "");
        EXPECT_EQ(v.integridade, "ok");
        EXPECT_EQ(v.pelaMetade, 0);
        EXPECT_EQ(v.perdidos, 0);
        EXPECT_FALSE(v.sucessoFalso) << "disse que terminou sem ter gravado tudo";
        EXPECT_EQ(v.intocados + v.alterados, Produtos);
        EXPECT_EQ(v.segundaExecucao, "");
    }
};

// The database file and what the engine keeps beside it (lock file, journal), by name.
std::vector<std::string> arquivosDa(const std::string& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta))
        if (e.path().filename().string().rfind("Talvo.", 0) == 0)
            nomes.push_back(e.path().filename());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

// The run's error box, as the window shows an error of the update: number, description, routine.
// The console refuses a change of the file with `numero`, and the file and its folder stay as
// they were.
void esperarConsoleRecusaENadaMuda(const std::string& pasta, const std::string& arquivo,
                                   const std::string& antes, const std::string& numero) {
    Execucao console{{PROGRAMA_BASEDADOS, "sql", "Talvo.mdb", "UPDATE TABELA_PRO SET NCM = NCM"},
                     pasta,
                     {{"TALVO_SENHA", Senha}},
                     "",
                     true};
    Resultado c = executar(console);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.erros.rfind("Erro " + numero + ":", 0), 0u) << c.erros;
    EXPECT_TRUE(conteudo(arquivo) == antes) << "o arquivo mudou";
    EXPECT_EQ(arquivosDa(pasta), std::vector<std::string>{"Talvo.mdb"});
}

void esperarErroDaExecucao(const Resultado& r, const std::string& numero,
                           const std::string& trecho) {
    const std::string inicio = "MENSAGEM\nOcorreu o erro " + numero + " - ";
    auto p = r.saida.find(inicio);
    ASSERT_NE(p, std::string::npos) << r.saida << r.erros;
    const std::string mensagem = r.saida.substr(p, r.saida.find("\nFIM", p) - p);
    EXPECT_NE(mensagem.find(trecho), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("\r\nConverte.pAtualizar"), std::string::npos) << mensagem;
}

// The disk fills after this share of the bytes an uninterrupted run writes.
class DiscoCheio : public FalhasDisco, public ::testing::WithParamInterface<int> {};

TEST_P(DiscoCheio, MensagemDeDiscoCheioENadaPerdido) {
    const int64_t bytes = referencia->bytes * GetParam() / 100;
    const Veredito v =
        executarComFalha(*referencia, {{"ROBUSTEZ_BYTES_ATE_DISCO_CHEIO", std::to_string(bytes)}});
    // A run whose writes all fit says it finished, and then holds every change.
    if (v.execucao.saida.find("Operação finalizada.") == std::string::npos)
        esperarErroDaExecucao(v.execucao, "3043", "Não há espaço livre no disco.");
    esperarSobrevivencia(v);
    if (GetParam() == 0) {
        EXPECT_EQ(v.intocados, Produtos);
    }
}

INSTANTIATE_TEST_SUITE_P(Parte, DiscoCheio,
                         ::testing::Values(0, 2, 10, 20, 30, 40, 50, 60, 70, 80, 90),
                         [](const auto& info) {
                             return "depois_de_" + std::to_string(info.param) + "_por_cento";
                         });

TEST_F(FalhasDisco, SistemaDeArquivosPequenoQueEnche) {
    Pasta saida("tmpfs-saida");
    const std::string montagem = saida / "montagem";
    const std::string resultado = saida / "resultado";
    fs::create_directories(montagem);
    fs::create_directories(resultado);
    const auto tamanhoKb = fs::file_size(referencia->modelo) / 1024 + 24;
    // A private mount namespace: the memory file system lives only as long as the shell, which
    // copies what the run left out of it.
    const std::string roteiro = "mount -t tmpfs -o size=" + std::to_string(tamanhoKb) +
                                "k tmpfs '" + montagem + "' || exit 97; cp '" + referencia->modelo +
                                "' '" + montagem + "/Talvo.mdb' || exit 98; cd '" + montagem +
                                "'; '" + PROGRAMA_JANELA_SEM_TELA + "' atualizar; cp -a . '" +
                                resultado + "/'";
    Execucao e;
    e.argumentos = {"unshare", "--mount", "--map-root-user", "sh", "-c", roteiro};
    e.ambiente["TALVO_SENHA"] = Senha;
    Resultado r = executar(e);
    if (r.status == 97 || (r.status != 0 && r.saida.find("MENSAGEM") == std::string::npos))
        GTEST_SKIP() << "esta máquina não deixa montar um tmpfs: " << r.erros;
    esperarErroDaExecucao(r, "3043", "Não há espaço livre no disco.");
    esperarSobrevivencia(verificarAposFalha(*referencia, resultado + "/Talvo.mdb", r));
}

TEST_F(FalhasDisco, ArquivoSomenteLeituraRecusaAGravacaoSemMudarUmByte) {
    Pasta pasta("somente-leitura");
    const std::string arquivo = pasta / "Talvo.mdb";
    fs::copy_file(referencia->modelo, arquivo);
    fs::permissions(arquivo,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string antes = conteudo(arquivo);

    Resultado r = executarJanela(pasta.caminho(), "atualizar", {}, true);
    esperarErroDaExecucao(r, "3027", "somente leitura");
    esperarConsoleRecusaENadaMuda(pasta.caminho(), arquivo, antes, "3027");
}

// A folder where the lock file cannot be made: the file opens read-only, so the start-up and
// the query run work, and the update run and the console's write are refused with 3027 naming
// the folder; not a byte changes and nothing is left beside the file.
TEST_F(FalhasDisco, PastaSomenteLeituraAbreParaConsultaERecusaSoAGravacao) {
    Pasta pasta("pasta-somente-leitura");
    const std::string arquivo = pasta / "Talvo.mdb";
    fs::copy_file(referencia->modelo, arquivo);
    const std::string antes = conteudo(arquivo);
    fs::permissions(pasta.caminho(), fs::perms::owner_read | fs::perms::owner_exec |
                                         fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);

    Resultado consulta = executarJanela(pasta.caminho(), "consultar", {}, true);
    EXPECT_EQ(consulta.status, 0) << consulta.saida << consulta.erros;
    EXPECT_NE(consulta.saida.find("MENSAGEM\nConsulta finalizada.\r\n\r\n"), std::string::npos)
        << consulta.saida;
    EXPECT_EQ(consulta.saida.find("Ocorreu o erro"), std::string::npos) << consulta.saida;

    Resultado r = executarJanela(pasta.caminho(), "atualizar", {}, true);
    esperarErroDaExecucao(r, "3027", "a pasta '" + pasta.caminho() + "' é somente leitura");
    esperarConsoleRecusaENadaMuda(pasta.caminho(), arquivo, antes, "3027");
}

TEST_F(FalhasDisco, ArquivoMovidoDuranteAExecucaoParaComMensagemEOMovidoFicaInteiro) {
    Pasta pasta("arquivo-movido");
    fs::copy_file(referencia->modelo, pasta / "Talvo.mdb");
    const std::string movido = pasta / "Movido.mdb";
    Resultado r =
        executarJanela(pasta.caminho(), "atualizar",
                       {{"ROBUSTEZ_SUMIR_APOS_GRAVACAO", "1"}, {"ROBUSTEZ_SUMIR_PARA", movido}});
    esperarErroDaExecucao(r, "3043", "movido ou apagado");
    EXPECT_FALSE(fs::exists(pasta / "Talvo.mdb"));
    esperarSobrevivencia(verificarAposFalha(*referencia, movido, r));
}

TEST_F(FalhasDisco, ArquivoApagadoDuranteAExecucaoParaComMensagem) {
    Pasta pasta("arquivo-apagado");
    fs::copy_file(referencia->modelo, pasta / "Talvo.mdb");
    Resultado r =
        executarJanela(pasta.caminho(), "atualizar", {{"ROBUSTEZ_SUMIR_APOS_GRAVACAO", "1"}});
    esperarErroDaExecucao(r, "3043", "movido ou apagado");
    EXPECT_EQ(r.sinal, 0);
    EXPECT_EQ(arquivosDa(pasta.caminho()), std::vector<std::string>{});
}

}  // namespace
