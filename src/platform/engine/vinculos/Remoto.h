// Remoto: what the engine reads from servers: pass-through query rows and linked tables.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/tipos/Definicoes.h"

namespace motor::detalhe {

class FonteLinhas;
struct EstadoMotor;

// A name as Transact-SQL writes it in brackets ("[a]]b]" for "a]b").
std::string colchetes(std::string_view nome);

// The rows of the first result set with columns that `sql` gives on the server of `conexao`,
// read at once, with a time-out of `segundos` per statement. Raises 3219 when the batch gives
// no result set with columns; odbc::ErroServidor (3146 after the server's entries, 3151 when
// no connection can be made) when the server fails.
std::unique_ptr<FonteLinhas> linhasDoServidor(EstadoMotor& estado, const std::string& conexao,
                                              const std::string& sql, int32_t segundos);

// The fields of table `tabela` on the server of `conexao`, as a linked table caches them.
// Raises odbc::ErroServidor as linhasDoServidor, with 3011 last when the server has no such
// table.
std::vector<DefinicaoCampo> camposDoServidor(EstadoMotor& estado, const std::string& conexao,
                                             const std::string& tabela);

// The indexes of table `tabela` on the server of `conexao` whose key columns are all among
// `campos` (the link's fields), as a linked table keeps them: primary ones also unique and
// required. None when the server refuses to list them; raises odbc::ErroServidor when the
// connection is lost or cannot be made.
std::vector<DefinicaoIndice> indicesDoServidor(EstadoMotor& estado, const std::string& conexao,
                                               const std::string& tabela,
                                               const std::vector<DefinicaoCampo>& campos);

// The rows of "SELECT * FROM [tabela]" on the server of `conexao` (reading a linked table).
std::unique_ptr<FonteLinhas> linhasDaTabelaDoServidor(EstadoMotor& estado,
                                                      const std::string& conexao,
                                                      const std::string& tabela);

}  // namespace motor::detalhe
