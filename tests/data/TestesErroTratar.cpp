// Erro_Tratar's decisions on both kinds, the busy box, the silent answers, the final box and
// the end of the program; Erro_Carregar and Func_Get_Error_DAO over the engine's error list.
#include <gtest/gtest.h>

#include "data/BaseTeste.h"
#include "data/connection/MensagemErro.h"
#include "data/connection/RegistroErros.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testes_dados {
namespace {

using ui::Botoes;
using ui::Icone;
using ui::Resposta;

const std::string kMov = "A movimentação não foi efetuada. Você deve refazer a operação.";
const std::string kOcupado =
    "A movimentação não pode ser efetuada pois a base de dados está ocupada!\r\n\r\n";

// The engine's error list as a failed server call leaves it.
void definirListaMotor(motor::DBEngine& m, std::vector<motor::Error> itens) {
    const_cast<motor::Errors&>(m.Errors()).Definir(std::move(itens));
}

class ErroTratar : public BaseTeste {
  protected:
    // The log of reported errors as it stands ("" when there is none).
    std::string registro() {
        std::ifstream in(dados::CaminhoRegistroErros(sistema));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    int16_t tratar(int32_t tipo, int32_t numero, bool mostrar, bool linkDuplicado = false,
                   bool movimentacao = true) {
        camada().TipoBancoDados = tipo;
        camada().ErroNumero = numero;
        camada().ErroDescricao = "Descrição.";
        return camada().Erro_Tratar(mostrar, "Camada_BaseDados.CONSULTA_Carregar", "", false,
                                    linkDuplicado, movimentacao, " SQL = SELECT 1");
    }
};

enum class Caixa { Nenhuma, Simples, Ocupado };

struct CasoDecisao {
    const char* nome;
    int32_t tipo;
    int32_t numero;
    bool mostrar;
    bool linkDuplicado;
    int16_t resultado;
    Caixa caixa;
};

void PrintTo(const CasoDecisao& caso, std::ostream* saida) {
    *saida << caso.nome << " (tipo " << caso.tipo << ", erro " << caso.numero
           << (caso.mostrar ? ", mostra" : ", não mostra")
           << (caso.linkDuplicado ? ", link duplicado" : "") << " -> " << caso.resultado << ")";
}

class DecisaoErro : public ErroTratar, public testing::WithParamInterface<CasoDecisao> {};

TEST_P(DecisaoErro, ResultadoECaixa) {
    const CasoDecisao& c = GetParam();
    EXPECT_EQ(tratar(c.tipo, c.numero, c.mostrar, c.linkDuplicado), c.resultado);
    const std::string mensagem = camada().ErroDescricao;
    switch (c.caixa) {
        case Caixa::Nenhuma:
            EXPECT_TRUE(caixa.mostradas().empty());
            break;
        case Caixa::Simples:
            ASSERT_EQ(caixa.mostradas().size(), 1u);
            EXPECT_EQ(caixa.mostradas()[0],
                      (ui::Mensagem{mensagem, Icone::Erro, Botoes::OK, 1, ""}));
            break;
        case Caixa::Ocupado:
            ASSERT_EQ(caixa.mostradas().size(), 1u);
            EXPECT_EQ(caixa.mostradas()[0], (ui::Mensagem{kOcupado + mensagem, Icone::Aviso,
                                                          Botoes::RepetirCancelar, 1, ""}));
            break;
    }
    EXPECT_EQ(sistema.vezesEncerrar(), 0);
    EXPECT_EQ(mensagem.find("SQL ="), std::string::npos);
    // Only what is shown is logged.
    if (c.caixa == Caixa::Nenhuma) {
        EXPECT_EQ(registro(), "");
    } else {
        EXPECT_EQ(registro().rfind("18/12/2026 10:00:00 erro " + std::to_string(c.numero) +
                                       "\n    Ocorreu o erro " + std::to_string(c.numero),
                                   0),
                  0u)
            << registro();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DecisaoErro,
    testing::Values(
        CasoDecisao{"AccessComum", 0, 3024, true, false, 2, Caixa::Simples},
        CasoDecisao{"AccessSemMostrar", 0, 3024, false, false, 2, Caixa::Nenhuma},
        CasoDecisao{"AccessOcupado", 0, 3260, false, false, 4, Caixa::Ocupado},
        CasoDecisao{"AccessOcupado3008", 0, 3008, true, false, 4, Caixa::Ocupado},
        CasoDecisao{"SqlServerOcupado", 1, 3218, false, false, 4, Caixa::Ocupado},
        CasoDecisao{"AccessDuplicadoEsperado", 0, 3022, true, true, 4, Caixa::Nenhuma},
        CasoDecisao{"AccessDuplicado", 0, 3022, true, false, 2, Caixa::Simples},
        CasoDecisao{"SqlServerDuplicadoEsperado", 1, 3022, true, true, 4, Caixa::Nenhuma},
        CasoDecisao{"SqlServer2601Esperado", 1, 2601, true, true, 4, Caixa::Nenhuma},
        CasoDecisao{"Access2601EComum", 0, 2601, true, true, 2, Caixa::Simples},
        CasoDecisao{"SqlServerDeadlock", 1, 1205, true, false, 4, Caixa::Nenhuma},
        CasoDecisao{"AccessDeadlockEComum", 0, 1205, true, false, 2, Caixa::Simples},
        CasoDecisao{"Access10054EComum", 0, 10054, true, false, 2, Caixa::Simples},
        CasoDecisao{"Access3151EComum", 0, 3151, true, false, 2, Caixa::Simples},
        CasoDecisao{"SqlServerDeadlockSemMostrar", 1, 1205, false, false, 4, Caixa::Nenhuma},
        CasoDecisao{"SqlServerComum", 1, 2627, true, false, 2, Caixa::Simples},
        CasoDecisao{"OutroTipo", 2, 3260, true, false, 0, Caixa::Nenhuma}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(ErroTratar, AccessQuatroLinhas) {
    EXPECT_EQ(tratar(0, 3024, true), 2);
    EXPECT_EQ(camada().ErroDescricao,
              "Ocorreu o erro 3024 na base de dados (Access). Descrição.\r\n\r\n" + kMov +
                  "\r\n(Camada_BaseDados.CONSULTA_Carregar)");
}

TEST_F(ErroTratar, AtualizacaoMudaAPrimeiraLinha) {
    camada().ErroNumero = 3024;
    camada().ErroDescricao = "D.";
    camada().Erro_Tratar(false, "R", "", true);
    EXPECT_EQ(camada().ErroDescricao.rfind("Ocorreu o erro 3024 na ATUALIZAÇÃO da base de dados "
                                           "(Access). D.",
                                           0),
              0u);
}

TEST_F(ErroTratar, OcupadoDevolveARespostaDoUsuario) {
    caixa.responder(Resposta::Cancelar);
    EXPECT_EQ(tratar(1, 3260, false), 2);
    caixa.responder(Resposta::Repetir);
    EXPECT_EQ(tratar(0, 3260, false), 4);
}

TEST_F(ErroTratar, ConexaoPerdidaNoSqlServerEncerraOPrograma) {
    for (int32_t numero : {10054, 3151}) {
        caixa.limpar();
        EXPECT_THROW(tratar(1, numero, false), os::ProgramaEncerrado);
        ASSERT_EQ(caixa.mostradas().size(), 1u);
        const ui::Mensagem& m = caixa.mostradas()[0];
        EXPECT_EQ(m.texto, "Ocorreu o erro " + std::to_string(numero) +
                               " na base de dados (SQL Server). Descrição.\r\n"
                               "Não foi possível se conectar ao SQL Server.\r\n"
                               "(Camada_BaseDados.CONSULTA_Carregar)\r\n\r\n"
                               "O programa será encerrado!");
        EXPECT_EQ(m.icone, Icone::Erro);
        EXPECT_EQ(m.botoes, Botoes::OK);
        EXPECT_EQ(m.titulo, "A T E N Ç Ã O");
    }
    EXPECT_EQ(sistema.vezesEncerrar(), 2);
}

TEST_F(ErroTratar, CarregarToma3146DaListaNoSqlServer) {
    definirListaMotor(motor, {motor::Error(2627, "Violação de PRIMARY KEY."),
                              motor::Error(3146, "Falha na chamada ODBC.")});
    const base::Erro pendente(3146, "Falha na chamada ODBC.");
    camada().TipoBancoDados = 1;
    camada().EDITAR_CampoValor("A", base::Valor("1"), 1);
    camada().Erro_Carregar(pendente);
    EXPECT_EQ(camada().ErroNumero, 2627);
    EXPECT_EQ(camada().ErroDescricao, "Violação de PRIMARY KEY.");
    EXPECT_TRUE(camada().EditarCampoValor.empty());

    camada().TipoBancoDados = 0;
    camada().Erro_Carregar(pendente);
    EXPECT_EQ(camada().ErroNumero, 3146);
    camada().Erro_Limpar();
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_EQ(camada().ErroDescricao, "");
}

TEST_F(ErroTratar, FuncGetErrorDaoListaTudoNoSqlServer) {
    definirListaMotor(motor, {motor::Error(2627, "Violação de PRIMARY KEY."),
                              motor::Error(3621, "O comando foi encerrado.")});
    camada().TipoBancoDados = 1;
    EXPECT_EQ(camada().Func_Get_Error_DAO(),
              "(2627-Violação de PRIMARY KEY.)(3621-O comando foi encerrado.)\r\n");
    camada().TipoBancoDados = 0;
    EXPECT_EQ(camada().Func_Get_Error_DAO(), "");
    definirListaMotor(motor, {});
    camada().TipoBancoDados = 1;
    EXPECT_EQ(camada().Func_Get_Error_DAO(), "");
}

TEST_F(ErroTratar, RegistroGuardaCadaErroMostradoComAListaESemSenha) {
    definirListaMotor(motor,
                      {motor::Error(3151, "[FreeTDS][SQL Server]Login failed for user 'sa'."),
                       motor::Error(3151, "ODBC;DSN=x;PWD=segredo;UID=sa")});
    EXPECT_THROW(tratar(1, 3151, true), os::ProgramaEncerrado);
    sistema.definirAgora(base::DataSerial{46374.5});
    EXPECT_EQ(tratar(0, 3024, true), 2);
    EXPECT_EQ(registro(),
              "18/12/2026 10:00:00 erro 3151\n"
              "    Ocorreu o erro 3151 na base de dados (SQL Server). Descrição.\n"
              "    Não foi possível se conectar ao SQL Server.\n"
              "    (Camada_BaseDados.CONSULTA_Carregar)\n"
              "    (3151-[FreeTDS][SQL Server]Login failed for user 'sa'.)\n"
              "    (3151-ODBC;DSN=x;PWD=***;UID=sa)\n"
              "18/12/2026 12:00:00 erro 3024\n"
              "    Ocorreu o erro 3024 na base de dados (Access). Descrição.\n"
              "    \n"
              "    " +
                  kMov +
                  "\n"
                  "    (Camada_BaseDados.CONSULTA_Carregar)\n"
                  "    (3151-[FreeTDS][SQL Server]Login failed for user 'sa'.)\n"
                  "    (3151-ODBC;DSN=x;PWD=***;UID=sa)\n");
    EXPECT_EQ(dados::CaminhoRegistroErros(sistema),
              perfil() + "/.local/state/alterar-cclasstrib/erros.log");
    // Nothing but the private copy makes the profile's Temp folder.
    EXPECT_FALSE(std::filesystem::exists(perfil() + "/Temp"));
}

// The log lies where the desktop keeps a program's state: XDG_STATE_HOME when it is an absolute
// path, else the profile's .local/state.
TEST_F(ErroTratar, RegistroNaPastaDeEstado) {
    const struct {
        std::optional<std::string> xdg;
        std::string pasta;
    } casos[] = {{std::nullopt, perfil() + "/.local/state/alterar-cclasstrib"},
                 {"", perfil() + "/.local/state/alterar-cclasstrib"},
                 {"relativa/estado", perfil() + "/.local/state/alterar-cclasstrib"},
                 {perfil() + "/estado/", perfil() + "/estado/alterar-cclasstrib"}};
    for (const auto& caso : casos) {
        sistema.definirVariavelAmbiente("XDG_STATE_HOME", caso.xdg);
        EXPECT_EQ(dados::CaminhoRegistroErros(sistema), caso.pasta + "/erros.log")
            << caso.xdg.value_or("<unset>");
    }
    dados::RegistrarErro(sistema, motor.Errors(), 3024, "Arquivo não encontrado.");
    EXPECT_EQ(std::filesystem::status(perfil() + "/estado/alterar-cclasstrib").permissions(),
              std::filesystem::perms::owner_all);
    EXPECT_NE(registro().find("erro 3024\n    Arquivo não encontrado.\n"), std::string::npos);
}

// A log that an entry would take past its bound moves to erros.log.1, the older ones on; the
// oldest is dropped, so the files stay few and bounded and the newest entry is in erros.log.
TEST_F(ErroTratar, RegistroRodaEmPoucosArquivosLimitados) {
    namespace fs = std::filesystem;
    const std::string texto(4000, 'x');
    const int entradas = 4 * static_cast<int>(dados::TamanhoMaximoRegistro / texto.size());
    for (int i = 0; i < entradas; ++i) dados::RegistrarErro(sistema, motor.Errors(), i, texto);
    const std::string log = dados::CaminhoRegistroErros(sistema);
    std::vector<std::string> arquivos;
    for (const auto& e : fs::directory_iterator(fs::path(log).parent_path())) {
        arquivos.push_back(e.path().filename().string());
        EXPECT_LE(fs::file_size(e.path()), dados::TamanhoMaximoRegistro) << e.path();
    }
    std::sort(arquivos.begin(), arquivos.end());
    EXPECT_EQ(arquivos,
              (std::vector<std::string>{"erros.log", "erros.log.1", "erros.log.2", "erros.log.3"}));
    EXPECT_NE(registro().find(" erro " + std::to_string(entradas - 1) + "\n"), std::string::npos);
    std::ifstream antigo(log + ".1");
    std::stringstream s;
    s << antigo.rdbuf();
    EXPECT_EQ(s.str().find(" erro " + std::to_string(entradas - 1) + "\n"), std::string::npos);
    EXPECT_GT(fs::file_size(log + ".1") + fs::file_size(log), dados::TamanhoMaximoRegistro);
}

}  // namespace
}  // namespace testes_dados
