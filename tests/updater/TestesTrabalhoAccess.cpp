// The job on a shop's own Access file (a Talvo-shaped Jet 4 file made by jetkit): start-up,
// pre-checking and the query run give what they give on a database file of this program with
// the same products, and the file is not changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "ArquivosJet.h"
#include "platform/os/Apoio.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/SessaoJanela.h"

namespace {

namespace fs = std::filesystem;

// A folder per shop under one temporary folder, and a profile.
class TrabalhoAccess : public ::testing::TestWithParam<const char*> {
  protected:
    void TearDown() override { dados::LiberarCamadaDados(); }
    std::string pasta(const std::string& nome) {
        const std::string p = raiz.caminho() + "/" + nome;
        fs::create_directories(p);
        return p;
    }

    // Start-up and a query run in `loja`: the pre-checked rows, the rows after the run, boxes.
    std::vector<std::string> consulta(const std::string& loja) {
        teste::Sessao s(loja, pasta("perfil"), "");
        s.janela->Form_Activate();
        std::vector<std::string> r = {"tipo " +
                                      std::to_string(dados::CamadaDados()->TipoBancoDados)};
        for (int i : s.marcadas()) r.push_back("marcada " + std::to_string(i));
        s.h.cmdConsultar.clicar();
        for (const std::string& t : s.textos()) r.push_back(t);
        for (const auto& m : s.h.caixa.mostradas()) r.push_back("caixa " + m.texto);
        return r;
    }

    ::teste::PastaTemporaria raiz;
};

// jetkit's products file: `codigo;ncm;cclasstrib;descricao`, `\N` for a null.
std::string csvParaJetkit(const std::vector<demo::Produto>& produtos) {
    auto campo = [](const std::optional<std::string>& v) {
        return v ? "\"" + *v + "\"" : std::string("\\N");
    };
    std::string r = "codigo;ncm;cclasstrib;descricao\n";
    for (const auto& p : produtos) {
        std::string descricao;
        for (char c : p.descricao) descricao += c == '"' ? std::string("\"\"") : std::string(1, c);
        r += "\"" + p.codigo + "\";" + campo(p.ncm) + ";" + campo(p.cClassTrib) + ";\"" +
             descricao + "\"\n";
    }
    return r;
}

TEST_P(TrabalhoAccess, ConsultaDaOMesmoQueNumArquivoDoPrograma) {
    const auto produtos = demo::gerarProdutos(400, PASTA_DADOS_DEMO);
    const std::string nosso = pasta("nosso");
    {
        motor::DBEngine motor;
        demo::OpcoesBanco opcoes;
        opcoes.indiceNcm = std::string(GetParam()).find("ncm") != std::string::npos;
        auto banco = demo::criarBancoTalvo(motor, nosso + "/Talvo.mdb", "", opcoes);
        demo::inserirProdutos(*banco, produtos);
    }
    const std::string access = pasta("access");
    ::teste::escrever(access + "/produtos.csv", csvParaJetkit(produtos));
    const std::string arquivo = access + "/Talvo.mdb";
    const std::string saida =
        teste::saidaDe(std::string(JETKIT) + " criar '" + arquivo + "' V2000 '" + access +
                       "/produtos.csv' " + GetParam() + " 2>&1");
    ASSERT_TRUE(fs::exists(arquivo)) << saida;
    fs::remove(access + "/produtos.csv");
    const std::string antes = ::teste::ler(arquivo);

    const auto noAccess = consulta(access);
    EXPECT_EQ(noAccess, consulta(nosso));
    EXPECT_GT(noAccess.size(), 10u);
    // Products were found: some rule's row shows a count above zero.
    EXPECT_TRUE(std::any_of(noAccess.begin(), noAccess.end(), [](const std::string& t) {
        return t.find(" localizado(s)") != std::string::npos &&
               t.find(" - 0 localizado(s)") == std::string::npos;
    }));
    EXPECT_TRUE(::teste::ler(arquivo) == antes);
}

INSTANTIATE_TEST_SUITE_P(Jetkit, TrabalhoAccess, ::testing::Values("", "--indice-ncm"),
                         [](const auto& info) {
                             return std::string(*info.param ? "ComIndiceNcm" : "SemIndice");
                         });

}  // namespace
