// BASE_Definir on real files: the kind, the configuration values, and each failure's message
// with the number of the failed step.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "NomeCaso.h"
#include "data/BaseTeste.h"

namespace testes_dados {
namespace {

std::string lerArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void escreverArquivo(const std::string& caminho, const std::string& conteudo) {
    std::ofstream(caminho, std::ios::binary) << conteudo;
}

class BaseDefinir : public BaseTeste {
  protected:
    void definir(std::string caminho, bool rotinaTrata = false) {
        camada().BASE_Definir(caminho, kSenha, rotinaTrata, false, false, false, false, false);
    }
    std::string shared() const { return pasta() + "/loja/Talvo.mdb"; }
};

TEST_F(BaseDefinir, SemTabelaConfigEAccessComPadroes) {
    criarBanco(shared(), Config::Ausente);
    camada().SQL_Servidor = "anterior";
    camada().vBancoOriginal_Conexao = "ODBC;anterior";
    definir(shared());
    EXPECT_TRUE(camada().BancoDados);
    EXPECT_EQ(camada().TipoBancoDados, 0);
    EXPECT_EQ(camada().BancoDados_Local, shared());
    EXPECT_EQ(camada().BancoDados_Senha, kSenha);
    EXPECT_EQ(camada().SQL_Servidor, "anterior");
    EXPECT_EQ(camada().vBancoOriginal_Conexao, "ODBC;anterior");
    EXPECT_EQ(camada().MinhaUN, 1);
    EXPECT_EQ(camada().VersaoBase, "");
    EXPECT_EQ(camada().VersaoCompletaBase, "");
    EXPECT_EQ(camada().MinhaMaquina, "99");
    EXPECT_TRUE(caixa.mostradas().empty());
}

TEST_F(BaseDefinir, TabelaConfigLocalEAccess) {
    criarBanco(shared(), Config::Local, "'11.2.0.2'", "3");
    camada().TipoBancoDados = 1;
    camada().vBancoOriginal_Conexao = "ODBC;anterior";
    definir(shared());
    EXPECT_EQ(camada().TipoBancoDados, 0);
    EXPECT_EQ(camada().vBancoOriginal_Conexao, "");
    EXPECT_EQ(camada().MinhaUN, 3);
    EXPECT_EQ(camada().VersaoBase, "11");
    EXPECT_EQ(camada().VersaoCompletaBase, "11.2.0.2");
}

struct CasoVersao {
    const char* versao;
    const char* minhaUn;
    const char* base;
    const char* completa;
    int16_t un;
};

void PrintTo(const CasoVersao& caso, std::ostream* saida) {
    *saida << "VERSAO " << (*caso.versao ? caso.versao : "(sem linha)") << ", MINHA_UN "
           << (*caso.minhaUn ? caso.minhaUn : "(sem linha)") << " -> VersaoBase \"" << caso.base
           << "\", VersaoCompletaBase \"" << caso.completa << "\", MinhaUN " << caso.un;
}

class VersaoConfig : public BaseDefinir, public testing::WithParamInterface<CasoVersao> {};

TEST_P(VersaoConfig, ValoresCarregados) {
    const CasoVersao& c = GetParam();
    criarBanco(shared(), Config::Local, c.versao, c.minhaUn);
    definir(shared());
    EXPECT_EQ(camada().VersaoBase, c.base);
    EXPECT_EQ(camada().VersaoCompletaBase, c.completa);
    EXPECT_EQ(camada().MinhaUN, c.un);
}

INSTANTIATE_TEST_SUITE_P(
    Valores, VersaoConfig,
    testing::Values(CasoVersao{"'9.50'", "2", "9", "9.50", 2},
                    CasoVersao{"'11.2.0.2'", "5", "11", "11.2.0.2", 5},
                    CasoVersao{"'7'", "1", "7", "7", 1}, CasoVersao{"'10.5'", "1", "10", "10.5", 1},
                    CasoVersao{"'6.0'", "1", "6", "6.0", 1}, CasoVersao{"NULL", "4", "", "", 4},
                    CasoVersao{"'11.0'", "NULL", "11", "11.0", 1},
                    CasoVersao{"NULL", "NULL", "", "", 1}, CasoVersao{"", "", "", "", 1}),
    [](const auto& info) {
        return teste::nomeCaso(
            std::string("versao_") + info.param.versao + "_un_" + info.param.minhaUn, info.index);
    });

TEST_F(BaseDefinir, TabelaConfigSemUmDosCamposNaoLeLinha) {
    for (const char* coluna : {"VERSAO", "MINHA_UN"}) {
        const std::string arquivo = pasta() + "/loja/sem_" + coluna + ".mdb";
        criarBanco(arquivo, Config::Ausente);
        {
            motor::DBEngine outro;
            auto db = outro.OpenDatabase(arquivo, false, false, kSenha);
            db->Execute(std::string("CREATE TABLE TABELA_CONFIG (") + coluna + " TEXT(20))");
            db->Execute(std::string("INSERT INTO TABELA_CONFIG (") + coluna + ") VALUES ('11')");
            db->Close();
        }
        definir(arquivo);
        EXPECT_EQ(camada().MinhaUN, 1) << coluna;
        EXPECT_EQ(camada().VersaoBase, "") << coluna;
        EXPECT_EQ(camada().VersaoCompletaBase, "") << coluna;
    }
}

TEST_F(BaseDefinir, VinculadaSemCopiaEhSqlServerComCamposDaConexao) {
    criarBanco(shared(), Config::Vinculada);
    std::string local = shared();
    camada().BASE_Definir(local, kSenha, false, false, false, false, false, false);
    EXPECT_EQ(camada().TipoBancoDados, 1);
    EXPECT_EQ(camada().BancoDados_Local, shared());
    EXPECT_EQ(camada().vBancoOriginal_Conexao, kConexaoServidor);
    EXPECT_EQ(camada().SQL_Servidor, "srv01");
    EXPECT_EQ(camada().SQL_User, "talvo");
    EXPECT_EQ(camada().SQL_Base, "LOJA");
    EXPECT_EQ(camada().SQL_Password, "s3nh@");
    EXPECT_EQ(camada().MinhaMaquina, "99");
    EXPECT_FALSE(std::filesystem::exists(perfil() + "/Temp"));
}

TEST_F(BaseDefinir, ComDadosDoOriginalOsCamposSqlVemDaConexaoGuardada) {
    criarBanco(shared(), Config::Vinculada);
    camada().vBancoOriginal_Conexao = "ODBC;SERVER=guardado;UID=u1;DATABASE=B1;PWD=p1";
    std::string local = shared();
    bool copiar = false;
    bool tenho = true;
    camada().BASE_Definir(local, kSenha, false, copiar, tenho, false, false, false);
    EXPECT_EQ(camada().TipoBancoDados, 1);
    EXPECT_EQ(camada().vBancoOriginal_Conexao, "ODBC;SERVER=guardado;UID=u1;DATABASE=B1;PWD=p1");
    EXPECT_EQ(camada().SQL_Servidor, "guardado");
    EXPECT_EQ(camada().SQL_User, "u1");
    EXPECT_EQ(camada().SQL_Base, "B1");
    EXPECT_EQ(camada().SQL_Password, "p1");
    EXPECT_EQ(local, shared());
    EXPECT_FALSE(copiar);
    EXPECT_TRUE(tenho);
}

TEST_F(BaseDefinir, AberturaDeAccessNaoMudaOArquivo) {
    criarBanco(shared(), Config::Local);
    const std::string antes = lerArquivo(shared());
    definir(shared());
    camada().BancoDados->Close();
    camada().BancoDados.reset();
    EXPECT_EQ(lerArquivo(shared()), antes);
}

TEST_F(BaseDefinir, ReabreEFechaOAnterior) {
    criarBanco(shared(), Config::Local);
    const std::string outro = criarBanco(pasta() + "/loja/Outro.mdb", Config::Ausente);
    definir(shared());
    ASSERT_EQ(camada().VersaoBase, "11");
    definir(outro);
    EXPECT_EQ(camada().BancoDados_Local, outro);
    EXPECT_EQ(camada().MinhaUN, 1);
    EXPECT_EQ(camada().VersaoBase, "");
    EXPECT_EQ(camada().VersaoCompletaBase, "");
    EXPECT_FALSE(std::filesystem::exists(pasta() + "/loja/Talvo.ldb"));
    camada().BASE_Refresh();
    EXPECT_EQ(camada().BancoDados_Local, outro);
    EXPECT_TRUE(camada().BancoDados);
}

TEST_F(BaseDefinir, ComTratamentoDoChamadorOErroPassaSemCaixa) {
    camada().ErroNumero = 5;
    camada().ErroDescricao = "anterior";
    try {
        definir(pasta() + "/loja/NaoExiste.mdb", true);
        FAIL() << "a abertura devia falhar";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3024);
    }
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_EQ(sistema.vezesEncerrar(), 0);
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_EQ(camada().ErroDescricao, "");
    EXPECT_FALSE(camada().BancoDados);
}

// ---- failures reported by the handler ---------------------------------------------------

class FalhaAbertura;

struct CasoFalha {
    const char* nome;
    std::function<std::string(FalhaAbertura&)> preparar;  // returns the path to open
    int32_t numero;
    std::string texto;
    int linha;
};

void PrintTo(const CasoFalha& caso, std::ostream* saida) {
    *saida << caso.nome << " (erro " << caso.numero << " \"" << caso.texto << "\", linha "
           << caso.linha << ")";
}

class FalhaAbertura : public BaseDefinir, public testing::WithParamInterface<CasoFalha> {
  public:
    using BaseDefinir::criarBanco;
    using BaseDefinir::pasta;
    using BaseDefinir::shared;
    std::unique_ptr<motor::Database> segurar;  // another holder of the file
    motor::DBEngine outroProcesso;
};

TEST_P(FalhaAbertura, MensagemComLinhaEFimDoPrograma) {
    const CasoFalha& c = GetParam();
    const std::string caminho = c.preparar(*this);
    std::error_code semArquivo;
    const bool arquivo = std::filesystem::is_regular_file(caminho, semArquivo);
    const std::string antes = arquivo ? lerArquivo(caminho) : std::string();
    EXPECT_THROW(definir(caminho), os::ProgramaEncerrado);
    if (arquivo) {
        camada().BancoDados.reset();
        segurar.reset();
        EXPECT_EQ(lerArquivo(caminho), antes) << "a abertura que falha não muda o arquivo";
    }
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const ui::Mensagem& m = caixa.mostradas()[0];
    EXPECT_EQ(m.icone, ui::Icone::Erro);
    EXPECT_EQ(m.botoes, ui::Botoes::OK);
    EXPECT_EQ(m.titulo, "");
    EXPECT_EQ(camada().ErroNumero, c.numero);
    const std::string proprio = c.texto + " Erro na linha: " + std::to_string(c.linha);
    if (c.numero == 3031) {
        EXPECT_EQ(m.texto, proprio);
    } else {
        const std::string descricao = motor.Errors().Count() > 0 && c.linha == 310
                                          ? motor.Errors()(0).Description()
                                          : std::string();
        const std::string inicio =
            "Ocorreu o erro " + std::to_string(c.numero) + " na base de dados (Access). ";
        EXPECT_EQ(m.texto.rfind(inicio, 0), 0u) << m.texto;
        const std::string fim = "\r\n\r\n" + proprio + "\r\n(Base de dados = " + caminho +
                                ")\r\n\r\n(Camada_BaseDados.BASE_Definir)";
        ASSERT_GE(m.texto.size(), fim.size());
        EXPECT_EQ(m.texto.substr(m.texto.size() - fim.size()), fim) << m.texto;
        if (!descricao.empty()) {
            EXPECT_EQ(m.texto, inicio + descricao + fim);
        }
        EXPECT_EQ(camada().ErroDescricao, m.texto);
    }
}

const char* kNaoEncontrou =
    "O programa não encontrou a base de dados. Para instalá-la use o CD original do Talvo.";
const char* kReparar = "A Base de dados precisa ser reparada.";

INSTANTIATE_TEST_SUITE_P(
    Casos, FalhaAbertura,
    testing::Values(
        CasoFalha{"ArquivoAusente", [](FalhaAbertura& t) { return t.pasta() + "/loja/Talvo.mdb"; },
                  3024, kNaoEncontrou, 310},
        CasoFalha{"PastaNoLugarDoArquivo",
                  [](FalhaAbertura& t) {
                      std::filesystem::create_directories(t.shared());
                      return t.shared();
                  },
                  3024, kNaoEncontrou, 310},
        CasoFalha{
            "ErroDeAcesso",
            [](FalhaAbertura& t) { return t.pasta() + "/loja/" + std::string(300, 'a') + ".mdb"; },
            3043,
            "Ocorreu um erro no acesso a base de dados. Reinicialize o seu computador para "
            "solucionar este problema.",
            310},
        CasoFalha{"SenhaErrada",
                  [](FalhaAbertura& t) {
                      return t.criarBanco(t.pasta() + "/loja/Talvo.mdb", Config::Local, "'11.0'",
                                          "1", ";pwd=OutraSenha");
                  },
                  3031, "A base de dados do Talvo não se encontra na versão 9!", 310},
        CasoFalha{"ArquivoDeTexto",
                  [](FalhaAbertura& t) {
                      const std::string c = t.pasta() + "/loja/Talvo.mdb";
                      escreverArquivo(c, "isto não é uma base de dados\n");
                      return c;
                  },
                  3343, kReparar, 310},
        CasoFalha{"ArquivoDanificado",
                  [](FalhaAbertura& t) {
                      const std::string c = t.criarBanco(t.pasta() + "/loja/Talvo.mdb");
                      std::string bytes = lerArquivo(c);
                      for (size_t i = 100; i < bytes.size(); i += 7) bytes[i] = '\x5A';
                      escreverArquivo(c, bytes);
                      return c;
                  },
                  3049, kReparar, 310},
        CasoFalha{"NumeroDesconhecido",
                  [](FalhaAbertura& t) {
                      const std::string c = t.criarBanco(t.pasta() + "/loja/Talvo.mdb");
                      t.segurar = t.outroProcesso.OpenDatabase(c, true, false, kSenha);
                      return c;
                  },
                  3356,
                  "Ocorreu o erro 3356. Entre em contato com seu fornecedor, informe o número do "
                  "erro para solucionar este problema.",
                  310},
        CasoFalha{"ConfigIlegivelNaLinha860",
                  [](FalhaAbertura& t) {
                      const std::string c = t.pasta() + "/loja/Talvo.mdb";
                      t.criarBanco(c, Config::Ausente);
                      motor::DBEngine outro;
                      auto db = outro.OpenDatabase(c, false, false, kSenha);
                      db->Execute("CREATE TABLE TABELA_CONFIG (VERSAO TEXT(20), MINHA_UN TEXT(9))");
                      db->Execute("INSERT INTO TABELA_CONFIG VALUES ('11.0', 'UM')");
                      db->Close();
                      return c;
                  },
                  13,
                  "Ocorreu o erro 13. Entre em contato com seu fornecedor, informe o número do "
                  "erro para solucionar este problema.",
                  860}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace testes_dados
