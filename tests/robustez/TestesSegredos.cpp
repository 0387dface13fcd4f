// The passwords never leave their settings: the window's update run (also one killed in the
// middle, whose lock file stays), the console's commands (also failing ones and a wrong
// password) and the password migration (to the current password, and the hand-off to the version
// converter) run with known passwords; then every file they left (database files, lock files,
// journals of update runs, the error log), everything they wrote on standard output and error,
// and the argument vector and environment of every program it started are searched for them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/odbc/TextoConexao.h"
#include "robustez/apoio/Banco.h"
#include "robustez/apoio/Quedas.h"
#include "tools/demo/BancoTalvo.h"

namespace {

using namespace robustez;
namespace fs = std::filesystem;

const std::string Atual = "Atual;Q1";
const std::string Anterior1 = "Velha#Q2";
const std::string Anterior2 = "Antiga#Q3";

// What is searched: a name for the report and its bytes.
struct Pecas {
    std::vector<std::pair<std::string, std::string>> itens;
    void acrescentar(const std::string& nome, const Resultado& r) {
        itens.emplace_back(nome + ": saída", r.saida);
        itens.emplace_back(nome + ": erros", r.erros);
        std::string argv;
        for (const auto& a : r.argv) argv += a + '\0';
        itens.emplace_back(nome + ": argumentos", argv);
    }
    void acrescentarArquivos(const std::string& pasta) {
        for (const auto& e : fs::recursive_directory_iterator(pasta))
            if (e.is_regular_file()) itens.emplace_back(e.path().string(), conteudo(e.path()));
    }
};

void criarComVersao(const std::string& caminho, const std::string& senha,
                    const std::string& versao) {
    motor::DBEngine motor;
    demo::OpcoesBanco opcoes;
    opcoes.versao = versao;
    auto banco =
        demo::criarBancoTalvo(motor, caminho, ";pwd=" + motor::odbc::ValorConexao(senha), opcoes);
    demo::inserirProdutos(*banco, {{"1", "02011000", std::nullopt, "CARNE"}});
    banco->Close();
}

TEST(Segredos, NenhumaSenhaEmArquivosSaidasOuArgumentos) {
    Pasta pasta("segredos");
    const std::string perfil = pasta / "perfil";
    fs::create_directories(perfil);
    // The settings every run gets: the three passwords, and a profile inside the folder so
    // that the error log is searched too.
    const std::vector<std::pair<std::string, std::string>> ambiente = {
        {"TALVO_SENHA", Atual},
        {"TALVO_SENHA_ANTERIOR_1", Anterior1},
        {"TALVO_SENHA_ANTERIOR_2", Anterior2},
        {"USERPROFILE", perfil}};
    auto execucao = [&](std::vector<std::string> argumentos, const std::string& onde,
                        const std::string& entrada = "",
                        std::optional<std::string> senha = std::nullopt) {
        Execucao e;
        e.argumentos = std::move(argumentos);
        e.pasta = onde;
        e.entrada = entrada;
        for (const auto& [nome, valor] : ambiente) e.ambiente[nome] = valor;
        if (senha) e.ambiente["TALVO_SENHA"] = *senha;
        return executar(e);
    };
    Pecas pecas;

    // The window's update run, whole and killed.
    const std::string janela = pasta / "janela";
    fs::create_directories(janela);
    criarTalvo(janela + "/Talvo.mdb", 300, Atual);
    const Resultado atualizacao = execucao({PROGRAMA_JANELA_SEM_TELA, "atualizar"}, janela);
    EXPECT_NE(atualizacao.saida.find("Operação finalizada."), std::string::npos)
        << atualizacao.saida;
    pecas.acrescentar("atualização", atualizacao);
    // The window's failures, which it also writes to the error log: no file, a wrong password.
    const std::string vazia = pasta / "vazia";
    fs::create_directories(vazia);
    pecas.acrescentar("abertura sem arquivo",
                      execucao({PROGRAMA_JANELA_SEM_TELA, "consultar"}, vazia));
    const Resultado senhaErrada =
        execucao({PROGRAMA_JANELA_SEM_TELA, "consultar"}, janela, "", Anterior1);
    EXPECT_NE(senhaErrada.saida.find("versão 9!"), std::string::npos) << senhaErrada.saida;
    pecas.acrescentar("abertura com senha errada", senhaErrada);
    const std::string morta = pasta / "morta";
    fs::create_directories(morta);
    criarTalvo(morta + "/Talvo.mdb", 300, Atual);
    Execucao matar;
    matar.argumentos = {PROGRAMA_JANELA_SEM_TELA, "atualizar"};
    matar.pasta = morta;
    for (const auto& [nome, valor] : ambiente) matar.ambiente[nome] = valor;
    matar.ambiente["ROBUSTEZ_MATAR_NA_ESCRITA"] = "3";
    const Resultado morto = executar(matar);
    EXPECT_EQ(morto.sinal, SIGKILL) << morto.saida << morto.erros;
    EXPECT_TRUE(fs::exists(morta + "/Talvo.ldb"));
    pecas.acrescentar("atualização morta", morto);

    // The console: a file made, written, imported into, listed, a failing statement, a wrong
    // password.
    const std::string console = pasta / "console";
    fs::create_directories(console);
    gravar(console + "/dados.csv", "CODIGO;NOME\r\n1;ANA\r\n2;\"B;C\"\r\n");
    for (const auto& [nome, argumentos, entrada] :
         std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
             {"criar", {"criar", "c.mdb"}, ""},
             {"sql",
              {"sql", "c.mdb"},
              "CREATE TABLE T (CODIGO LONG, NOME TEXT(20))\nINSERT INTO T VALUES (0, 'Z')\n"},
             {"importar", {"importar", "c.mdb", "T", "dados.csv"}, ""},
             {"consulta", {"sql", "c.mdb", "SELECT * FROM T"}, ""},
             {"tabelas", {"tabelas", "c.mdb"}, ""},
             {"instrução que falha", {"sql", "c.mdb", "SELECT * FROM NADA"}, ""}}) {
        std::vector<std::string> a = {PROGRAMA_BASEDADOS};
        a.insert(a.end(), argumentos.begin(), argumentos.end());
        const Resultado r = execucao(a, console, entrada);
        EXPECT_EQ(r.status, nome == "instrução que falha" ? 1 : 0) << nome << r.erros;
        pecas.acrescentar("console " + nome, r);
    }
    const Resultado errada =
        execucao({PROGRAMA_BASEDADOS, "sql", "c.mdb", "SELECT * FROM T"}, console, "", Anterior1);
    EXPECT_EQ(errada.erros.rfind("Erro 3031:", 0), 0u) << errada.erros;
    pecas.acrescentar("console com senha errada", errada);

