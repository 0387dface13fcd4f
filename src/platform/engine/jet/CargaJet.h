// CargaAccess: an Access file served by the engine. A private SQLite database in memory holds
// the engine's catalog of the file's tables, and each table is a virtual table over the Jet
// room (jet/), which reads its rows from the file page by page as statements walk them;
// nothing is ever written to the Access file.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/jet/ArquivoJet.h"
#include "platform/engine/jet/CabecalhoJet.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

// Called after each table is loaded, with its name and its number of rows.
using ProgressoCarga = std::function<void(const std::string& tabela, int64_t linhas)>;

// Creates every table of `arquivo` on `c` (a database with an empty catalog, inside the
// caller's transaction) and copies the rows. Returns the number of rows.
int64_t carregarAccess(sqlite3* c, const std::shared_ptr<jet::ArquivoJet>& arquivo,
                       const ProgressoCarga& progresso);

// Opens the Access file `caminho` (its first page described by `formato`) read-only: the
// lock file beside it, the password of `conexao` checked, the tables loaded. Raises the
// errors of DBEngine::OpenDatabase.
std::shared_ptr<Sessao> abrirAccess(const std::shared_ptr<EstadoMotor>& estado,
                                    const std::string& caminho, const FormatoJet& formato,
                                    bool exclusivo, const std::string& conexao);

struct ResumoCarga {
    int32_t tabelas = 0;
    int64_t linhas = 0;
};
// Writes the Access file `origem` into `destino`, an empty file that becomes a database file
// of this engine (with the Access file's password when it has one, `senha` being it).
ResumoCarga converterAccess(const EstadoMotor& estado, const std::string& origem,
                            const FormatoJet& formato, const std::string& senha,
                            const std::string& destino, const ProgressoCarga& progresso);

// The format of `caminho` when it is an Access file (its first bytes), nothing otherwise.
// Raises 3043 when the file cannot be read, 3343 for a later Access format.
std::optional<FormatoJet> formatoDoArquivo(const std::string& caminho);

}  // namespace motor::detalhe
