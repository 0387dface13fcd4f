// Configuracao: the program-wide settings the window makes when it loads.
#pragma once

#include <string>

namespace atualizador {

// The process's current folder at start-up without a trailing separator ("/" becomes "").
inline std::string sPastaAtual;
// The folder where companion files are looked for: a copy of sPastaAtual.
inline std::string sPastaSistema;
// ";pwd=" and the database password (the TALVO_SENHA setting); never shown or logged.
inline std::string sSenhaConexao;
// The SQL text buffer of the start-up load.
inline std::string sSQL;

}  // namespace atualizador
