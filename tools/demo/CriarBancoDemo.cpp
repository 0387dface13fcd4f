// criar_banco_demo: makes a Talvo 11 demo database file for the tax-code tool.
//
//   criar_banco_demo <arquivo> [quantidade de produtos, 2000]
//
// The file gets the password of the TALVO_SENHA setting (none when it is unset). An existing
// file is never replaced.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "uso: %s <arquivo> [quantidade de produtos]\n", argv[0]);
        return 2;
    }
    const std::string caminho = argv[1];
    const int quantidade = argc == 3 ? std::atoi(argv[2]) : 2000;
    if (quantidade < 1) {
        std::fprintf(stderr, "quantidade inválida: %s\n", argv[2]);
        return 2;
    }
    const char* senha = std::getenv("TALVO_SENHA");
    try {
        const auto produtos = demo::gerarProdutos(quantidade, PASTA_DADOS_DEMO);
        auto banco =
            demo::criarBancoTalvo(motor::DBEngine::Padrao(), caminho,
                                  senha ? ";pwd=" + motor::odbc::ValorConexao(senha) : std::string());
        demo::inserirProdutos(*banco, produtos);
        banco->Close();
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
        return 1;
    }
    std::printf("%s: %d produtos\n", caminho.c_str(), quantidade);
    return 0;
}
