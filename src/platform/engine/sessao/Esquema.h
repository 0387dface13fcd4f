// Esquema: the schema changes of the engine carried out on SQLite, with the catalog kept in
// step. Each runs inside the caller's write transaction and raises the engine's numbers.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

#include "platform/engine/sessao/Catalogo.h"

namespace motor::detalhe::esquema {

// The table, or nothing; a name that is neither table nor link gives nothing.
std::optional<DefinicaoTabela> tabela(sqlite3* c, std::string_view nome);
// The table or raises `numero` with its name.
DefinicaoTabela tabelaOuErro(sqlite3* c, std::string_view nome, int32_t numero);

// A local table (its SQLite table, indexes and catalog entry) or a link (catalog only).
// Raises 3010 when a table, link or query definition has that name, 3264 for a local table
// without fields, 3191 for a field named twice, 3283 for two primary indexes.
void criarTabela(sqlite3* c, DefinicaoTabela t);
void apagarTabela(sqlite3* c, std::string_view nome);  // 3376 when absent
void renomearTabela(sqlite3* c, std::string_view nome, const std::string& novo);  // 3010, 3376

// Raises 3371 when the table is absent, 3380 when the field exists.
void adicionarCampo(sqlite3* c, std::string_view tabela, DefinicaoCampo campo);
// Raises 3371, 3381 (no such field), 3280 (an index uses it).
void apagarCampo(sqlite3* c, std::string_view tabela, std::string_view campo);
// Gives field `campo` the definition `novo` (name, type, size, rules), converting its data:
// 3371, 3265 (no such field), 3191 (the new name is taken).
void alterarCampo(sqlite3* c, std::string_view tabela, std::string_view campo, DefinicaoCampo novo);

// Raises 3371, 3375 (the table has an index of that name), 3283 (a second primary index),
// 3264 (no fields), 3265 (a key field the table lacks), 3022 (rows that repeat a key).
void criarIndice(sqlite3* c, std::string_view tabela, DefinicaoIndice indice);
void apagarIndice(sqlite3* c, std::string_view tabela, std::string_view indice);  // 3371, 3372
void renomearIndice(sqlite3* c, std::string_view tabela, std::string_view indice,
                    const std::string& novo);  // 3371, 3265, 3284

// A column for a field without its rules: name, the type's storage and, for text, the
// engine's collation (a link's rows copied for the engine's SQL).
std::string colunaDaCopia(const DefinicaoCampo& campo);

// Fills in what a field definition leaves to its type (sizes, the counter's attributes) and
// translates its default for SQLite.
DefinicaoCampo completar(DefinicaoCampo campo);

}  // namespace motor::detalhe::esquema
