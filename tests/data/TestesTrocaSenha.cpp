// Password migration with the current and the two older passwords, and the converter hand-off.
#include <gtest/gtest.h>

#include <fstream>

#include "data/BaseTeste.h"
#include "data/CamadaDados.h"

namespace testes_dados {
namespace {

constexpr const char* kAntiga1 = "Antiga111";
constexpr const char* kAntiga2 = "Antiga222";

class TrocaSenha : public BaseTeste {
  protected:
    TrocaSenha() {
        sistema.definirVariavelAmbiente("TALVO_SENHA_ANTERIOR_1", kAntiga1);
        sistema.definirVariavelAmbiente("TALVO_SENHA_ANTERIOR_2", kAntiga2);
        std::filesystem::create_directories(pasta() + "/sistema/Dlls");
    }
    std::string arquivo() const { return pasta() + "/loja/Talvo.mdb"; }
    std::string conversor() const { return pasta() + "/sistema/Dlls/AtualizaDB6x7.DLL"; }
    void instalarConversor() { std::ofstream(conversor()) << "conversor de teste"; }

    void abrirTrocando() {
        std::string local = arquivo();
        camada().BASE_Definir(local, kSenha, false, true, false, true, false, false);
    }
    // True when the file opens with this password.
    bool abreCom(const std::string& senha) {
        try {
            motor::DBEngine outro;
            outro.OpenDatabase(arquivo(), false, false, senha)->Close();
            return true;
        } catch (const base::Erro&) {
            return false;
        }
    }
};

TEST_F(TrocaSenha, SenhaAtualNaoMudaNada) {
    criarBanco(arquivo(), Config::Local, "'5.0'");
    abrirTrocando();
    EXPECT_TRUE(camada().BancoDados);
    EXPECT_TRUE(sistema.programasIniciados().empty());
    EXPECT_TRUE(caixa.mostradas().empty());
}

struct CasoMigracao {
    const char* nome;
    const char* senhaDoArquivo;
    Config config;
    const char* versao;
};

// The password stays out of the output: the case's name says which old one the file has.
void PrintTo(const CasoMigracao& caso, std::ostream* saida) {
    *saida << caso.nome << " (VERSAO " << (*caso.versao ? caso.versao : "(sem linha)") << ")";
}

class Migracao : public TrocaSenha, public testing::WithParamInterface<CasoMigracao> {};

TEST_P(Migracao, ArquivoRecebeASenhaAtualEAbre) {
    const CasoMigracao& c = GetParam();
    criarBanco(arquivo(), c.config, c.versao, "1", std::string(";pwd=") + c.senhaDoArquivo);
    abrirTrocando();
    EXPECT_TRUE(camada().BancoDados);
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_TRUE(sistema.programasIniciados().empty());
    camada().BancoDados->Close();
    EXPECT_TRUE(abreCom(kSenha));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Migracao,
    testing::Values(CasoMigracao{"SegundaAntiga8", kAntiga2, Config::Local, "'8.0'"},
                    CasoMigracao{"PrimeiraAntiga10", kAntiga1, Config::Local, "'10.1'"},
                    CasoMigracao{"SegundaAntiga11", kAntiga2, Config::Local, "'11.2'"},
                    CasoMigracao{"PrimeiraAntiga7", kAntiga1, Config::Local, "'7'"},
                    CasoMigracao{"SemTabelaConfig", kAntiga1, Config::Ausente, ""}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(TrocaSenha, VersaoAntigaIniciaOConversorEEncerra) {
    criarBanco(arquivo(), Config::Local, "'6.5'", "1", std::string(";pwd=") + kAntiga1);
    instalarConversor();
    EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
    EXPECT_EQ(sistema.estadoEncerrar(), 0) << "the hand-off to the converter is no failure";
    ASSERT_EQ(sistema.programasIniciados().size(), 1u);
    EXPECT_EQ(sistema.programasIniciados()[0],
              (std::vector<std::string>{conversor(), pasta() + "/sistema/"}));
    EXPECT_TRUE(caixa.mostradas().empty());
    EXPECT_TRUE(abreCom(std::string(";pwd=") + kAntiga1));
}

TEST_F(TrocaSenha, SemConversorMostraEEncerra) {
    criarBanco(arquivo(), Config::Local, "'6.5'", "1", std::string(";pwd=") + kAntiga2);
    EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
    EXPECT_TRUE(sistema.programasIniciados().empty());
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0],
              (ui::Mensagem{"Não foi encontrada a DLL de conversão do banco de dados.",
                            ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
}

TEST_F(TrocaSenha, NenhumaSenhaServeMostraVersao9) {
    criarBanco(arquivo(), Config::Local, "'11.0'", "1", ";pwd=Desconhecida");
    EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0],
              (ui::Mensagem{"A base de dados do Talvo não se encontra na versão 9!",
                            ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
    EXPECT_EQ(sistema.vezesEncerrar(), 1);
    EXPECT_EQ(sistema.estadoEncerrar(), 1);
}

TEST_F(TrocaSenha, ConfigSemLinhaNadaMudaEFalhaNaLinha310) {
    criarBanco(arquivo(), Config::Local, "", "", std::string(";pwd=") + kAntiga1);
    EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto,
              "A base de dados do Talvo não se encontra na versão 9! Erro na linha: 310");
    EXPECT_TRUE(abreCom(std::string(";pwd=") + kAntiga1));
}

TEST_F(TrocaSenha, VersaoNulaOuNaoNumericaEFalhaDaLinha110) {
    for (const auto& [versao, numero] : {std::pair{"NULL", base::erros::UsoInvalidoDeNulo},
                                         std::pair{"'X.1'", base::erros::TiposIncompativeis}}) {
        std::filesystem::remove(arquivo());
        caixa.limpar();
        criarBanco(arquivo(), Config::Local, versao, "1", std::string(";pwd=") + kAntiga1);
        EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
        EXPECT_EQ(camada().ErroNumero, numero) << versao;
        ASSERT_EQ(caixa.mostradas().size(), 1u);
        EXPECT_NE(caixa.mostradas()[0].texto.find(
                      "Ocorreu o erro " + std::to_string(numero) +
                      ". Entre em contato com seu fornecedor, informe o número do erro para "
                      "solucionar este problema. Erro na linha: 110\r\n(Base de dados = " +
                      arquivo() + ")"),
                  std::string::npos)
            << caixa.mostradas()[0].texto;
        EXPECT_TRUE(abreCom(std::string(";pwd=") + kAntiga1)) << versao;
    }
}

TEST_F(TrocaSenha, AbertoEmOutroLugarImpedeATroca) {
    // Held exclusively: the first, shared opening fails. Held shared, with an older password:
    // the exclusive opening of the migration fails.
    for (const auto& [senha, exclusivo] : {std::pair{std::string(kSenha), true},
                                           std::pair{std::string(";pwd=") + kAntiga1, false}}) {
        std::filesystem::remove(arquivo());
        caixa.limpar();
        criarBanco(arquivo(), Config::Local, "'11.0'", "1", senha);
        motor::DBEngine outroProcesso;
        auto emUso = outroProcesso.OpenDatabase(arquivo(), exclusivo, false, senha);
        EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
        ASSERT_EQ(caixa.mostradas().size(), 1u);
        EXPECT_EQ(caixa.mostradas()[0],
                  (ui::Mensagem{"Não foi possível atualizar a versão da base " + arquivo() +
                                    "\r\nCertifique-se que ninguém esteja utilizando este arquivo!",
                                ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
        emUso->Close();
        EXPECT_TRUE(abreCom(senha));
    }
}

TEST_F(TrocaSenha, SenhasAnterioresAusentesContamComoErradas) {
    sistema.definirVariavelAmbiente("TALVO_SENHA_ANTERIOR_1", std::nullopt);
    sistema.definirVariavelAmbiente("TALVO_SENHA_ANTERIOR_2", std::nullopt);
    criarBanco(arquivo(), Config::Local, "'11.0'", "1", std::string(";pwd=") + kAntiga1);
    EXPECT_THROW(abrirTrocando(), os::ProgramaEncerrado);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0].texto, "A base de dados do Talvo não se encontra na versão 9!");
}

// ---- Atualizar_6x7 called directly -------------------------------------------------------

TEST_F(TrocaSenha, AtualizarComCaminhoPassaOCaminhoComoArgumentoProprio) {
    instalarConversor();
    std::string base = pasta() + "/loja com espaço/Talvo; rm -rf x.mdb";
    EXPECT_THROW(camada().Atualizar_6x7(base), os::ProgramaEncerrado);
    ASSERT_EQ(sistema.programasIniciados().size(), 1u);
    EXPECT_EQ(sistema.programasIniciados()[0], (std::vector<std::string>{conversor(), base}));
}

TEST_F(TrocaSenha, AtualizarComNomeSoloUsaAPastaDoSistema) {
    instalarConversor();
    std::string base = "Talvo.mdb";
    EXPECT_THROW(camada().Atualizar_6x7(base), os::ProgramaEncerrado);
    EXPECT_EQ(base, pasta() + "/sistema/Talvo.mdb");
    EXPECT_EQ(sistema.programasIniciados().at(0).at(1), base);
}

TEST_F(TrocaSenha, AtualizarEmBrancoUsaABaseAtualDoPrograma) {
    instalarConversor();
    dados::Camada_BaseDados camada({sistema, caixa, motor, pasta() + "/sistema", "Atual.mdb"});
    std::string base = "   ";
    EXPECT_THROW(camada.Atualizar_6x7(base), os::ProgramaEncerrado);
    EXPECT_EQ(base, pasta() + "/sistema/Atual.mdb");
    EXPECT_EQ(sistema.programasIniciados().at(0), (std::vector<std::string>{conversor(), base}));
}

TEST_F(TrocaSenha, FalhaAoIniciarMostraERetorna) {
    instalarConversor();
    sistema.definirFalhaInicioPrograma(base::Erro(70, "Permissão negada"));
    std::string base = "Talvo.mdb";
    camada().Atualizar_6x7(base);
    EXPECT_EQ(sistema.vezesEncerrar(), 0);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    EXPECT_EQ(caixa.mostradas()[0],
              (ui::Mensagem{"Error n°:70 (Permissão negada) em Camada_BaseDados.Atualizar_6x7",
                            ui::Icone::Erro, ui::Botoes::OK, 1, ""}));
}

TEST_F(TrocaSenha, AtualizarSoltaACamadaGlobalSemDestruirAEmUso) {
    instalarConversor();
    dados::InstalarCamadaDados({sistema, caixa, motor, pasta() + "/sistema", ""});
    std::shared_ptr<dados::Camada_BaseDados> antes = dados::CamadaDados();
    std::string base = "Talvo.mdb";
    EXPECT_THROW(dados::CamadaDados()->Atualizar_6x7(base), os::ProgramaEncerrado);
    EXPECT_NE(dados::CamadaDados(), antes);
    dados::LiberarCamadaDados();
}

}  // namespace
}  // namespace testes_dados
