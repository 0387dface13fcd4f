// Vinculos: the engine's SQL over server links. A statement that names links runs on SQLite over
// copies of their rows (TEMP tables named as the links, so the translated SQL reads them as it
// reads local tables, with the same comparisons and functions); what it changes in a copy goes
// to the server row by row, each row found by the link's unique index.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

class FonteLinhas;
class Sessao;

// A link to a server table ("ODBC;..."), as the catalog keeps it.
struct Vinculo {
    DefinicaoTabela def;
    std::string conexao;  // the connect text, its password opened
    std::string tabela;   // the server table

    // The index that finds a row on the server: the primary one, else the first unique one;
    // none when the link has neither (the link is then read-only, as the desktop engine makes
    // a link without a unique index).
    const DefinicaoIndice* chave() const;
};

// The link named `nome`, when it is a server link.
std::optional<Vinculo> vinculoDoServidor(Sessao& sessao, std::string_view nome);

// Runs the data change `sqlAccess`, translated as `consulta`, over copies of the links it names,
// and returns the rows it changed. A change to a link goes to the server (3073 when the link has no
// unique index); a change to a local table is written to the file in one write.
int32_t executarSobreVinculos(const std::shared_ptr<Sessao>& sessao, std::string_view sqlAccess,
                              const sql::ConsultaTraduzida& consulta);

// The server rows of a link (those that meet the Transact-SQL condition `filtro`, when given),
// mapped to its fields; raises the server's errors.
std::vector<std::vector<base::Valor>> linhasDoVinculo(Sessao& sessao, const Vinculo& v,
                                                      const std::optional<std::string>& filtro);

// The conditions of the engine-SQL statement `sqlAccess` over the one link `v` that the server
// can apply while the link is read (fields compared with = to a literal of their kind, or IS
// NULL, joined by AND), written in Transact-SQL; none when the statement reads the link more
// than once or its WHERE is not such a chain. The engine still applies the whole WHERE.
std::optional<std::string> filtroDoServidor(std::string_view sqlAccess, const Vinculo& v);
// True when the statement reads no table (an INSERT ... VALUES).
bool semLeitura(std::string_view sqlAccess);

// The rows of the SELECT `sqlAccess` (translated as `sqlSqlite`) over `tabelas`, some of them
// server links read into copies first. A `dynaset` over one link whose result shows every field of
// the link's key can be edited: its changes, new rows and deletions go to the server by that key.
std::unique_ptr<FonteLinhas> linhasDeVinculos(std::shared_ptr<Sessao> sessao,
                                              const std::vector<std::string>& tabelas,
                                              std::string_view sqlAccess,
                                              const std::string& sqlSqlite, bool dynaset,
                                              const std::vector<std::string>& colunasDeData = {});

// While it lives, the server connection of `v` waits for another connection's locks only as
// long as the engine's busy time-out; a write that waits longer raises 3218.
class EsperaDeBloqueio {
  public:
    EsperaDeBloqueio(Sessao& sessao, const Vinculo& v);
    ~EsperaDeBloqueio();
    EsperaDeBloqueio(const EsperaDeBloqueio&) = delete;
    EsperaDeBloqueio& operator=(const EsperaDeBloqueio&) = delete;

  private:
    Sessao& sessao_;
    std::string conexao_;
};

// Writes to the server table of `v`: the assigned fields (`novos`, nullopt: not assigned) of the
// row whose fields held `antigos`, found by the link's key (3073 without one). Raises 3197 when
// no row has those keys any more or another user changed the fields being written, and the
// server's errors.
void atualizarNoServidor(Sessao& sessao, const Vinculo& v, const std::vector<base::Valor>& antigos,
                         const std::vector<std::optional<base::Valor>>& novos);
void inserirNoServidor(Sessao& sessao, const Vinculo& v,
                       const std::vector<std::optional<base::Valor>>& novos);
void excluirNoServidor(Sessao& sessao, const Vinculo& v, const std::vector<base::Valor>& antigos);
// The row of `v` whose key fields hold the values of `linha` (the link's fields in order), read
// again from the server; none when there is no such row.
std::optional<std::vector<base::Valor>> relerDoServidor(Sessao& sessao, const Vinculo& v,
                                                        const std::vector<base::Valor>& linha);

// The server links among `tabelas`, copied into TEMP tables for as long as the object lives.
class CopiasDeVinculos {
  public:
    // `sqlAccess` is the statement that will read the copies: with one table, only the rows its
    // WHERE can reach are read (none with `soLinhasNovas`, for an INSERT into the link).
    CopiasDeVinculos(std::shared_ptr<Sessao> sessao, const std::vector<std::string>& tabelas,
                     std::string_view sqlAccess, bool soLinhasNovas = false);
    ~CopiasDeVinculos();
    CopiasDeVinculos(const CopiasDeVinculos&) = delete;
    CopiasDeVinculos& operator=(const CopiasDeVinculos&) = delete;

    bool vazia() const { return copias_.empty(); }
    // The copy of link `nome`, or none.
    const Vinculo* vinculo(std::string_view nome) const;
    // Carries to the server what the statement just run changed in the copy of `nome`: its
    // changed rows by key, its deleted rows, its new rows, all in one server transaction
    // (none of them written on any failure).
    void gravarAlteracoes(std::string_view nome);

  private:
    struct Copia {
        Vinculo vinculo;
        std::vector<std::vector<base::Valor>> linhas;  // as copied, row id = position + 1
    };
    void copiar(const std::vector<std::string>& tabelas, std::string_view sqlAccess,
                bool soLinhasNovas);
    // Drops every copy made (also those of a constructor that failed half-way).
    void apagarCopias();
    std::vector<std::vector<base::Valor>> lerCopia(const Copia& copia, std::vector<int64_t>& ids);

    std::shared_ptr<Sessao> sessao_;
    std::vector<Copia> copias_;
};

}  // namespace motor::detalhe
