// RAII handles for SQLite connections and statements.
#include "platform/engine/apoio/Sqlite.h"

#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

Instrucao::Instrucao(sqlite3* conexao, std::string_view sql) : conexao_(conexao) {
    sqlite3_stmt* s = nullptr;
    // The explicit length lets `sql` be a view without a terminating zero. No tail pointer is
    // asked for, so only the first statement of the text is compiled; executarSql runs several.
    int rc = sqlite3_prepare_v2(conexao, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
    stmt_.reset(s);
    // Asks for the extended code because erroSqlite tells constraint kinds apart by it, and `rc`
    // may hold just the primary one.
    if (rc != SQLITE_OK) throw erroSqlite(conexao, sqlite3_extended_errcode(conexao));
}

namespace {
void verificar(sqlite3* c, int rc) {
    // A bind position counts from 1; one outside the statement's parameters gives SQLITE_RANGE,
    // which erroSqlite reports as 3075.
    if (rc != SQLITE_OK) throw erroSqlite(c, rc);
}
}  // namespace

Instrucao& Instrucao::ligar(int posicao, std::string_view texto) {
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the caller may pass a
    // temporary.
    verificar(conexao_, sqlite3_bind_text(stmt_.get(), posicao, texto.data(),
                                          static_cast<int>(texto.size()), SQLITE_TRANSIENT));
    return *this;
}

Instrucao& Instrucao::ligarSemCopia(int posicao, std::string_view texto) {
    verificar(conexao_, sqlite3_bind_text(stmt_.get(), posicao, texto.data(),
                                          static_cast<int>(texto.size()), SQLITE_STATIC));
    return *this;
}

Instrucao& Instrucao::ligar(int posicao, int64_t numero) {
    verificar(conexao_, sqlite3_bind_int64(stmt_.get(), posicao, numero));
    return *this;
}

Instrucao& Instrucao::ligar(int posicao, double numero) {
    verificar(conexao_, sqlite3_bind_double(stmt_.get(), posicao, numero));
    return *this;
}

Instrucao& Instrucao::ligarNulo(int posicao) {
    verificar(conexao_, sqlite3_bind_null(stmt_.get(), posicao));
    return *this;
}

Instrucao& Instrucao::ligarValor(int posicao, const base::Valor& valor) {
    base::Regional r = base::Regional::brasileiro();
    switch (valor.tipo()) {
        case base::TipoValor::Vazio:
        case base::TipoValor::Nulo:
            return ligarNulo(posicao);
        case base::TipoValor::Booleano:
            // The cast selects the int64_t overload; a plain int would be ambiguous between
            // int64_t and double.
            return ligar(posicao, static_cast<int64_t>(valor.booleano(r) ? -1 : 0));
        case base::TipoValor::Inteiro:
        case base::TipoValor::Longo:
            return ligar(posicao, static_cast<int64_t>(valor.longo(r)));
        case base::TipoValor::Duplo:
        case base::TipoValor::Moeda:
            return ligar(posicao, valor.duplo(r));
        case base::TipoValor::Data:
            return ligar(posicao, valor.data(r).dias);
        case base::TipoValor::Texto:
            return ligar(posicao, valor.texto(r));
    }
    return *this;
}

bool Instrucao::passo() {
    int rc = sqlite3_step(stmt_.get());
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    int estendido = sqlite3_extended_errcode(conexao_);
    // The error is built before the reset, while the connection still holds this failure's
    // message. The reset then leaves the statement ready for another run.
    base::Erro e = erroSqlite(conexao_, estendido);
    sqlite3_reset(stmt_.get());
    throw e;
}

void Instrucao::executar() {
    while (passo()) {
    }
}

void Instrucao::reiniciar() {
    // A reset alone keeps the bound values. Clearing them makes a parameter not bound again NULL
    // instead of a leftover from the previous run.
    sqlite3_reset(stmt_.get());
    sqlite3_clear_bindings(stmt_.get());
}

bool Instrucao::nulo(int coluna) const {
    // Ask this before texto, inteiro or real on the same column: after a conversion SQLite no
    // longer defines the type it reports.
    return sqlite3_column_type(stmt_.get(), coluna) == SQLITE_NULL;
}

std::string Instrucao::texto(int coluna) const {
    // The text is fetched before its length, so that the byte count refers to the UTF-8 form. NULL
    // returns an empty string; nulo tells the two apart.
    const unsigned char* t = sqlite3_column_text(stmt_.get(), coluna);
    if (t == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(t),
                       static_cast<size_t>(sqlite3_column_bytes(stmt_.get(), coluna)));
}

void executarSql(sqlite3* conexao, const std::string& sql) {
    char* mensagem = nullptr;
    int rc = sqlite3_exec(conexao, sql.c_str(), nullptr, nullptr, &mensagem);
    // The copy of the message is not needed, as erroSqlite reads it from the connection. Freeing a
    // null pointer does nothing.
    sqlite3_free(mensagem);
    if (rc != SQLITE_OK) throw erroSqlite(conexao, sqlite3_extended_errcode(conexao));
}

std::string citar(std::string_view nome) {
    std::string r = "\"";
    for (char c : nome) {
        if (c == '"') r += '"';
        r += c;
    }
    return r + "\"";
}

std::string literal(std::string_view texto) {
    std::string r = "'";
    for (char c : texto) {
        // Doubling keeps a quote from ending the literal: d'água becomes 'd''água'.
        if (c == '\'') r += '\'';
        r += c;
    }
    return r + "'";
}

}  // namespace motor::detalhe
