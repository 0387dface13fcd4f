// TableDef and TableDefs: the tables of a database, local or linked.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Field.h"
#include "platform/engine/Index.h"
#include "platform/engine/apoio/Erros.h"

struct sqlite3;

namespace motor {

namespace detalhe {
class Sessao;
struct DefinicaoTabela;
}  // namespace detalhe

class TableDef final : private detalhe::DonoCampo,
                       private detalhe::DonoColecaoCampos,
                       private detalhe::DonoIndice,
                       private detalhe::DonoColecaoIndices {
  public:
    ~TableDef();
    TableDef(const TableDef&) = delete;
    TableDef& operator=(const TableDef&) = delete;

    // Every call on a table definition whose database has been closed raises 3420.

    // Setting Name on an appended definition renames the table (3010 when the name is taken by
    // a table or a query definition).
    const std::string& Name() const;
    void Name(const std::string& nome);
    // The link's connect text ("ODBC;DSN=...;" for a server table); "" for a local table.
    // Settable before Append, and on an appended link (takes effect at RefreshLink).
    const std::string& Connect() const;
    void Connect(const std::string& conexao);
    // The table's name on the server, for a link.
    const std::string& SourceTableName() const;
    void SourceTableName(const std::string& nome);
    // atributo_tabela flags; links also carry 0x20000 (keep the user and password) when given.
    int32_t Attributes() const;
    void Attributes(int32_t atributos);

    // Reads the server table's fields and indexes (name, key fields, unique, primary) again
    // into the link's cached ones (a server link: Connect starting "ODBC;"). Raises 3011 when the
    // server has no such table, 3151 when no connection can be made, 3146 after the server's
    // entries for another server failure; 3170 for a link of another kind, 3219 for a local table.
    void RefreshLink();

    motor::Fields& Fields();
    motor::Indexes& Indexes();

    // A new field or index for this definition, not yet appended.
    std::unique_ptr<Field> CreateField(const std::string& nome = {},
                                       int16_t tipo = static_cast<int16_t>(TipoCampo::Texto),
                                       int32_t tamanho = 0);
    std::unique_ptr<Field> CreateField(const std::string& nome, TipoCampo tipo,
                                       int32_t tamanho = 0);
    std::unique_ptr<Index> CreateIndex(const std::string& nome = {});

    // The link's table on the server: SourceTableName, or the definition's name without one.
    const std::string& tabelaNoServidor() const;

    // Engine use.
    TableDef(std::shared_ptr<detalhe::Sessao> sessao, std::string nome);
    bool gravada() const { return gravada_; }
    const std::string& nomeItem() const { return nome_; }
    void marcarGravada() { gravada_ = true; }
    void invalidar() { sessao_.reset(); }
    void verificarValido() const override;
    void registrar(const base::Erro& erro) const override;
    // The definition as it stands, and the definition read from the catalog taken over in
    // place (field and index objects keep their identity by name).
    detalhe::DefinicaoTabela definicao() const;
    // The same, with the passwords of its connect text encrypted as the file keeps them.
    detalhe::DefinicaoTabela definicaoGuardada() const;
    void carregar(const detalhe::DefinicaoTabela& def);
    void ligar(std::shared_ptr<detalhe::Sessao> sessao) { sessao_ = std::move(sessao); }

  private:
    // Field hooks.
    void definicaoAlterada(const Field& campo, const detalhe::DefinicaoCampo& anterior) override;
    void valorAtribuido(Field& campo) override;
    bool definicaoSomenteLeitura() const override;
    void antesDeAcrescentar(const Field& campo) override;
    void antesDeExcluir(const Field& campo) override;
    detalhe::DonoCampo* donoDosCampos() override { return this; }
    void alterarNoArquivo(const std::function<void(sqlite3*)>& alteracao);
    void recarregar();
    // Index hooks.
    void indiceRenomeado(const std::string& anterior, const std::string& novo) override;
    bool indiceGravado(const std::string& nome) const override;
    void antesDeAcrescentar(const Index& indice) override;
    void antesDeExcluir(const Index& indice) override;
    detalhe::DonoIndice* donoDosIndices() override { return this; }

    std::shared_ptr<detalhe::Sessao> sessao_;  // null once the database is closed
    std::string nome_;
    std::string conexao_;
    std::string origem_;
    int32_t atributos_ = 0;
    bool gravada_ = false;
    motor::Fields campos_;
    motor::Indexes indices_;
};

// The table definitions of a database: its local tables and its links, in name order.
class TableDefs
    : public detalhe::Colecao<TableDef, TableDefs, erro::TabelaJaExiste, detalhe::Guarda::dono> {
  public:
    // Every call raises 3420 once the database is closed. Lookups by position from 0, or by
    // name without regard to case; 3265 when there is none. Append stores a new definition and
    // returns it: a local table is created with its fields and indexes (3264 without fields; 3010
    // when the name is taken); a link is stored with its connect text and source table, and a
    // server link ("ODBC;...") caches the server table's fields and indexes (3011 when the server
    // has no such table; a server that cannot be reached leaves the link stored without fields, for
    // RefreshLink to read). Delete drops the table (or removes the link) of that name: 3265 when
    // absent. A reference to the deleted definition raises 3420 afterwards. Refresh reloads the
    // list from the file (tables another program created appear; references to definitions that
    // still exist stay valid).
    void Refresh();

    // Engine use.
    explicit TableDefs(std::shared_ptr<detalhe::Sessao> sessao);
    ~TableDefs();
    void invalidar();

  private:
    friend class detalhe::Colecao<TableDef, TableDefs, erro::TabelaJaExiste, detalhe::Guarda::dono>;
    friend std::shared_ptr<detalhe::Sessao> donoDosItensDe(TableDefs* dono) {
        return dono->sessao_;
    }
    void verificarValido() const;
    void registrar(const base::Erro& erro) const;
    TableDef& acrescentar(std::unique_ptr<TableDef> tabela);
    void excluir(std::string_view nome);

    std::shared_ptr<detalhe::Sessao> sessao_;
};

}  // namespace motor
