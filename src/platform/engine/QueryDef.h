// QueryDef and QueryDefs: the stored query definitions of a database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Colecao.h"
#include "platform/engine/apoio/Erros.h"

namespace motor {

namespace detalhe {
class Sessao;
}
class Recordset;

class QueryDef {
  public:
    // A definition not yet stored: QueryDefs::Append stores it.
    QueryDef(std::string nome, std::string sql);
    ~QueryDef();
    QueryDef(const QueryDef&) = delete;
    QueryDef& operator=(const QueryDef&) = delete;

    // Every call on a definition whose database has been closed (or that was deleted) raises
    // 3420. Each setter stores the change in the file at once.

    const std::string& Name() const;
    void Name(const std::string& nome);  // 3012 when a query definition has that name
    const std::string& SQL() const;
    void SQL(const std::string& sql);
    // "" for a query in the engine's own SQL; "ODBC;..." for a pass-through query, whose SQL
    // goes to the server unchanged.
    const std::string& Connect() const;
    void Connect(const std::string& conexao);
    bool ReturnsRecords() const;
    void ReturnsRecords(bool retorna);
    // Seconds a pass-through query may run on the server.
    int32_t ODBCTimeout() const;
    void ODBCTimeout(int32_t segundos);

    // Runs the query and returns its rows (tipo and opcoes as Database::OpenRecordset; a
    // recordset named after the definition); SQL errors as Database::OpenRecordset. A
    // pass-through definition runs its SQL on the server (ODBCTimeout seconds) and gives a
    // read-only snapshot of the first result set with columns; it raises 3146 after the
    // server's entries in DBEngine::Errors when the server refuses it, 3151 when no connection
    // can be made, 3219 when ReturnsRecords is False or no result set has columns.
    std::unique_ptr<Recordset> OpenRecordset(int tipo = 0, int opcoes = 0);

    // Engine use.
    QueryDef(std::shared_ptr<detalhe::Sessao> sessao, std::string nome, std::string sql,
             std::string conexao, bool retornaRegistros, int32_t tempoOdbc);
    void invalidar() {
        sessao_.reset();
        invalido_ = true;
    }
    void verificarValido() const;
    void ligar(std::shared_ptr<detalhe::Sessao> sessao) { sessao_ = std::move(sessao); }
    const std::string& nomeItem() const { return nome_; }

  private:
    friend class QueryDefs;
    void gravar(const std::string& anterior);
    void gravarOuAdiar();

    std::shared_ptr<detalhe::Sessao> sessao_;
    std::string nome_;
    std::string sql_;
    std::string conexao_;
    bool retornaRegistros_ = true;
    int32_t tempoOdbc_ = 60;
    bool invalido_ = false;
};

// The stored query definitions, in name order.
class QueryDefs
    : public detalhe::Colecao<QueryDef, QueryDefs, erro::ObjetoJaExiste, detalhe::Guarda::dono> {
  public:
    // Lookups by position from 0, or by name without regard to case; 3265 when there is none.
    // Append stores a definition made with the QueryDef constructor and returns it (3012 when
    // the name is taken, 3001 for an empty name). Delete deletes the definition of that name
    // from the file (3265 when absent). Refresh reloads the list from the file.
    void Refresh();

    // Engine use.
    explicit QueryDefs(std::shared_ptr<detalhe::Sessao> sessao);
    ~QueryDefs();
    QueryDef& criar(const std::string& nome, const std::string& sql);
    void invalidar();

  private:
    friend class detalhe::Colecao<QueryDef, QueryDefs, erro::ObjetoJaExiste, detalhe::Guarda::dono>;
    friend std::shared_ptr<detalhe::Sessao> donoDosItensDe(QueryDefs* dono) {
        return dono->sessao_;
    }
    void verificarValido() const;
    void registrar(const base::Erro& erro) const;
    QueryDef& acrescentar(std::unique_ptr<QueryDef> consulta);
    void excluir(std::string_view nome);

    std::shared_ptr<detalhe::Sessao> sessao_;
};

}  // namespace motor
