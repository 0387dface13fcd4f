// Abertura: opening and creating a database file (the checks, the lock file, the connection's
// settings, the password).
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

// The size of the database file `caminho`: 3024 when there is none (or it is a folder), 3043
// when it cannot be seen.
off_t tamanhoDoArquivo(const std::string& caminho);
// What the first 100 bytes of the file `caminho` of `tamanho` bytes say: nothing for a SQLite
// file marked as ours, 3343 for another file, 3049 for a cut one (3043 when unreadable).
void verificarCabecalho(const std::string& caminho, off_t tamanho);
// Rolls back the hot journal a dead writer left beside `caminho`, as a connection that may
// write does, so that a read-only one then reads the file whole. Its failures are left to the
// next read, which reports them.
void desfazerJornalPendente(const std::string& caminho, const EstadoMotor& estado);

// Raises the opening errors of DBEngine::OpenDatabase. A Jet file is opened read-only
// through CargaJet.
std::shared_ptr<Sessao> abrirArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, bool exclusivo,
                                     bool somenteLeitura, const std::string& conexao);
// The key of the secrets of a file whose password is `senha` (its salt made and stored when
// the file has none yet).
Segredos segredosDoArquivo(sqlite3* c, const std::string& senha, bool somenteLeitura);
// Raises 3204 when the file exists, 3043 when it cannot be made.
std::shared_ptr<Sessao> criarArquivo(const std::shared_ptr<EstadoMotor>& estado,
                                     const std::string& caminho, const std::string& conexao);

}  // namespace motor::detalhe
