// Alteracoes: INSERT, UPDATE (also over INNER JOINs) and DELETE written as SQLite statements.
#include <string>

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/ErrosSintaxe.h"

namespace motor::sql {

namespace {

// Turns one INSERT, UPDATE or DELETE into SQLite text in a single pass over the tokens, appending
// to the result's sql as each piece is accepted. Each statement method consumes its own verb,
// records the destination table and registers the tables it names. UPDATE first gathers its joined
// tables and their conditions, since SQLite wants them after the SET list; it and DELETE then
// finish in concluirComCondicao, while INSERT finishes by itself. In every case tabelas_ is copied
// only after the end of the statement was demanded, when no more text is left to parse.
constexpr int32_t valoresECamposDiferentes = 3346;

}  // namespace

ConsultaTraduzida Analisador::insercao() {
    // Taken before the verb is consumed, so that errors about the statement as a whole carry the
    // position where it starts.
    const size_t inicio = atual().inicio;
    avancar();  // INSERT
    if (!aceitarPalavra("INTO")) falhar(sintaxe::Insercao, "esperava INTO", inicio);
    ConsultaTraduzida c;
    c.tipo = TipoConsulta::Insercao;
    c.tabelaDestino = lerNome(sintaxe::Insercao, "o nome da tabela");
    registrarTabela(c.tabelaDestino);
    if (palavra("IN"))
        falhar(sintaxe::Insercao, "tabelas de outro banco de dados (IN) não são aceitas", inicio);
    c.sql = "INSERT INTO " + identificador(c.tabelaDestino);
    size_t campos = 0;
    std::vector<std::string> nomes;
    // A parenthesis followed by SELECT opens the source query, not a field list, and is left for
    // the last branch below.
    if (simbolo("(") && !ePalavra(seguinte(), "SELECT")) {
        avancar();
        c.sql += " (";
        do {
            if (campos++ > 0) c.sql += ",";
            std::string nome = lerNome(sintaxe::Insercao, "o nome de um campo");
            // A field written with its table (T.CAMPO) is the field.
            while (aceitarSimbolo(".")) nome = lerNome(sintaxe::Insercao, "o nome de um campo");
            c.sql += identificador(nome);
            nomes.push_back(std::move(nome));
        } while (aceitarSimbolo(","));
        if (!aceitarSimbolo(")")) falhar(sintaxe::Insercao, "falta ')'", inicio);
        c.sql += ")";
    }
    if (aceitarPalavra("VALUES")) {
        if (!aceitarSimbolo("(")) falhar(sintaxe::Insercao, "esperava '(' após VALUES", inicio);
        c.sql += " VALUES (";
        size_t valores = 0;
        do {
            if (valores > 0) c.sql += ",";
            const Expr e = expressaoDeClausula();
            // The position of a value picks its field. Without a field list `nomes` is empty and
            // each value takes comoValor. The bound also covers surplus values: for (A, B) VALUES
            // (1, 2, 3) the third has index 2 and no name, and the count check below then raises
            // 3346 with 3 and 2.
            c.sql += valores < nomes.size() ? valorParaCampo(c.tabelaDestino, nomes[valores], e)
                                            : comoValor(e);
            ++valores;
        } while (aceitarSimbolo(","));
        if (!aceitarSimbolo(")")) falhar(sintaxe::Insercao, "falta ')'", inicio);
        c.sql += ")";
        // With no field list `campos` is 0 and the count is not compared here.
        if (campos > 0 && campos != valores)
            falharSintaxe(valoresECamposDiferentes,
                          "O número de valores da consulta e o número de campos de destino não "
                          "são iguais: " +
                              std::to_string(valores) + " valores para " + std::to_string(campos) +
                              " campos.");
    } else if (palavra("SELECT")) {
        c.sql += " " + consultaComposta();
    } else if (simbolo("(") && ePalavra(seguinte(), "SELECT")) {
        avancar();
        c.sql += " " + subconsulta();
    } else {
        falhar(sintaxe::Insercao, "esperava VALUES ou SELECT", inicio);
    }
    exigirFimDaInstrucao();
    c.tabelas = tabelas_;
    return c;
}

// Puts the join conditions first and the statement's own WHERE last: {c1} with WHERE c2 gives "
// WHERE c1 AND c2". With neither, no WHERE is written and the statement covers the whole table.
void Analisador::concluirComCondicao(ConsultaTraduzida& c, std::vector<std::string> condicoes) {
    if (aceitarPalavra("WHERE")) condicoes.push_back(expressaoDeClausula().sql);
    for (size_t i = 0; i < condicoes.size(); ++i)
        c.sql += (i == 0 ? " WHERE " : " AND ") + condicoes[i];
    exigirFimDaInstrucao();
    c.tabelas = tabelas_;
}

// Flattens a tree of inner joins into one list of tables and one of conditions, calling itself for
// each parenthesis. `(A INNER JOIN B ON c1) INNER JOIN C ON c2` gives A, B, C and c1, c2. The
// leftmost table always comes first, which atualizacao relies on to find its target.
void Analisador::juncaoInterna(std::vector<TabelaDaJuncao>& tabelas,
                               std::vector<std::string>& condicoes) {
    const size_t inicio = atual().inicio;
    const auto item = [&] {
        if (aceitarSimbolo("(")) {
            aprofundar();
            juncaoInterna(tabelas, condicoes);
            --profundidade_;
            if (!aceitarSimbolo(")")) falhar(sintaxe::Juncao, "falta ')'", inicio);
            return;
        }
        TabelaDaJuncao t;
        t.nome = lerNome(sintaxe::Atualizacao, "o nome da tabela");
        registrarTabela(t.nome);
        t.sql = identificador(t.nome);
        // An alias may come without AS, so SET is excluded: in `UPDATE T SET` it must start the
        // assignments, not name T.
        if (aceitarPalavra("AS") || (eNome() && !palavra("SET"))) {
            t.apelido = lerNome(sintaxe::Atualizacao, "um nome");
            t.sql += " AS " + identificador(t.apelido);
        }
        tabelas.push_back(std::move(t));
    };
    item();
    // Stops without consuming the token; the caller then demands the one it needs, SET at the top
    // level or ")" inside parentheses.
    while (!palavra("SET") && !simbolo(")") && !fim()) {
        if (palavra("LEFT") || palavra("RIGHT"))
            falhar(sintaxe::Atualizacao, "uma atualização só aceita INNER JOIN entre as tabelas",
                   inicio);
        // INNER is optional: a bare JOIN passes here and is consumed by the next check. Outer
        // joins were refused above because conditions moved to a WHERE would drop their unmatched
        // rows.
        if (!aceitarPalavra("INNER") && !palavra("JOIN"))
            falhar(sintaxe::Atualizacao, "esperava SET", inicio);
        if (!aceitarPalavra("JOIN")) falhar(sintaxe::Juncao, "esperava JOIN", inicio);
        item();
        if (!aceitarPalavra("ON")) falhar(sintaxe::Juncao, "esperava ON", inicio);
        condicoes.push_back(expressaoDeClausula().sql);
    }
}

// Only an expression marked `data` depends on its destination: it is written with comoTexto for a
// Texto or Memo field. With no type lookup, or a field the lookup doesn't know, it falls back to
// comoValor.
std::string Analisador::valorParaCampo(const std::string& tabela, const std::string& campo,
                                       const Expr& e) const {
    if (!e.data || !tipoDaColuna_) return comoValor(e);
    const std::optional<TipoCampo> tipo = tipoDaColuna_(tabela, campo);
    return tipo == TipoCampo::Texto || tipo == TipoCampo::Memo ? comoTexto(e) : comoValor(e);
}

// UPDATE T SET ..., and Jet's UPDATE A INNER JOIN B ON ... SET A.C = B.D, which SQLite writes
// UPDATE A SET C = B.D FROM B WHERE (the join's conditions) AND (the WHERE).
ConsultaTraduzida Analisador::atualizacao() {
    const size_t inicio = atual().inicio;
    avancar();  // UPDATE
    inicioClausula_ = inicio;
    std::vector<TabelaDaJuncao> tabelas;
    std::vector<std::string> condicoes;
    juncaoInterna(tabelas, condicoes);
    // Never empty here, since juncaoInterna adds a table or raises. The reference holds only while
    // `tabelas` doesn't grow.
    const TabelaDaJuncao& alvo = tabelas.front();
    ConsultaTraduzida c;
    c.tipo = TipoConsulta::Atualizacao;
    c.tabelaDestino = alvo.nome;
    c.sql = "UPDATE " + alvo.sql;
    if (!aceitarPalavra("SET")) falhar(sintaxe::Atualizacao, "esperava SET", inicio);
    c.sql += " SET ";
    bool primeiro = true;
    do {
        // Moved to each assignment in turn, so an error points at the faulty one rather than at
        // UPDATE.
        inicioClausula_ = atual().inicio;
        std::string qualificador;
        std::string campo = lerNome(sintaxe::Atualizacao, "o nome de um campo");
        while (aceitarSimbolo(".") || aceitarSimbolo("!")) {
            // Only the last qualifier is kept: X.T.CAMPO leaves T and CAMPO.
            qualificador = campo;
            campo = lerNome(sintaxe::Atualizacao, "o nome de um campo");
        }
        // SQLite names the field alone: T.CAMPO must be a field of the table changed.
        const std::string q = maiusculasAscii(qualificador);
        // Both the table's name and its alias are accepted, in any ASCII case. A target without an
        // alias has an empty `apelido`, which can't match because `q` is not empty here.
        if (!q.empty() && q != maiusculasAscii(alvo.nome) && q != maiusculasAscii(alvo.apelido))
            falhar(sintaxe::Atualizacao,
                   "só os campos da primeira tabela (" + alvo.nome + ") podem ser alterados",
                   inicioClausula_);
        if (!aceitarSimbolo("=")) falhar(sintaxe::Atualizacao, "esperava '='", inicioClausula_);
        if (!primeiro) c.sql += ", ";
        primeiro = false;
        c.sql +=
            identificador(campo) + " = " + valorParaCampo(alvo.nome, campo, expressaoDeClausula());
    } while (aceitarSimbolo(","));
    // Starts at 1 because the target is already named after UPDATE. Tables A, B, C give " FROM B,
    // C"; a single table gives no FROM.
    for (size_t i = 1; i < tabelas.size(); ++i)
        c.sql += (i == 1 ? " FROM " : ", ") + tabelas[i].sql;
    concluirComCondicao(c, std::move(condicoes));
    return c;
}

ConsultaTraduzida Analisador::exclusao() {
    const size_t inicio = atual().inicio;
    avancar();  // DELETE
    if (!aceitarSimbolo("*") && !palavra("FROM")) {
        // DELETE T.* FROM T, DELETE T FROM T
        inicioClausula_ = inicio;
        // The name before FROM is read and dropped; the table named after FROM is the one used.
        lerNome(sintaxe::Exclusao, "FROM");
        if (aceitarSimbolo(".") && !aceitarSimbolo("*"))
            falhar(sintaxe::Exclusao, "esperava '*'", inicio);
    }
    if (!aceitarPalavra("FROM")) falhar(sintaxe::Exclusao, "esperava FROM", inicio);
    ConsultaTraduzida c;
    c.tipo = TipoConsulta::Exclusao;
    inicioClausula_ = inicio;
    c.tabelaDestino = lerNome(sintaxe::Exclusao, "o nome da tabela");
    registrarTabela(c.tabelaDestino);
    c.sql = "DELETE FROM " + identificador(c.tabelaDestino);
    // Checked before the common ending so that a join or a table list gets this message instead of
    // a complaint about leftover text.
    if (palavra("INNER") || palavra("LEFT") || palavra("RIGHT") || simbolo(","))
        falhar(sintaxe::Exclusao, "exclusão de várias tabelas não é aceita por este motor", inicio);
    concluirComCondicao(c);
    return c;
}

}  // namespace motor::sql