    // The password migration: from the first older password to the current one, and, for a
    // file of a version before 7, the hand-off to the converter, which records what it got.
    const std::string migracao = pasta / "migracao";
    fs::create_directories(migracao);
    criarComVersao(migracao + "/Talvo.mdb", Anterior1, "11.02.0002");
    const Resultado migrada = execucao({PROGRAMA_JANELA_SEM_TELA, "migrar"}, migracao);
    EXPECT_NE(migrada.saida.find("ABERTO"), std::string::npos) << migrada.saida << migrada.erros;
    EXPECT_NO_THROW(lerProdutos(migracao + "/Talvo.mdb", Atual));
    pecas.acrescentar("migração", migrada);

    const std::string conversao = pasta / "conversao";
    fs::create_directories(conversao + "/Dlls");
    criarComVersao(conversao + "/Talvo.mdb", Anterior2, "6.50");
    const std::string conversor = conversao + "/Dlls/AtualizaDB6x7.DLL";
    gravar(
        conversor,
        "#!/bin/sh\nd=$(dirname \"$0\")\nenv > \"$d/ambiente.txt\"\nprintf '%s\\0' \"$0\" \"$@\" "
        "> \"$d/argumentos.parcial\" && mv \"$d/argumentos.parcial\" \"$d/argumentos.txt\"\n");
    fs::permissions(conversor, fs::perms::owner_all);
    pecas.acrescentar("conversão", execucao({PROGRAMA_JANELA_SEM_TELA, "migrar"}, conversao));
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(conversao + "/Dlls/argumentos.txt") &&
           std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(fs::exists(conversao + "/Dlls/argumentos.txt")) << "o conversor não foi iniciado";
    // Its environment (ambiente.txt, searched with the other files) must not carry the
    // password settings either: the converter does not need them.

    pecas.acrescentarArquivos(pasta.caminho());
    EXPECT_TRUE(fs::exists(perfil + "/.local/state/alterar-cclasstrib/erros.log"))
        << "o registro de erros não foi escrito: nada dele foi procurado";
    for (const std::string& senha : {Atual, Anterior1, Anterior2}) {
        for (const auto& [nome, bytes] : pecas.itens) {
            // The converter's script and the CSV hold no password; the converter's own
            // arguments are searched like every other.
            EXPECT_EQ(bytes.find(senha), std::string::npos) << "'" << senha << "' em " << nome;
        }
    }
    EXPECT_GT(pecas.itens.size(), 30u);
}

}  // namespace
