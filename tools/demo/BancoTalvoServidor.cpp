// BancoTalvoServidor: the Talvo tables and products on a server, in Transact-SQL.
#include "tools/demo/BancoTalvoServidor.h"

namespace demo {

namespace {
// Statements per batch: one call to the server for many products.
constexpr size_t kPorLote = 250;
}  // namespace

void criarTabelasServidor(motor::odbc::Servidores& servidores, const std::string& conexao) {
    servidores.executar(conexao,
                        "CREATE TABLE TABELA_CONFIG (VERSAO NVARCHAR(20), MINHA_UN INT)\r\n"
                        "INSERT INTO TABELA_CONFIG (VERSAO, MINHA_UN) VALUES ('11.02.0002', 1)\r\n"
                        "CREATE TABLE TABELA_PRO (CODIGO NVARCHAR(20) NOT NULL, NCM NVARCHAR(20), "
                        "CCLASSTRIB NVARCHAR(6), DESCRICAO NVARCHAR(120), DATA_ATUALIZADO "
                        "DATETIME, DATA_QVR DATETIME, DATA_WEB DATETIME, CONSTRAINT PK_TABELA_PRO "
                        "PRIMARY KEY (CODIGO))",
                        60);
}

void inserirProdutosServidor(motor::odbc::Servidores& servidores, const std::string& conexao,
                             const std::vector<Produto>& produtos) {
    std::string lote;
    size_t noLote = 0;
    auto enviar = [&] {
        if (noLote > 0) servidores.executar(conexao, lote, 300);
        lote.clear();
        noLote = 0;
    };
    for (const Produto& p : produtos) {
        lote += "INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) VALUES (" +
                literalSql(p.codigo) + ", " + literalSql(p.ncm) + ", " + literalSql(p.cClassTrib) +
                ", " + literalSql(p.descricao) + ")\r\n";
        if (++noLote == kPorLote) enviar();
    }
    enviar();
}

}  // namespace demo
