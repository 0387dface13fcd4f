// Verificacao: a database file checked page by page (its checksums) and by SQLite's integrity
// check.
#pragma once

#include <string>

#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/tipos/ResultadoVerificacao.h"

namespace motor::detalhe {

// DBEngine::VerificarBanco.
ResultadoVerificacao verificarBanco(const EstadoMotor& estado, const std::string& caminho,
                                    const std::string& conexao);

}  // namespace motor::detalhe
