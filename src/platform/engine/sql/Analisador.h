// Analisador: the parser of the Access SQL dialect. It reads the tokens of one statement and
// writes its SQLite form while it reads (expressions, queries, data changes), or fills the
// schema-change structure (DDL).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/sql/Lexico.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql {

// A column as written: its SQLite reference, its name and the table it is qualified with ("" for
// none).
struct ReferenciaColuna {
    std::string sql;
    std::string nome;
    std::string tabela;
};

// One translated expression.
struct Expr {
    std::string sql;
    bool condicao = false;        // SQLite's truth value (1/0/Null): comparisons, LIKE, AND ...
    bool numerico = false;        // known to be a number
    bool inteiroLiteral = false;  // a bare whole number (a column position in ORDER BY)
    bool coluna = false;          // a column reference
    bool data = false;            // known to be a date (a serial the engine shows as a date)
    bool literal = false;         // a number, text or date written in the statement
    // For "column = literal": the column's and the literal's SQL, so that a chain of OR on one
    // column can be written as an IN list.
    std::string colunaIgual;
    std::string valorIgual;
    std::optional<std::string> texto;            // a text literal: its value
    size_t ordemTexto = 0;                       // and its place among the literals, from 1
    std::optional<ReferenciaColuna> referencia;  // a column reference
    bool dataDeTexto = false;  // CVDATE of a text literal, bound as its serial (dobrarData)
    std::optional<ReferenciaColuna> esquerdaDe;  // LEFT(column, n), n a whole number
    int tamanhoEsquerda = 0;                     // and its n
};

class Analisador {
  public:
    // `parametrizar`: the text literals of a data change become parameters (traduzirComParametros).
    explicit Analisador(std::string_view sql, ColunaIndexada colunaIndexada = {},
                        bool parametrizar = false, TipoDaColuna tipoDaColuna = {});

    Instrucao instrucao();
    std::string expressaoIsolada();

  private:
    // Tokens.
    const Token& atual() const { return tokens_[pos_]; }
    const Token& seguinte(size_t k = 1) const;
    bool palavra(std::string_view p) const { return ePalavra(atual(), p); }
    bool aceitarPalavra(std::string_view p);
    bool simbolo(std::string_view s) const {
        return atual().tipo == TipoToken::Simbolo && atual().texto == s;
    }
    bool aceitarSimbolo(std::string_view s);
    bool fim() const { return atual().tipo == TipoToken::Fim; }
    void avancar() {
        if (!fim()) ++pos_;
    }
    // A name (plain or bracketed, not a reserved word); fails with `numeroErro`.
    std::string lerNome(int32_t numeroErro, std::string_view oQue);
    bool eNome() const;
    // The text of the statement from byte `inicio` up to the end of the current token.
    std::string_view trechoAte(size_t inicio) const;
    [[noreturn]] void falhar(int32_t numero, std::string_view contexto, size_t inicio) const;
    void exigirFimDaInstrucao();
    void registrarTabela(const std::string& nome);

    // One more level of nesting; fails with 3360 past the limit.
    void aprofundar();

    // Expressions (Expressao.cpp), from the lowest precedence to the highest.
    Expr expressao();
    Expr disjuncao();
    Expr conjuncao();
    Expr negacaoLogica();
    Expr comparacao();
    // One step of comparacao: `e` compared by the operator at the current token; `e` with the
    // LIKE, BETWEEN, IN or IS that follows it, or nothing when none does.
    Expr comparacaoBinaria(Expr e);
    std::optional<Expr> predicado(const Expr& e, int& passos);
    Expr concatenacao();
    Expr soma();
    Expr modulo();
    Expr divisaoInteira();
    Expr produto();
    Expr negacao();
    Expr potencia();
    Expr primario();
    bool dobrarData(std::string_view nome, const std::vector<Expr>& args, Expr& e);
    Expr chamada(const Token& nome);
    std::vector<Expr> argumentos(const Token& nome);
    Expr referencia();
    // The type of the column `nomes` names (a field, or table.field): of the table named, else of
    // the first of the statement's names that is a table with that field.
    std::optional<TipoCampo> tipoDe(const std::vector<std::string>& nomes) const;
    // " AND col >= 'de' AND col < 'ate'" (parameters when parametrizar_) when `coluna` is an
    // indexed text column of the statement's one table and the text literal `literal` gives its
    // condition (LEFT(col, tamanhoEsquerda) =, or LIKE when 0) a range (faixaDoPrefixo); ""
    // otherwise. Recorded in prefixos_ whenever the column is indexed.
    std::string faixaIndexada(const ReferenciaColuna& coluna, const Expr& literal,
                              int tamanhoEsquerda);
    // An expression whose end must be followed by one of the clause words or symbols the caller
    // checks; `inicioClausula_` marks where the quoted text of a failure begins.
    Expr expressaoDeClausula();

