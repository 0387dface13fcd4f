// CargaJet: a Jet file served by the engine. Its tables, fields, indexes and rows are
// loaded once, at opening, into a private SQLite database of the engine's own format (in
// memory), which then answers every query as a local file would; nothing is ever written to
// the Jet file. mdbtools' library reads it in a child process (ProcessoLeitor).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/jet/CabecalhoJet.h"
#include "platform/engine/jet/LeituraJet.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

// Called after each table is loaded, with its name and its number of rows.
using ProgressoCarga = std::function<void(const std::string& tabela, int64_t linhas)>;

// Creates the catalog and every table of `arquivo` on `c` (an empty database, inside the
// caller's transaction) and copies the rows. Returns the number of rows.
int64_t carregarJet(sqlite3* c, const ArquivoJet& arquivo, const ProgressoCarga& progresso);

// Opens the Jet file `caminho` (its first page described by `formato`) read-only: the
// lock file beside it, the password of `conexao` checked, the tables loaded. Raises the
// errors of DBEngine::OpenDatabase.
std::shared_ptr<Sessao> abrirJet(const std::shared_ptr<EstadoMotor>& estado,
                                 const std::string& caminho, const FormatoJet& formato,
                                 bool exclusivo, const std::string& conexao);

struct ResumoCarga {
    int32_t tabelas = 0;
    int64_t linhas = 0;
};
// Writes the Jet file `origem` into `destino`, an empty file that becomes a database file
// of this engine (with the Jet file's password when it has one, `senha` being it).
ResumoCarga converterJet(const EstadoMotor& estado, const std::string& origem,
                         const FormatoJet& formato, const std::string& senha,
                         const std::string& destino, const ProgressoCarga& progresso);

// The format of `caminho` when it is a Jet file (its first bytes), nothing otherwise.
// Raises 3043 when the file cannot be read, 3343 for a later Access format.
std::optional<FormatoJet> formatoDoArquivo(const std::string& caminho);

}  // namespace motor::detalhe
