// Opening failures and their numbers, passwords, and the error list.
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/engine/Apoio.h"
#include "platform/engine/armazenamento/Senha.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace motor::teste {
namespace {

// A database file whose catalog pages are overwritten: its header still says it is ours.
void danificar(const std::string& caminho) {
    std::fstream f(caminho, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    std::string lixo(4096 * 3, '\xA5');
    f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
}

void sqliteAlheio(const std::string& caminho) {
    sqlite3* c = nullptr;
    sqlite3_open(caminho.c_str(), &c);
    sqlite3_exec(c, "CREATE TABLE clientes (id INTEGER, nome TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(c);
}

struct CasoAbertura {
    const char* nome;
    void (*preparar)(TesteMotor&, const std::string& caminho);
    const char* conexao;
    int32_t numero;
};

void PrintTo(const CasoAbertura& caso, std::ostream* saida) {
    *saida << caso.nome << " (conexão \"" << caso.conexao << "\", erro " << caso.numero << ")";
}

class Abertura : public TesteMotor, public ::testing::WithParamInterface<CasoAbertura> {
  public:
    std::unique_ptr<Database> criarEm(const std::string& caminho, const std::string& conexao) {
        return motor.CreateDatabase(caminho, conexao);
    }
};

const CasoAbertura casos[] = {
    {"ArquivoAusente", [](TesteMotor&, const std::string&) {}, "", 3024},
    {"Pasta", [](TesteMotor&, const std::string& c) { std::filesystem::create_directory(c); }, "",
     3024},
    {"ArquivoDeTexto",
     [](TesteMotor&, const std::string& c) { escrever(c, "CODIGO;NOME\n1;Ana\n"); }, "", 3343},
    {"ArquivoVazio", [](TesteMotor&, const std::string& c) { escrever(c, ""); }, "", 3343},
    {"SqliteDeOutroPrograma", [](TesteMotor&, const std::string& c) { sqliteAlheio(c); }, "", 3343},
    {"ArquivoDanificado",
     [](TesteMotor& t, const std::string& c) {
         static_cast<Abertura&>(t).criarEm(c, "")->Execute("CREATE TABLE T (A LONG)");
         danificar(c);
     },
     "", 3049},
    {"SenhaErrada",
     [](TesteMotor& t, const std::string& c) {
         static_cast<Abertura&>(t).criarEm(c, ";pwd=Segredo1");
     },
     ";pwd=segredo1", 3031},
    {"SemSenhaParaArquivoComSenha",
     [](TesteMotor& t, const std::string& c) {
         static_cast<Abertura&>(t).criarEm(c, ";pwd=Segredo1");
     },
     "", 3031},
    {"SenhaCerta",
     [](TesteMotor& t, const std::string& c) {
         static_cast<Abertura&>(t).criarEm(c, ";pwd=Segredo1");
     },
     ";PWD=Segredo1", 0},
    {"ArquivoSemSenhaAceitaQualquerSenha",
     [](TesteMotor& t, const std::string& c) { static_cast<Abertura&>(t).criarEm(c, ""); },
     ";pwd=qualquer", 0},
};

// A file whose reading fails with an I/O error: the memory of this process, whose first page
// is never mapped.
const char* const arquivoIlegivel = "/proc/self/mem";

using ErroDeDisco = TesteMotor;

TEST_F(ErroDeDisco, LeituraQueFalhaDa3043) {
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(arquivoIlegivel); }), 3043);
    EXPECT_EQ(motor.Errors()(0).Number(), 3043);
    // The system's reason in Portuguese, not its English text.
    EXPECT_NE(motor.Errors()(0).Description().find("erro de entrada e saída no disco"),
              std::string::npos)
        << motor.Errors()(0).Description();
}

