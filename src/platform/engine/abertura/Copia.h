// Copia: a database file copied as a consistent snapshot.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/tipos/MarcaArquivo.h"

namespace motor::detalhe {

// Copies the database file `origem` to `destino` while a shared lock on it is held, so no
// other process's write can reach the file during the copy (a hot journal left by a dead
// writer is rolled back first), and returns the mark of `origem` read under the same lock.
// The copy is written beside `destino` and renamed over it, so `destino` is never half
// written. Raises 3024 for a missing source, 3218 when another process holds the file past the
// busy time-out, 3043 for a failure of the disk.
MarcaArquivo copiarBanco(const EstadoMotor& estado, const std::string& origem,
                         const std::string& destino);

// DBEngine::DevolverBanco.
std::optional<MarcaArquivo> devolverBanco(const EstadoMotor& estado, const std::string& copia,
                                          const std::string& original, const MarcaArquivo& marca);

}  // namespace motor::detalhe
