// criar_servidor_demo: puts the Talvo 11 tables of the tax-code tool, with demo products, on a
// server, for a demo of the SQL Server kind.
//
//   criar_servidor_demo "ODBC;..." [quantidade de produtos, 2000]
//
// The connect text goes without PWD=; the server password comes from TALVO_SENHA_SERVIDOR.
// Existing tables are never replaced (the server's own error).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Erro.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "tools/demo/BancoTalvoServidor.h"
#include "tools/demo/GeradorProdutos.h"

int main(int argc, char** argv) {
    const char* uso = "uso: %s \"ODBC;...\" [quantidade de produtos]\n";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf(uso, argv[0]);
        return 0;
    }
    if (argc < 2 || argc > 3 || argv[1][0] == '-') {
        std::fprintf(stderr, uso, argv[0]);
        return 2;
    }
    std::string conexao = argv[1];
    if (motor::odbc::TemItemDeSenha(conexao)) {
        std::fprintf(stderr,
                     "a senha do servidor vai em TALVO_SENHA_SERVIDOR, não na linha de "
                     "comando\n");
        return 2;
    }
    if (const char* senha = std::getenv("TALVO_SENHA_SERVIDOR"); senha && *senha)
        conexao = motor::odbc::ComSenha(conexao, senha);
    const int quantidade = argc == 3 ? std::atoi(argv[2]) : 2000;
    if (quantidade < 1) {
        std::fprintf(stderr, "quantidade inválida: %s\n", argv[2]);
        return 2;
    }
    try {
        motor::odbc::Servidores servidores;
        demo::criarTabelasServidor(servidores, conexao);
        demo::inserirProdutosServidor(servidores, conexao,
                                      demo::gerarProdutos(quantidade, PASTA_DADOS_DEMO));
    } catch (const motor::odbc::ErroServidor& e) {
        for (const auto& entrada : e.entradas())
            std::fprintf(stderr, "Erro %d - %s\n", entrada.numero, entrada.descricao.c_str());
        return 1;
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d - %s\n", e.numero(), e.descricao().c_str());
        return 1;
    }
    std::printf("servidor: %d produtos\n", quantidade);
    return 0;
}
