// BancoTalvo: the Talvo 11 tables of the tax-code tool, and their products.
#include "tools/demo/BancoTalvo.h"

#include "base/Texto.h"

namespace demo {

std::string literalSql(const std::optional<std::string>& texto) {
    return texto ? "'" + base::Replace(*texto, "'", "''") + "'" : std::string("NULL");
}

std::unique_ptr<motor::Database> criarBancoTalvo(motor::DBEngine& motor, const std::string& caminho,
                                                 const std::string& conexao,
                                                 const OpcoesBanco& opcoes) {
    auto banco = motor.CreateDatabase(caminho, conexao);
    banco->Execute("CREATE TABLE TABELA_CONFIG (VERSAO TEXT(20), MINHA_UN INTEGER)");
    if (opcoes.comLinhaConfig)
        banco->Execute("INSERT INTO TABELA_CONFIG (VERSAO, MINHA_UN) VALUES (" +
                       literalSql(opcoes.versao) + ", 1)");
    if (opcoes.comTabelaProdutos) {
        banco->Execute(
            "CREATE TABLE TABELA_PRO (CODIGO TEXT(20) NOT NULL, NCM TEXT(20), CCLASSTRIB TEXT(6), "
            "DESCRICAO TEXT(120), DATA_ATUALIZADO DATETIME, DATA_QVR DATETIME, DATA_WEB DATETIME)");
        banco->Execute("CREATE UNIQUE INDEX PrimaryKey ON TABELA_PRO (CODIGO) WITH PRIMARY");
        if (opcoes.indiceNcm) banco->Execute("CREATE INDEX NCM ON TABELA_PRO (NCM)");
    }
    return banco;
}

void inserirProdutos(motor::Database& banco, const std::vector<Produto>& produtos) {
    for (const Produto& p : produtos)
        banco.Execute("INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) VALUES (" +
                      literalSql(p.codigo) + ", " + literalSql(p.ncm) + ", " +
                      literalSql(p.cClassTrib) + ", " + literalSql(p.descricao) + ")");
}

}  // namespace demo
