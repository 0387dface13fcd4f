// QueryDef and QueryDefs: the stored query definitions of a database.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
class QueryDefs {
  public:
    QueryDefs(const QueryDefs&) = delete;
    QueryDefs& operator=(const QueryDefs&) = delete;

    int32_t Count() const;
    // By position from 0, or by name without regard to case; 3265 when there is none.
    QueryDef& operator()(int32_t indice) const;
    QueryDef& operator()(std::string_view nome) const;
    QueryDef* procurar(std::string_view nome) const;
    // Stores a definition made with the QueryDef constructor and returns it (3012 when the
    // name is taken, 3001 for an empty name).
    QueryDef& Append(std::unique_ptr<QueryDef> consulta);
    // Deletes the definition of that name from the file (3265 when absent).
    void Delete(std::string_view nome);
    // Reloads the list from the file.
    void Refresh();

    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

    // Engine use.
    explicit QueryDefs(std::shared_ptr<detalhe::Sessao> sessao);
    ~QueryDefs();
    QueryDef& criar(const std::string& nome, const std::string& sql);
    void invalidar();

  private:
    void verificarValido() const;

    std::shared_ptr<detalhe::Sessao> sessao_;
    std::vector<std::unique_ptr<QueryDef>> itens_;
    std::vector<std::unique_ptr<QueryDef>> excluidos_;
};

}  // namespace motor