TEST_P(Abertura, FalhaComSeuNumero) {
    const CasoAbertura& caso = GetParam();
    std::string caminho = pasta / "Talvo.mdb";
    caso.preparar(*this, caminho);
    int32_t numero = numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, caso.conexao); });
    EXPECT_EQ(numero, caso.numero);
    if (caso.numero != 0) {
        ASSERT_EQ(motor.Errors().Count(), 1);
        EXPECT_EQ(motor.Errors()(0).Number(), caso.numero);
        EXPECT_FALSE(motor.Errors()(0).Description().empty());
        EXPECT_FALSE(existe(pasta / "Talvo.ldb")) << "a failed opening leaves no lock file";
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, Abertura, ::testing::ValuesIn(casos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A pipe in the database's place: opening, checking and converting it are refused at once with
// the error that says what it is. Run in a child that an alarm ends, so that a wait in open()
// fails the test instead of hanging it.
TEST_F(ErroDeDisco, PipeNoLugarDoArquivoRecusadoSemEsperar) {
    const std::string caminho = pasta / "Talvo.mdb";
    ASSERT_EQ(::mkfifo(caminho.c_str(), 0600), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        ::alarm(10);
        int falhas = 0;
        auto recusado = [&](auto&& passo) {
            try {
                passo();
                ++falhas;
            } catch (const base::Erro& e) {
                if (e.numero() != 3024 || e.descricao().find("pipe nomeado") == std::string::npos)
                    ++falhas;
            }
        };
        recusado([&] { motor.OpenDatabase(caminho); });
        recusado([&] { motor.OpenDatabase(caminho, false, true); });
        recusado([&] { motor.VerificarBanco(caminho, ""); });
        recusado([&] { motor.ConverterAccess(caminho, pasta / "Novo.mdb", "", {}); });
        recusado([&] { motor.CopiarBanco(caminho, pasta / "Copia.mdb"); });
        ::_exit(falhas);
    }
    int situacao = 0;
    ASSERT_EQ(::waitpid(filho, &situacao, 0), filho);
    ASSERT_TRUE(WIFEXITED(situacao)) << "blocked until the alarm";
    EXPECT_EQ(WEXITSTATUS(situacao), 0);
}

// A link planted where a new database file goes, even one to a file that does not exist yet, is
// a name taken: nothing is made where it points.
TEST_F(ErroDeDisco, CriarNaoSegueEloPlantado) {
    const std::string alvo = pasta / "alvo.mdb";
    std::filesystem::create_symlink(alvo, pasta / "Talvo.mdb");
    EXPECT_EQ(numeroDoErro([&] { criar("Talvo.mdb"); }), 3204);
    EXPECT_FALSE(std::filesystem::exists(alvo));
}

using Senha = TesteMotor;

TEST_F(Senha, OArquivoGuardaSoOHashDaSenha) {
    criar("Talvo.mdb", ";pwd=Segredo1")->Close();
    std::ifstream f(pasta / "Talvo.mdb", std::ios::binary);
    std::string conteudo((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_EQ(conteudo.find("Segredo1"), std::string::npos);
    EXPECT_NE(conteudo.find("$argon2id$"), std::string::npos);
}

TEST_F(Senha, NewPasswordSoComAberturaExclusiva) {
    criar("Talvo.mdb", ";pwd=Antiga123")->Close();
    std::string caminho = pasta / "Talvo.mdb";
    {
        auto db = motor.OpenDatabase(caminho, false, false, ";pwd=Antiga123");
        EXPECT_EQ(numeroDoErro([&] { db->NewPassword("Antiga123", "Nova4567"); }), 3621);
    }
    {
        auto db = motor.OpenDatabase(caminho, true, false, ";pwd=Antiga123");
        EXPECT_EQ(numeroDoErro([&] { db->NewPassword("errada", "Nova4567"); }), 3031);
        db->NewPassword("Antiga123", "Nova4567");
    }
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, ";pwd=Antiga123"); }),
              3031);
    {
        auto db = motor.OpenDatabase(caminho, true, false, ";pwd=Nova4567");
        db->NewPassword("Nova4567", "");
    }
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, ";pwd=outra"); }), 0);
}

std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST_F(Senha, SenhaDoServidorNoVinculoFicaCifrada) {
    const std::string conexao = "ODBC;SERVER=srv;UID=sa;PWD=SegredoDoServidor;DATABASE=talvo";
    std::string caminho = pasta / "Talvo.mdb";
    {
        auto db = criar("Talvo.mdb", ";pwd=Antiga123");
        db->TableDefs().Append(
            db->CreateTableDef("TABELA_CONFIG", 0x20000, "TABELA_CONFIG", conexao));
        db->CreateQueryDef("Passagem", "SELECT 1").Connect(conexao);
        EXPECT_EQ(db->TableDefs()("TABELA_CONFIG").Connect(), conexao);
    }
    EXPECT_EQ(conteudo(caminho).find("SegredoDoServidor"), std::string::npos);
    EXPECT_NE(conteudo(caminho).find("SERVER=srv"), std::string::npos) << "the rest stays readable";
    {
        auto db = motor.OpenDatabase(caminho, true, false, ";pwd=Antiga123");
        EXPECT_EQ(db->TableDefs()("TABELA_CONFIG").Connect(), conexao);
        EXPECT_EQ(db->QueryDefs()("Passagem").Connect(), conexao);
        db->NewPassword("Antiga123", "Nova4567");
        EXPECT_EQ(db->TableDefs()("TABELA_CONFIG").Connect(), conexao);
    }
    auto db = motor.OpenDatabase(caminho, false, false, ";pwd=Nova4567");
    EXPECT_EQ(db->TableDefs()("TABELA_CONFIG").Connect(), conexao);
    EXPECT_EQ(db->QueryDefs()("Passagem").Connect(), conexao);
    db->Close();
    EXPECT_EQ(conteudo(caminho).find("SegredoDoServidor"), std::string::npos);
}

