// ConexaoServidor: which connect texts lead to a server ("ODBC;...") and which the engine cannot
// reach.
#pragma once

#include <string>
#include <vector>

namespace motor::detalhe {

class Sessao;

// True for a server connect text ("ODBC;..." in any case).
bool conexaoOdbc(const std::string& conexao);

// Raises 3170 for a connect text of a kind the engine cannot reach (neither "" nor "ODBC;...").
void verificarConexaoConsulta(const std::string& nome, const std::string& conexao);

// True when one of `tabelas` is a server link.
bool nomeiaVinculos(Sessao& sessao, const std::vector<std::string>& tabelas);

}  // namespace motor::detalhe
