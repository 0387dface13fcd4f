// The data layer on a real Access file: it opens as an Access database, its queries answer
// as on the converted copy, and a change meets the read-only error on the layer's own path.
#include <gtest/gtest.h>

#include <filesystem>

#include "ArquivosJet.h"
#include "data/BaseTeste.h"
#include "platform/os/Apoio.h"

namespace testes_dados {
namespace {

class CamadaNoAccess : public BaseTeste {
  protected:
    std::string abrirAccess(const std::string& arquivo) {
        std::string local = pasta() + "/loja/Talvo.mdb";
        std::filesystem::copy_file(teste::pastaJet + "/" + arquivo, local);
        camada().BASE_Definir(local, kSenha, true, true, false, false, false, false);
        return local;
    }
    int32_t contar(const std::string& sql) {
        auto rs = camada().CONSULTA_Carregar(sql, false, true);
        return rs->Eof() ? -1 : rs->Fields(0).Value().longo(sistema.regional());
    }
};

TEST_F(CamadaNoAccess, ConsultasContamComoNaCopiaConvertida) {
    std::string local = abrirAccess("indexTestV2000.mdb");
    EXPECT_EQ(camada().TipoBancoDados, 0);
    const char* consultas[] = {"SELECT COUNT(*) FROM Table1",
                               "SELECT COUNT(*) FROM Table1 WHERE data LIKE 'baz1*'",
                               ("SELECT COUNT(*) FROM Table1 INNER JOIN Table3 ON "
                                "Table1.otherfk2 = Table3.id")};
    std::vector<int32_t> noAccess;
    for (const char* sql : consultas) noAccess.push_back(contar(sql));
    EXPECT_EQ(noAccess, (std::vector<int32_t>{4, 3, 4}));

    motor::DBEngine outro;
    std::string copia = pasta() + "/loja/Convertido.mdb";
    outro.ConverterAccess(local, copia);
    camada().BASE_Definir(copia, kSenha, true, true, false, false, false, false);
    std::vector<int32_t> naCopia;
    for (const char* sql : consultas) naCopia.push_back(contar(sql));
    EXPECT_EQ(naCopia, noAccess);
}

TEST_F(CamadaNoAccess, AlteracaoEncontraOErroDeSomenteLeituraComOComoConverter) {
    std::string local = abrirAccess("testV2000.mdb");
    std::string antes = ::teste::ler(local);
    camada().EDITAR_CampoValor("B", base::Valor("novo"), 0);
    try {
        camada().EDITAR_Executar_UPDATE("Table1", "A = 'a'", true);
        ADD_FAILURE() << "a alteração passou";
    } catch (const base::Erro& e) {
        EXPECT_EQ(e.numero(), motor::erro::SomenteLeitura);
    }

    std::string sql = "UPDATE Table1 SET B = 'x'";
    camada().COMANDO_Executar(sql, false);
    EXPECT_EQ(camada().ErroNumero, motor::erro::SomenteLeitura);
    ASSERT_EQ(caixa.mostradas().size(), 1u);
    const std::string& texto = caixa.mostradas()[0].texto;
    EXPECT_EQ(texto.rfind("Ocorreu o erro 3027 na base de dados (Access). Não é possível "
                          "atualizar: '" +
                              local + "' é um banco de dados do Access",
                          0),
              0u)
        << texto;
    EXPECT_NE(texto.find("basedados converter " + local), std::string::npos) << texto;
    EXPECT_TRUE(::teste::ler(local) == antes);
}

}  // namespace
}  // namespace testes_dados
