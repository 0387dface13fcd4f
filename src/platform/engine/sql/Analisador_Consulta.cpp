// Consulta: SELECT (with TOP, DISTINCT, joins, GROUP BY, HAVING, UNION, ORDER BY) written as a
// SQLite statement, and the end of a clause's expression.
#include <string>

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/ErrosSintaxe.h"

namespace motor::sql {

namespace {

// What may follow an expression of a clause; anything else means an operator is missing.
constexpr std::string_view palavrasAposExpressao[] = {
    "FROM", "WHERE", "GROUP", "HAVING", "ORDER", "UNION", "AS",   "INTO",
    "ON",   "INNER", "LEFT",  "RIGHT",  "JOIN",  "ASC",   "DESC", "SET"};

// The test does not know which clause is being read; the caller decides whether the word fits
// there. A new clause that follows an expression needs its first word in the list above, or its
// expression fails with a missing operator.
bool podeSeguirExpressao(const Token& t) {
    if (t.tipo == TipoToken::Fim) return true;
    if (t.tipo == TipoToken::Simbolo) return t.texto == ";" || t.texto == ")" || t.texto == ",";
    for (std::string_view p : palavrasAposExpressao)
        if (ePalavra(t, p)) return true;
    return false;
}

// A GROUP BY or ORDER BY term. An expression sorts with the engine's collation; a column by
// its own (JET for text columns), so that its index can serve; a bare whole number is a column
// position and stays as it is.
std::string termoDeOrdem(const Expr& e) {
    // The parentheses matter because COLLATE binds tighter than SQLite's operators: in a || b
    // COLLATE JET it would apply to b alone.
    if (e.inteiroLiteral || e.coluna || e.numerico) return comoValor(e);
    return "(" + comoValor(e) + ")" + sufixoColacao;
}

}  // namespace

// Moves inicioClausula_ to this expression and leaves it there, so a failure further in quotes
// from here. A caller that needs the old position saves it, as subconsulta does.
Expr Analisador::expressaoDeClausula() {
    inicioClausula_ = atual().inicio;
    Expr e = expressao();
    if (!podeSeguirExpressao(atual()))
        falhar(sintaxe::Expressao, "operador faltando", inicioClausula_);
    return e;
}

ConsultaTraduzida Analisador::selecao() {
    ConsultaTraduzida c;
    // Reading the query fills tabelas_ and colunasDeData_ as a side effect, so both are copied
    // after this call.
    c.sql = consultaComposta();
    exigirFimDaInstrucao();
    c.tipo = TipoConsulta::Selecao;
    c.retornaLinhas = true;
    c.tabelas = tabelas_;
    c.colunasDeData = colunasDeData_;
    return c;
}

// SELECT must be the current token, because consultaSimples steps over it without a test. The
// clause start is put back so that later failures in the outer expression quote the outer clause.
std::string Analisador::subconsulta() {
    const size_t inicio = inicioClausula_;
    std::string sql = consultaComposta();
    inicioClausula_ = inicio;
    if (!aceitarSimbolo(")")) falhar(sintaxe::Expressao, "falta ')' após a subconsulta", inicio);
    return sql;
}

std::string Analisador::consultaComposta() {
    ++nivelConsulta_;
    // A sub-query in the select list comes through here too, so the flag is saved and put back at
    // the end; otherwise the outer list would lose its place as first part.
    const bool primeiraAntes = primeiraParte_;
    primeiraParte_ = true;
    std::vector<Simples> partes{consultaSimples()};
    primeiraParte_ = false;
    std::vector<std::string> uniao;
    while (aceitarPalavra("UNION")) {
        // uniao[i] joins part i to part i + 1, so it holds one entry fewer than partes.
        uniao.push_back(aceitarPalavra("ALL") ? " UNION ALL " : " UNION ");
        if (!palavra("SELECT"))
            falhar(sintaxe::Selecao, "esperava SELECT após UNION", atual().inicio);
        partes.push_back(consultaSimples());
    }
    std::string ordem;
    // ORDER BY is read once, after the last UNION part, and so sorts the joined result.
    if (palavra("ORDER")) ordem = ordenacao();
    std::string sql;
    if (partes.size() == 1) {
        // LIMIT goes after ORDER BY, so TOP takes the first rows of the sorted result. This is why
        // consultaSimples hands top back apart from its SQL.
        sql = partes[0].sql + ordem;
        if (!partes[0].top.empty()) sql += " LIMIT " + partes[0].top;
    } else {
        for (size_t i = 0; i < partes.size(); ++i) {
            if (i > 0) sql += uniao[i - 1];
            // SQLite takes no LIMIT inside a UNION part, so a part with TOP is wrapped: SELECT TOP
            // 5 a FROM t becomes SELECT * FROM (SELECT a FROM t LIMIT 5).
            if (partes[i].top.empty())
                sql += partes[i].sql;
            else
                sql += "SELECT * FROM (" + partes[i].sql + " LIMIT " + partes[i].top + ")";
        }
        sql += ordem;
    }
    primeiraParte_ = primeiraAntes;
    --nivelConsulta_;
    return sql;
}

Analisador::Simples Analisador::consultaSimples() {
    const size_t inicio = atual().inicio;
    avancar();  // SELECT
    Simples s;
    s.sql = "SELECT ";
    bool porcento = false;
    // DISTINCTROW and ALL are read and leave no trace in the SQL.
    if (aceitarPalavra("DISTINCT")) {
        s.sql += "DISTINCT ";
    } else if (!aceitarPalavra("DISTINCTROW")) {
        aceitarPalavra("ALL");
    }
    if (aceitarPalavra("TOP")) {
        // The digits are copied into LIMIT as written, so a number token such as 1.5 is refused
        // here.
        if (atual().tipo != TipoToken::Numero ||
            atual().texto.find_first_not_of("0123456789") != std::string::npos)
            falhar(sintaxe::Selecao, "TOP pede um número inteiro", inicio);
        s.top = atual().texto;
        avancar();
        // With TOP 10 PERCENT over 25 rows the count becomes (25 * 10 + 99) / 100 = 3 by whole
        // division. The rows are counted after WHERE, GROUP BY and HAVING.
        porcento = aceitarPalavra("PERCENT");
    }
    s.sql += listaSelecao();
    // INTO is among the words that may end an expression, so the select list stops cleanly and
    // this more exact message is given.
    if (palavra("INTO"))
        falhar(sintaxe::Selecao,
               "SELECT ... INTO não é aceito por este motor; use CREATE TABLE e INSERT INTO",
               inicio);
    if (aceitarPalavra("FROM")) s.sql += " FROM " + origens();
    // The condition is used as SQLite gives it, without comoValor, since a filter needs no -1 for
    // true.
    if (aceitarPalavra("WHERE")) s.sql += " WHERE " + expressaoDeClausula().sql;
    if (palavra("GROUP")) {
        avancar();
        if (!aceitarPalavra("BY")) falhar(sintaxe::Selecao, "esperava GROUP BY", inicio);
        s.sql += " GROUP BY ";
        bool primeiro = true;
        do {
            // Terms get the same collation as in ORDER BY, so texts that are equal under JET fall
            // into one group.
            Expr e = expressaoDeClausula();
            if (!primeiro) s.sql += ", ";
            primeiro = false;
            s.sql += termoDeOrdem(e);
        } while (aceitarSimbolo(","));
    }
    if (aceitarPalavra("HAVING")) s.sql += " HAVING " + expressaoDeClausula().sql;
    // TOP n PERCENT: n in every hundred rows of the same query, rounded up.
    if (porcento) s.top = "(SELECT (COUNT(*) * " + s.top + " + 99) / 100 FROM (" + s.sql + "))";
    return s;
}

std::string Analisador::listaSelecao() {
    std::string sql;
    const size_t inicio = atual().inicio;
    do {
        if (!sql.empty()) sql += ", ";
        if (aceitarSimbolo("*")) {
            sql += "*";
            // In a do-while, continue jumps to the condition, so the comma after * is still read.
            continue;
        }
        // A plain t.a also begins with a name and a dot, so nothing is consumed until the third
        // token proves to be *.
        if ((atual().tipo == TipoToken::Nome || atual().tipo == TipoToken::NomeColchete) &&
            seguinte().tipo == TipoToken::Simbolo && seguinte().texto == "." &&
            seguinte(2).tipo == TipoToken::Simbolo && seguinte(2).texto == "*") {
            sql += identificador(atual().texto) + ".*";
            avancar();
            avancar();
            avancar();
            continue;
        }
        if (palavra("FROM") || fim())
            falhar(sintaxe::Selecao, "falta um campo na lista de seleção", inicio);
        Expr e = expressaoDeClausula();
        // As a result column, a comparison must show the engine's -1 or 0.
        sql += comoValor(e);
        std::string nome;
        // SELECT a + 1, b, c * 2 gives Expr1000, b and Expr1001. A bare column leaves nome empty
        // and gets no AS. The counter belongs to the parser, so sub-queries continue the same
        // numbering.
        if (aceitarPalavra("AS"))
            nome = lerNome(sintaxe::Selecao, "um nome após AS");
        else if (!e.coluna)
            nome = "Expr" + std::to_string(1000 + expressoesSemNome_++);
        if (!nome.empty()) sql += " AS " + identificador(nome);
        // The result columns of the statement itself (not of its sub-queries) that hold dates.
        if (e.data && nivelConsulta_ == 1 && primeiraParte_ && !nome.empty())
            colunasDeData_.push_back(nome);
    } while (aceitarSimbolo(","));
    return sql;
}

std::string Analisador::origens() {
    std::string sql = origem();
    while (aceitarSimbolo(",")) sql += ", " + origem();
    return sql;
}

// Joins are appended as read, so they group from the left. The right side is a single source; a
// join there needs its own parentheses.
std::string Analisador::origem() {
    std::string sql = origemPrimaria();
    while (true) {
        const size_t inicio = atual().inicio;
        std::string tipo;
        if (aceitarPalavra("INNER")) {
            tipo = " INNER JOIN ";
        } else if (aceitarPalavra("LEFT")) {
            aceitarPalavra("OUTER");
            tipo = " LEFT JOIN ";
        } else if (aceitarPalavra("RIGHT")) {
            aceitarPalavra("OUTER");
            // A bare JOIN is looked at but not consumed, because the common check below consumes
            // it.
            tipo = " RIGHT JOIN ";
        } else if (palavra("JOIN")) {
            tipo = " INNER JOIN ";
        } else {
            return sql;
        }
        if (!aceitarPalavra("JOIN")) falhar(sintaxe::Juncao, "esperava JOIN", inicio);
        const std::string direita = origemPrimaria();
        if (!aceitarPalavra("ON")) falhar(sintaxe::Juncao, "esperava ON", inicio);
        sql += tipo + direita + " ON " + expressaoDeClausula().sql;
    }
}

std::string Analisador::origemPrimaria() {
    const size_t inicio = atual().inicio;
    std::string sql;
    if (aceitarSimbolo("(")) {
        if (palavra("SELECT")) {
            sql = "(" + subconsulta() + ")";
            if (aceitarPalavra("AS") || eNome())
                sql += " AS " + identificador(lerNome(sintaxe::From, "um nome"));
            return sql;
        }
        // Parentheses recurse through origem, so their depth is limited. The count goes down again
        // on success; a failure ends the parse.
        aprofundar();
        sql = "(" + origem() + ")";
        --profundidade_;
        if (!aceitarSimbolo(")")) falhar(sintaxe::Juncao, "falta ')'", inicio);
        return sql;
    }
    inicioClausula_ = inicio;
    const std::string tabela = lerNome(sintaxe::From, "o nome de uma tabela");
    // The table is recorded under its own name, not its alias.
    registrarTabela(tabela);
    sql = identificador(tabela);
    if (palavra("IN"))
        falhar(sintaxe::From, "tabelas de outro banco de dados (IN) não são aceitas", inicio);
    if (aceitarPalavra("AS")) {
        sql += " AS " + identificador(lerNome(sintaxe::From, "um nome após AS"));
    } else if (eNome()) {
        sql += " AS " + identificador(lerNome(sintaxe::From, "um nome"));
    }
    return sql;
}

std::string Analisador::ordenacao() {
    const size_t inicio = atual().inicio;
    avancar();  // ORDER
    if (!aceitarPalavra("BY")) falhar(sintaxe::OrderBy, "esperava ORDER BY", inicio);
    std::string sql = " ORDER BY ";
    bool primeiro = true;
    do {
        // Without this test, an ORDER BY cut short would fail as a faulty expression instead of a
        // missing field.
        if (fim()) falhar(sintaxe::OrderBy, "falta um campo", inicio);
        Expr e = expressaoDeClausula();
        if (!primeiro) sql += ", ";
        primeiro = false;
        sql += termoDeOrdem(e);
        // ASC is read and dropped, as ascending is SQLite's default.
        if (aceitarPalavra("DESC"))
            sql += " DESC";
        else
            aceitarPalavra("ASC");
    } while (aceitarSimbolo(","));
    return sql;
}

}  // namespace motor::sql
