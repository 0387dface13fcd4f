// FonteLinhas: where a recordset's rows come from: the rows of a query read at opening, or the
// rows of one table reached by their keys (table-type and table dynasets, which can be edited).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/sessao/Catalogo.h"

namespace motor::detalhe {

class Sessao;

using ValoresNovos = std::vector<std::optional<base::Valor>>;  // nullopt: field not assigned

class FonteLinhas {
  public:
    virtual ~FonteLinhas() = default;

    const std::vector<DefinicaoCampo>& campos() const { return campos_; }
    virtual int64_t total() const = 0;
    // The values of row `posicao` (0 <= posicao < total()).
    virtual std::vector<base::Valor> linha(int64_t posicao) = 0;

    virtual bool atualizavel() const { return false; }
    virtual bool tipoTabela() const { return false; }
    // The fields of a new row: their defaults, or Null.
    virtual std::vector<base::Valor> valoresNovos();
    // Writes the assigned fields of row `posicao`; raises the table's errors.
    virtual void atualizar(int64_t posicao, const ValoresNovos& valores);
    // Adds a row; returns its position.
    virtual int64_t inserir(const ValoresNovos& valores);
    // Deletes row `posicao` (reading it afterwards raises 3167).
    virtual void excluir(int64_t posicao);
    // Table-type: orders the rows by an index ("" for the table's own order).
    virtual void definirIndice(const std::string& nome);
    // Table-type: the position of the first row whose keys compare as asked, or nothing.
    virtual std::optional<int64_t> buscar(std::string_view comparacao,
                                          const std::vector<base::Valor>& chaves);

  protected:
    std::vector<DefinicaoCampo> campos_;
};

// The rows of a SQLite query read at once, each column with its field (the catalog's, for a
// column taken straight from a table) and, for such a column, its table and table field.
struct LeituraLocal {
    std::vector<DefinicaoCampo> campos;
    std::vector<std::string> tabelas;  // per column: the table it comes from, "" when computed
    std::vector<std::string> origens;  // per column: that table's field
    std::vector<std::vector<base::Valor>> linhas;
};
// `colunasDeData`: the computed columns, by name, that hold dates (serials shown as dates).
LeituraLocal lerConsultaLocal(Sessao& sessao, const std::string& sql,
                              const std::vector<std::string>& colunasDeData = {});
// The same from a statement already prepared and bound (left reset).
LeituraLocal lerConsultaLocal(Sessao& sessao, Instrucao& preparada,
                              const std::vector<std::string>& colunasDeData = {});

// The rows of a SQLite query, all read when it opens (no read transaction stays open).
// `tabelas` gives the fields' types of the columns taken straight from a table.
std::unique_ptr<FonteLinhas> linhasDeConsulta(Sessao& sessao, const std::string& sqlSqlite,
                                              const std::vector<std::string>& colunasDeData = {});
std::unique_ptr<FonteLinhas> linhasDeConsulta(Sessao& sessao, Instrucao& preparada,
                                              const std::vector<std::string>& colunasDeData = {});

// The rows of a local table by their keys: table-type (`tipoTabela`) or a dynaset.
std::unique_ptr<FonteLinhas> linhasDeTabela(std::shared_ptr<Sessao> sessao, DefinicaoTabela tabela,
                                            bool tipoTabela);

}  // namespace motor::detalhe
