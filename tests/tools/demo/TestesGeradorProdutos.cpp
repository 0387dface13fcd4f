// Tests of the demo products and the demo database file: every kind of product the tool must
// handle is among them, and an existing file is never replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "base/Erro.h"
#include "base/Texto.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"
#include "updater/RegrasEmbutidas.h"

namespace {

using demo::Produto;

// Checks generated demo products against the embedded rules, and the creation of the database that
// holds them. The first test indexes the rules by NCM, then tallies each product under the kinds
// it belongs to and requires every listed kind to occur. The others cover repeatable output, a
// missing data folder, refusal to overwrite a file, and the optional NCM index. Database tests
// work in a fresh temporary folder, which they remove after closing the database.
TEST(GeradorProdutos, TemCadaTipoDeProdutoEChavesUnicas) {
    const auto produtos = demo::gerarProdutos(2000, PASTA_DADOS_DEMO);
    ASSERT_EQ(produtos.size(), 2000u);
    std::map<std::string, std::string> codigoFinal;  // the code an update leaves on the NCM
    std::map<std::string, std::vector<std::string>> termos;
    for (const auto& r : atualizador::RegrasEmbutidas) {
        // Plain assignment, so when several rules share an NCM the last one in the table decides
        // the code.
        codigoFinal[std::string(r.ncm)] = std::string(r.cClassTrib);
        // A rule without words adds no key to termos, which later keeps its products out of the
        // word tallies.
        for (const auto& t : base::Split(r.palavras, ","))
            if (!r.palavras.empty()) termos[std::string(r.ncm)].push_back(base::Trim(t));
    }
    // operator[] would insert an empty entry for an unknown NCM, so call this only after
    // termos.count has confirmed the key and ncm is known to be set.
    auto temTermo = [&](const Produto& p) {
        for (const auto& t : termos[*p.ncm])
            if (p.descricao.find(t) != std::string::npos) return true;
        return false;
    };
    std::map<std::string, int> tipos;
    std::set<std::string> chaves;
    for (const Produto& p : produtos) {
        chaves.insert(p.codigo);
        // Adding a bool creates the entry even when it adds 0.
        tipos["apóstrofo na chave"] += p.codigo.find('\'') != std::string::npos;
        tipos["código nulo"] += !p.cClassTrib;
        if (!p.ncm) {
            ++tipos["NCM nulo"];
            continue;
        }
        const bool daRegra = codigoFinal.count(*p.ncm) > 0;
        tipos["NCM de regra"] += daRegra;
        // The length test leaves out dotted and longer forms: "0201.10.00" has ten characters and
        // is counted as dotted instead.
        tipos["NCM de nenhuma regra"] += !daRegra && p.ncm->size() == 8;
        tipos["NCM com pontos"] += p.ncm->find('.') != std::string::npos;
        // Looks up the first eight characters, so "0201100099" counts if 02011000 has a rule.
        tipos["NCM longo de regra"] +=
            p.ncm->size() > 8 && codigoFinal.count(p.ncm->substr(0, 8)) > 0;
        if (!daRegra) continue;
        tipos["já com o código da regra"] += p.cClassTrib == codigoFinal[*p.ncm];
        // An empty optional compares unequal to any string, so without the presence test null
        // codes would count as another code.
        tipos["com outro código"] += p.cClassTrib && p.cClassTrib != codigoFinal[*p.ncm];
        if (termos.count(*p.ncm)) {
            tipos["com palavra da regra"] += temTermo(p);
            tipos["sem palavra da regra"] += !temTermo(p);
        }
    }
    // The set drops repeated keys, so equal sizes prove that they are unique.
    EXPECT_EQ(chaves.size(), produtos.size());
    for (const char* tipo :
         {"apóstrofo na chave", "código nulo", "NCM nulo", "NCM de regra", "NCM de nenhuma regra",
          "NCM com pontos", "NCM longo de regra", "já com o código da regra", "com outro código",
          "com palavra da regra", "sem palavra da regra"})
        EXPECT_GT(tipos[tipo], 0) << tipo;
}

TEST(GeradorProdutos, MesmaQuantidadeMesmosProdutos) {
    const auto a = demo::gerarProdutos(300, PASTA_DADOS_DEMO);
    const auto b = demo::gerarProdutos(300, PASTA_DADOS_DEMO);
    // Must be fatal, because the loop indexes b by a's size.
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].codigo, b[i].codigo);
        EXPECT_EQ(a[i].ncm, b[i].ncm);
        EXPECT_EQ(a[i].cClassTrib, b[i].cClassTrib);
        EXPECT_EQ(a[i].descricao, b[i].descricao);
    }
}

