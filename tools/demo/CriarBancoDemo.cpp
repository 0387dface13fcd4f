// criar_banco_demo: makes a Talvo 11 demo database file for the tax-code tool.
//
//   criar_banco_demo [--indice-ncm] <arquivo> [quantidade de produtos, 2000]
//
// --indice-ncm adds an index on the products' NCM. The file gets the password of the TALVO_SENHA
// setting (none when it is unset). An existing file is never replaced.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"

int main(int argc, char** argv) {
    std::vector<std::string> argumentos(argv + 1, argv + argc);
    demo::OpcoesBanco opcoes;
    if (!argumentos.empty() && argumentos[0] == "--indice-ncm") {
        opcoes.indiceNcm = true;
        argumentos.erase(argumentos.begin());
    }
    const char* uso = "uso: %s [--indice-ncm] <arquivo> [quantidade de produtos]\n";
    if (argumentos.size() == 1 && (argumentos[0] == "--help" || argumentos[0] == "-h")) {
        std::printf(uso, argv[0]);
        return 0;
    }
    // A name that starts with "-" is an option this program does not have, never a file.
    if (argumentos.empty() || argumentos.size() > 2 || argumentos[0].rfind('-', 0) == 0) {
        std::fprintf(stderr, uso, argv[0]);
        return 2;
    }
    const std::string caminho = argumentos[0];
    const int quantidade = argumentos.size() == 2 ? std::atoi(argumentos[1].c_str()) : 2000;
    if (quantidade < 1) {
        std::fprintf(stderr, "quantidade inválida: %s\n", argumentos[1].c_str());
        return 2;
    }
    const char* senha = std::getenv("TALVO_SENHA");
    try {
        const auto produtos = demo::gerarProdutos(quantidade, PASTA_DADOS_DEMO);
        auto banco = demo::criarBancoTalvo(
            motor::DBEngine::Padrao(), caminho,
            senha ? ";pwd=" + motor::odbc::ValorConexao(senha) : std::string(), opcoes);
        demo::inserirProdutos(*banco, produtos);
        banco->Close();
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
        return 1;
    }
    std::printf("%s: %d produtos\n", caminho.c_str(), quantidade);
    return 0;
}
