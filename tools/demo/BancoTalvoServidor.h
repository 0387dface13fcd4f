// BancoTalvoServidor: the Talvo 11 tables of the tax-code tool on a server (SQL Server, or
// PostgreSQL through the engine's translation), and their products: for the server demo, the
// tests and the benchmarks of the SQL Server kind.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/odbc/Servidores.h"
#include "tools/demo/BancoTalvo.h"

namespace demo {

// Creates TABELA_CONFIG (one row with VERSAO 11.02.0002) and TABELA_PRO (CODIGO primary key,
// NCM, CCLASSTRIB, DESCRICAO, DATA_ATUALIZADO, DATA_QVR, DATA_WEB) on the server of `conexao`
// ("ODBC;..."). Raises odbc::ErroServidor (2714 when a table exists).
void criarTabelasServidor(motor::odbc::Servidores& servidores, const std::string& conexao);

// Inserts the products, many statements per batch. Raises odbc::ErroServidor (2627 for a
// repeated key).
void inserirProdutosServidor(motor::odbc::Servidores& servidores, const std::string& conexao,
                             const std::vector<Produto>& produtos);

}  // namespace demo
