// Ddl: the statement forms of Transact-SQL written for PostgreSQL, and the catalog statements
// that carry out what PostgreSQL has no statement for (named defaults, identity catch-up,
// one clustered index per table).
#pragma once

#include <cstddef>
#include <set>
#include <string>

#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

class Tradutor;

// Translates the statement of tokens [ini, fim) into `s`. `identidadeLigada` follows the SET
// IDENTITY_INSERT statements of the batch.
void traduzirInstrucao(Tradutor& tr, size_t ini, size_t fim,
                       std::set<std::string>& identidadeLigada, Instrucao& s);

// An index or constraint name on the server: "table.name", quoted.
std::string nomeNoServidor(const std::string& tabela, const std::string& nome);

// Catalog statements (all names lower case, as Instrucao holds them):
// the column holding default `nome` on `tabela` (one row, or none);
std::string sqlColunaDoPadrao(const std::string& tabela, const std::string& nome);
// set the default and mark it with its name; drop it and the mark;
std::string sqlDefinirPadrao(const std::string& tabela, const std::string& coluna,
                             const std::string& valor);
std::string sqlMarcarPadrao(const std::string& tabela, const std::string& coluna,
                            const std::string& nome);
std::string sqlRetirarPadrao(const std::string& tabela, const std::string& coluna);
std::string sqlDesmarcarPadrao(const std::string& tabela, const std::string& coluna);
// drop a real constraint;
std::string sqlExcluirRestricao(const std::string& tabela, const std::string& nome);
// one row when the table already has a clustered index;
std::string sqlTemAgrupado(const std::string& tabela);
// move the identity of every identity column of `tabela` past its largest value.
std::string sqlAjustarIdentidade(const std::string& tabela);

}  // namespace motor::odbc