// A password holding ";" is the whole value in braces: the part before the ";" alone, or a
// different part after it, is a wrong password.
TEST_F(Senha, SenhaComPontoEVirgulaELidaInteira) {
    const std::string caminho = pasta / "Talvo.mdb";
    criar("Talvo.mdb", ";pwd=" + odbc::ValorConexao("abc;xyz"))->Close();
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, ";pwd={abc;xyz}"); }),
              0);
    for (const char* errada : {";pwd=abc", ";pwd={abc;xy}", ";pwd={abc;xyz2}", ";pwd={abc}"}) {
        EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(caminho, false, false, errada); }), 3031)
            << errada;
    }
}

// Every form of a server password in a connect text is kept encrypted in the file and given
// back whole to the program.
TEST_F(Senha, TodaFormaDeSenhaDoServidorFicaCifrada) {
    const std::string formas[] = {
        "ODBC;SERVER=srv;UID=sa;PASSWORD=SegredoUm;DATABASE=talvo",
        "ODBC;SERVER=srv;UID=sa; PWD =SegredoDois;DATABASE=talvo",
        "ODBC;SERVER=srv;UID=sa;PWD={abc;SegredoTres};DATABASE=talvo",
        "ODBC;SERVER=srv;pwd={Segredo}}Quatro};DATABASE=talvo",
    };
    const std::string caminho = pasta / "Talvo.mdb";
    {
        auto db = criar("Talvo.mdb", ";pwd=Antiga123");
        for (size_t i = 0; i < std::size(formas); ++i) {
            db->TableDefs().Append(
                db->CreateTableDef("V" + std::to_string(i), 0x20000, "TABELA_CONFIG", formas[i]));
        }
    }
    const std::string bytes = conteudo(caminho);
    for (const char* segredo : {"SegredoUm", "SegredoDois", "SegredoTres", "Quatro"})
        EXPECT_EQ(bytes.find(segredo), std::string::npos) << segredo;
    auto db = motor.OpenDatabase(caminho, false, false, ";pwd=Antiga123");
    for (size_t i = 0; i < std::size(formas); ++i) {
        EXPECT_EQ(odbc::SenhaDaConexao(db->TableDefs()("V" + std::to_string(i)).Connect()),
                  odbc::SenhaDaConexao(formas[i]))
            << formas[i];
    }
}

// A remembered success belongs to its stored hash and its password, never to either alone.
TEST(VerificacaoDeSenha, UmSucessoLembradoValeSoParaOMesmoHashEAMesmaSenha) {
    const std::string hashA = detalhe::hashSenha("Alfa1234");
    const std::string hashAOutroSal = detalhe::hashSenha("Alfa1234");
    const std::string hashB = detalhe::hashSenha("Beta5678");
    struct Caso {
        const std::string* hash;
        const char* senha;
        bool confere;
    };
    const Caso casos[] = {
        {&hashA, "Alfa1234", true},
        {&hashA, "Alfa1234", true},
        {&hashA, "alfa1234", false},
        {&hashA, "Beta5678", false},
        {&hashB, "Alfa1234", false},
        {&hashB, "Beta5678", true},
        {&hashAOutroSal, "Alfa1234", true},
        {&hashAOutroSal, "Beta5678", false},
        {&hashA, "", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(detalhe::senhaConfere(*c.hash, c.senha), c.confere)
            << c.senha << " against " << *c.hash;
}

struct CasoCriacao {
    const char* nome;
    void (*preparar)(const PastaTemporaria& pasta);
    const char* arquivo;  // inside the test's folder
    int32_t numero;
};

void PrintTo(const CasoCriacao& caso, std::ostream* saida) {
    *saida << caso.nome << " (arquivo \"" << caso.arquivo << "\", erro " << caso.numero << ")";
}

const CasoCriacao casosCriacao[] = {
    {"ArquivoExistente", [](const PastaTemporaria& p) { escrever(p / "Talvo.mdb", "x"); },
     "Talvo.mdb", 3204},
    {"PastaComONome",
     [](const PastaTemporaria& p) { std::filesystem::create_directory(p / "Talvo.mdb"); },
     "Talvo.mdb", 3204},
    {"PastaAusente", [](const PastaTemporaria&) {}, "nada/Talvo.mdb", 3043},
    {"ArquivoNoLugarDaPasta", [](const PastaTemporaria& p) { escrever(p / "nada", "x"); },
     "nada/Talvo.mdb", 3043},
};

class Criacao : public TesteMotor, public ::testing::WithParamInterface<CasoCriacao> {};

TEST_P(Criacao, FalhaComSeuNumeroSemDeixarArquivos) {
    const CasoCriacao& caso = GetParam();
    caso.preparar(pasta);
    EXPECT_EQ(numeroDoErro([&] { criar(caso.arquivo); }), caso.numero);
    EXPECT_EQ(motor.Errors()(0).Number(), caso.numero);
    EXPECT_FALSE(existe(pasta / "Talvo.ldb"));
    EXPECT_FALSE(existe(pasta / "nada/Talvo.ldb"));
}

INSTANTIATE_TEST_SUITE_P(Casos, Criacao, ::testing::ValuesIn(casosCriacao),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace motor::teste
