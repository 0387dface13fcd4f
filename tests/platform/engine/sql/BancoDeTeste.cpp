// BancoDeTeste: the in-memory connection the dialect tests run on.
#include "platform/engine/sql/BancoDeTeste.h"

#include <variant>

#include "platform/engine/sql/NumerosSql.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql::teste {

namespace {

struct FinalizarComando {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Comando = std::unique_ptr<sqlite3_stmt, FinalizarComando>;

[[noreturn]] void falhar(sqlite3* db) {
    const char* mensagem = sqlite3_errmsg(db);
    if (auto erro = erroDeFuncao(mensagem)) throw *erro;
    throw base::Erro(0, mensagem);
}

Comando preparar(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
        falhar(db);
    return Comando(st);
}

}  // namespace

BancoDeTeste::BancoDeTeste() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db_.reset(db);
    registrarFuncoes(db, base::Regional::brasileiro(),
                     [] { return base::DataSerial{agoraDosTestes}; });
}

std::string BancoDeTeste::texto(sqlite3_stmt* st, int coluna) {
    switch (sqlite3_column_type(st, coluna)) {
        case SQLITE_NULL:
            return "Nulo";
        case SQLITE_INTEGER:
            return std::to_string(sqlite3_column_int64(st, coluna));
        case SQLITE_FLOAT:
            return textoSqlDeDuplo(sqlite3_column_double(st, coluna));
        default:
            return "'" +
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, coluna))) +
                   "'";
    }
}

std::vector<std::vector<std::string>> BancoDeTeste::consultar(std::string_view sqlite) {
    Comando st = preparar(db_.get(), sqlite);
    std::vector<std::vector<std::string>> r;
    while (true) {
        const int rc = sqlite3_step(st.get());
        if (rc == SQLITE_DONE) return r;
        if (rc != SQLITE_ROW) falhar(db_.get());
        std::vector<std::string> linha;
        for (int i = 0; i < sqlite3_column_count(st.get()); ++i)
            linha.push_back(texto(st.get(), i));
        r.push_back(std::move(linha));
    }
}

void BancoDeTeste::executar(std::string_view sqlite) {
    consultar(sqlite);
}

int BancoDeTeste::executarAccess(std::string_view access) {
    const auto instrucao = traduzir(access);
    executar(std::get<ConsultaTraduzida>(instrucao).sql);
    return sqlite3_changes(db_.get());
}

std::vector<std::string> BancoDeTeste::linhas(std::string_view access) {
    const auto instrucao = traduzir(access);
    std::vector<std::string> r;
    for (const auto& linha : consultar(std::get<ConsultaTraduzida>(instrucao).sql)) {
        std::string s;
        for (size_t i = 0; i < linha.size(); ++i) s += (i > 0 ? "|" : "") + linha[i];
        r.push_back(s);
    }
    return r;
}

std::string BancoDeTeste::avaliar(std::string_view expressaoAccess) {
    const auto r = consultar("SELECT " + traduzirExpressao(expressaoAccess));
    return r.at(0).at(0);
}

std::string BancoDeTeste::plano(std::string_view sqlite) {
    std::string r;
    for (const auto& linha : consultar("EXPLAIN QUERY PLAN " + std::string(sqlite)))
        r += (r.empty() ? "" : "; ") + linha.back();
    return r;
}

void criarTabelaProdutos(BancoDeTeste& banco) {
    banco.executar(
        "CREATE TABLE TABELA_PRO (CODIGO TEXT COLLATE JET PRIMARY KEY, NCM TEXT COLLATE JET, "
        "CCLASSTRIB TEXT COLLATE JET, DESCRICAO TEXT COLLATE JET, DATA_ATUALIZADO REAL, "
        "DATA_QVR REAL, DATA_WEB REAL, PRECO REAL)");
    banco.executar(
        "INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO, PRECO) VALUES "
        "('1', '04061090', '000000', 'Queijo Cheese Cheddar', 10.5),"
        "('2', '04061090', '000001', 'RICOTA FRESCA', 8),"
        "('3', '04061090', '000000', 'ricota light', 9.25),"
        "('4', '04061090', NULL, 'Ricota', 7),"
        "('5', '0406109099', '000000', 'Requeijão', 12),"
        "('6', '02011000', '000000', 'Carne bovina', 30),"
        "('7', NULL, '000000', 'Sem NCM', NULL),"
        "('A''B', '02011000', '200003', 'Alcatra', 40),"
        "('8', '0201.10.00', '000000', 'Picanha', 55)");
}

}  // namespace motor::sql::teste