TEST(GeradorProdutos, PastaSemDadosEErro53) {
    try {
        demo::gerarProdutos(10, "/nao/existe");
        // Without this, a call that throws nothing would let the test pass.
        FAIL() << "sem erro";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 53);
    }
}

TEST(BancoTalvo, ArquivoExistenteNaoESubstituido) {
    // mkdtemp overwrites the X's in place, so the string must be mutable and afterwards holds the
    // real folder name.
    std::string modelo = (std::filesystem::temp_directory_path() / "demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    const std::string caminho = modelo + "/Talvo.mdb";
    motor::DBEngine motor;
    {
        auto banco = demo::criarBancoTalvo(motor, caminho, ";pwd=DEMOTEST");
        // The apostrophe in the key and the null code must both survive insertion; they are read
        // back below.
        demo::inserirProdutos(*banco, {{"O'1", "02011000", std::nullopt, "PICANHA"}});
        banco->Close();
    }
    try {
        demo::criarBancoTalvo(motor, caminho, ";pwd=DEMOTEST");
        // Non-fatal, so the contents are still checked and the folder removed.
        ADD_FAILURE() << "o arquivo foi substituído";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), 3204);
    }
    auto banco = motor.OpenDatabase(caminho, false, false, ";pwd=DEMOTEST");
    auto rs = banco->OpenRecordset("SELECT CODIGO, CCLASSTRIB FROM TABELA_PRO");
    ASSERT_FALSE(rs->Eof());
    EXPECT_EQ(rs->Fields("CODIGO").Value().texto(base::Regional::brasileiro()), "O'1");
    EXPECT_TRUE(rs->Fields("CCLASSTRIB").Value().eNulo());
    rs->Close();
    banco->Close();
    std::filesystem::remove_all(modelo);
}

class IndiceNcm : public ::testing::TestWithParam<bool> {};

TEST_P(IndiceNcm, SoComAOpcaoOsProdutosTemIndicePeloNcm) {
    std::string modelo = (std::filesystem::temp_directory_path() / "demo-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    motor::DBEngine motor;
    demo::OpcoesBanco opcoes;
    opcoes.indiceNcm = GetParam();
    auto banco = demo::criarBancoTalvo(motor, modelo + "/Talvo.mdb", ";pwd=DEMOTEST", opcoes);
    std::vector<std::string> indices;
    auto& lista = banco->TableDefs()("TABELA_PRO").Indexes();
    // Each index becomes its name and first field, such as "NCM(NCM)"; sorting then makes the
    // comparison independent of the collection's order.
    for (int32_t i = 0; i < lista.Count(); ++i)
        indices.push_back(lista(i).Name() + "(" + lista(i).Fields()(0).Name() + ")");
    std::sort(indices.begin(), indices.end());
    const std::vector<std::string> esperados =
        GetParam() ? std::vector<std::string>{"NCM(NCM)", "PrimaryKey(CODIGO)"}
                   : std::vector<std::string>{"PrimaryKey(CODIGO)"};
    EXPECT_EQ(indices, esperados);
    banco->Close();
    std::filesystem::remove_all(modelo);
}

// Bool() supplies false and true, so the same body runs without and with the index, under readable
// names.
INSTANTIATE_TEST_SUITE_P(Casos, IndiceNcm, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "ComIndice" : "SemIndice");
});

}  // namespace