    // Queries (Consulta.cpp) and data changes (Alteracoes.cpp).
    ConsultaTraduzida selecao();
    std::string consultaComposta();
    struct Simples {
        std::string sql;
        std::string top;
    };
    Simples consultaSimples();
    std::string listaSelecao();
    std::string origens();
    std::string origem();
    std::string origemPrimaria();
    std::string ordenacao();
    ConsultaTraduzida insercao();
    ConsultaTraduzida atualizacao();
    // The value `e` written into field `campo` of `tabela`: a date into a text field as its
    // date text (the desktop engine writes "01/03/2024", not the serial).
    std::string valorParaCampo(const std::string& tabela, const std::string& campo,
                               const Expr& e) const;
    ConsultaTraduzida exclusao();
    // The optional WHERE of UPDATE and DELETE joined to `condicoes`, the end of the
    // statement, the tables named.
    void concluirComCondicao(ConsultaTraduzida& c, std::vector<std::string> condicoes = {});
    struct TabelaDaJuncao {
        std::string nome;
        std::string apelido;
        std::string sql;  // "T" AS "A"
    };
    // The tables of an UPDATE: one table, or tables joined by INNER JOIN (with Jet's
    // parentheses); their ON conditions are gathered in `condicoes`.
    void juncaoInterna(std::vector<TabelaDaJuncao>& tabelas, std::vector<std::string>& condicoes);
    std::string subconsulta();  // after "(" SELECT: the SQL of the sub-query, ")" read

    // Schema changes (Esquema.cpp).
    Instrucao criacao();
    CriarTabela criarTabela();
    CriarIndice criarIndice(bool unico);
    Instrucao remocao();
    AlterarTabela alterarTabela();
    DefinicaoCampo definicaoCampo(std::vector<Restricao>& restricoes, int32_t numeroErro);
    // The steps of definicaoCampo after the type word: the size in parentheses, one number of
    // it, and the NULL, DEFAULT and constraint clauses. `inicio` is where the statement begins.
    void tamanhoDoCampo(DefinicaoCampo& c, size_t inicio, int32_t numeroErro);
    int32_t numeroDoTamanho(const DefinicaoCampo& c, size_t inicio, int32_t minimo, int32_t maximo);
    void clausulasDoCampo(DefinicaoCampo& c, std::vector<Restricao>& restricoes, size_t inicio);
    Restricao restricaoDeTabela(std::string nome, int32_t numeroErro);
    std::vector<std::string> listaDeCampos(int32_t numeroErro);

    std::string_view fonte_;
    std::vector<Token> tokens_;
    size_t pos_ = 0;
    size_t inicioClausula_ = 0;
    int expressoesSemNome_ = 0;
    int profundidade_ = 0;
    int nivelConsulta_ = 0;       // 1 while reading the statement's own SELECT
    bool primeiraParte_ = false;  // reading the first SELECT of a UNION (it names the columns)
    std::vector<std::string> colunasDeData_;
    std::vector<std::string> tabelas_;
    ColunaIndexada colunaIndexada_;
    TipoDaColuna tipoDaColuna_;
    bool parametrizar_ = false;
    std::vector<size_t> ordemTexto_;  // per token: its place among the text literals, from 1
    std::vector<PrefixoIndexado> prefixos_;
    std::vector<ColunaSemIndice> colunasSemIndice_;
    std::vector<size_t> datasDeTexto_;
    int proximoParametro_ = 1;  // the next parameter after the text literals
};

// Written after an operand to compare it with the engine's collation: " COLLATE JET".
inline const std::string sufixoColacao = std::string(" COLLATE ") + nomeColacao;

// A name as a SQLite identifier: in double quotes, inner double quotes doubled.
std::string identificador(std::string_view nome);
// A text as a SQLite literal: in apostrophes, inner apostrophes doubled.
std::string literalTexto(std::string_view texto);
// The expression as a value: a truth value becomes the engine's -1 / 0.
std::string comoValor(const Expr& e);
// The expression where a text is wanted: a date as its date text, as the desktop engine gives it.
std::string comoTexto(const Expr& e);

}  // namespace motor::sql
