// Verificacao: a database file checked page by page (its checksums) and by SQLite's integrity
// check.
#pragma once

#include <string>

#include "platform/engine/DBEngine.h"
#include "platform/engine/interno/Sessao.h"

namespace motor::detalhe {

// DBEngine::VerificarBanco.
DBEngine::ResultadoVerificacao verificarBanco(const EstadoMotor& estado, const std::string& caminho,
                                              const std::string& conexao);

}  // namespace motor::detalhe
