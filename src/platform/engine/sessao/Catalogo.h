// Catalogo: the engine's own tables in a database file (what SQLite does not keep: Access
// types, sizes, defaults, field and index properties, links, query definitions, the
// password's hash). docs/formato-arquivo.md describes them.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/tipos/Definicoes.h"

namespace motor::detalhe {

// The application_id of a database file of this engine ("TALV").
inline constexpr int32_t idAplicacao = 0x54414C56;
inline constexpr int32_t versaoFormato = 1;

struct DefinicaoTabela {
    std::string nome;
    int32_t atributos = 0;
    std::string conexao;  // "" for a local table
    std::string origem;   // the server table of a link
    std::vector<DefinicaoCampo> campos;
    std::vector<DefinicaoIndice> indices;

    const DefinicaoCampo* campo(std::string_view nome) const;
    DefinicaoCampo* campo(std::string_view nome);
    const DefinicaoIndice* indice(std::string_view nome) const;
};

struct DefinicaoConsulta {
    std::string nome;
    std::string sql;
    std::string conexao;
    bool retornaRegistros = true;
    int32_t tempoOdbc = 60;
};

// Every function works on an open connection inside the caller's transaction and raises the
// engine's errors for SQLite failures.
namespace catalogo {

// Makes the catalog tables of a new file and marks it with the application id.
void criar(sqlite3* c);
// True when the file holds the catalog of a format this engine reads.
bool valido(sqlite3* c);

std::vector<std::string> nomesTabelas(sqlite3* c);
std::optional<DefinicaoTabela> lerTabela(sqlite3* c, std::string_view nome);
// Replaces what the catalog says of table `def.nome` (fields and indexes included).
void gravarTabela(sqlite3* c, const DefinicaoTabela& def);
void apagarTabela(sqlite3* c, std::string_view nome);

std::vector<DefinicaoConsulta> lerConsultas(sqlite3* c);
// Replaces the definition named `anterior` (or adds it when `anterior` is not stored).
void gravarConsulta(sqlite3* c, std::string_view anterior, const DefinicaoConsulta& def);
void apagarConsulta(sqlite3* c, std::string_view nome);

// Rewrites the connect text of every link and query definition as `f` gives it.
void regravarConexoes(sqlite3* c, const std::function<std::string(const std::string&)>& f);

std::optional<std::string> propriedade(sqlite3* c, std::string_view chave);
void gravarPropriedade(sqlite3* c, std::string_view chave, const std::optional<std::string>& valor);

// True for the names of the catalog's own tables (no user table may take them).
bool nomeReservado(std::string_view nome);

}  // namespace catalogo
}  // namespace motor::detalhe
