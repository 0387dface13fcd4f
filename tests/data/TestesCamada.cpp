// The layer object: creation and release, the global instance, the small file services.
#include <gtest/gtest.h>

#include <fstream>

#include "data/BaseTeste.h"
#include "data/CamadaDados.h"

namespace testes_dados {
namespace {

using Camada = BaseTeste;

TEST_F(Camada, NovaCamadaVazia) {
    EXPECT_FALSE(camada().BancoDados);
    EXPECT_EQ(camada().TipoBancoDados, 0);
    EXPECT_EQ(camada().ErroNumero, 0);
    EXPECT_TRUE(camada().EstruturaTabela.empty() && camada().EstruturaCampo.empty() &&
                camada().EstruturaIndice.empty() && camada().EditarCampoValor.empty());
    EXPECT_EQ(camada().MinhaUN, 0);
    EXPECT_FALSE(camada().EmTransacao);
}

// Made, the layer sets the engine's options for the files it opens: 120000 locks per file and a
// cache of 60000 kilobytes.
TEST_F(Camada, NovaCamadaDefineAsOpcoesDoMotor) {
    camada();
    EXPECT_EQ(motor.Opcao(62), 120000);  // dbMaxLocksPerFile
    EXPECT_EQ(motor.Opcao(8), 60000);    // dbMaxBufferSize
    motor::DBEngine semCamada;
    EXPECT_EQ(semCamada.Opcao(62), 0);
    EXPECT_EQ(semCamada.Opcao(8), 0);
}

TEST_F(Camada, SegundaCamadaNaoMexeNaBaseDaPrimeira) {
    abrirBanco(Config::Local);
    dados::Camada_BaseDados segunda({sistema, caixa, motor, pasta(), ""});
    EXPECT_FALSE(segunda.BancoDados);
    EXPECT_TRUE(camada().Existe_Tabela("TABELA_PRO"));
}

TEST_F(Camada, LiberarFechaABase) {
    abrirBanco(Config::Local);
    const std::string bloqueio = pasta() + "/loja/Talvo.ldb";
    EXPECT_TRUE(std::filesystem::exists(bloqueio));
    liberarCamada();
    EXPECT_FALSE(std::filesystem::exists(bloqueio));
}

TEST_F(Camada, ServicosDeArquivo) {
    const std::string arquivo = pasta() + "/loja/a.txt";
    std::ofstream(arquivo) << "x";
    EXPECT_TRUE(camada().Outros_Arquivos_ExisteArquivo(arquivo));
    EXPECT_FALSE(camada().Outros_Arquivos_ExisteArquivo(pasta() + "/loja"));
    EXPECT_FALSE(camada().Outros_Arquivos_ExisteArquivo(pasta() + "/loja/nada.txt"));
    EXPECT_TRUE(camada().Outros_Arquivos_ExisteDiretorio(pasta() + "/loja"));
    EXPECT_FALSE(camada().Outros_Arquivos_ExisteDiretorio(arquivo));
    EXPECT_FALSE(camada().Outros_Arquivos_ExisteDiretorio("/caminho/que/nao/existe"));
    EXPECT_GT(sistema.vezesProcessarEventos(), 0);
    EXPECT_EQ(dados::Camada_BaseDados::Outros_Arquivos_RetornaBanco(arquivo), "a.txt");
    EXPECT_EQ(dados::Camada_BaseDados::Outros_BuscarNumeroMaquinas(), "99");
}

TEST_F(Camada, GlobalCriadaNoPrimeiroUsoENovaDepoisDeLiberada) {
    dados::InstalarCamadaDados({sistema, caixa, motor, pasta(), ""});
    std::shared_ptr<dados::Camada_BaseDados> primeira = dados::CamadaDados();
    EXPECT_EQ(dados::CamadaDados(), primeira);
    dados::LiberarCamadaDados();
    EXPECT_NE(dados::CamadaDados(), primeira);
    dados::LiberarCamadaDados();
}

}  // namespace
}  // namespace testes_dados
