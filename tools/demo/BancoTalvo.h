// BancoTalvo: makes a database file with the Talvo 11 tables the tax-code tool uses, and fills
// its products (for the demo database, the tests and the benchmarks).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/DBEngine.h"

namespace demo {

struct Produto {
    std::string codigo;
    std::optional<std::string> ncm;         // nothing: NULL
    std::optional<std::string> cClassTrib;  // nothing: NULL
    std::string descricao;
};

struct OpcoesBanco {
    // TABELA_CONFIG holds one row with this VERSAO (nothing: NULL); false: no row at all.
    bool comLinhaConfig = true;
    std::optional<std::string> versao = "11.02.0002";
    bool comTabelaProdutos = true;
    // An index on TABELA_PRO.NCM (named NCM), which the rule queries can use.
    bool indiceNcm = false;
};

// Creates the file (";pwd=..." in `conexao`) with TABELA_CONFIG (VERSAO, MINHA_UN) and
// TABELA_PRO (CODIGO key, NCM, CCLASSTRIB, DESCRICAO, DATA_ATUALIZADO, DATA_QVR, DATA_WEB) and
// returns it open. Raises the engine's errors (3204 when the file exists).
std::unique_ptr<motor::Database> criarBancoTalvo(motor::DBEngine& motor, const std::string& caminho,
                                                 const std::string& conexao,
                                                 const OpcoesBanco& opcoes = {});

// Inserts the products, one statement each. Raises the engine's errors (3022 for a repeated key).
void inserirProdutos(motor::Database& banco, const std::vector<Produto>& produtos);

// A text as an SQL literal (apostrophes doubled), or NULL.
std::string literalSql(const std::optional<std::string>& texto);

}  // namespace demo
