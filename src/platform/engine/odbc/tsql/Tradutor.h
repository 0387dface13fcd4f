// Tradutor: the translation of one statement's tokens, shared by the statement forms
// (Traducao.cpp), the expressions (Expressao.cpp), the functions (Funcoes.cpp) and the types
// (Tipos.cpp).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/odbc/tsql/Lexico.h"
#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc::tsql {

using Intervalo = std::pair<size_t, size_t>;  // tokens [first, second)

// Where @@ROWCOUNT stood in a translated text (never part of SQL text: a control character).
inline constexpr char MarcaContagem = '\x01';

class Tradutor {
  public:
    Tradutor(const std::vector<Token>& tokens, Instrucao& saida) : t_(tokens), saida_(saida) {}

    const Token& operator[](size_t i) const { return t_[i]; }

    // Tokens [ini, fim) as an expression or a query fragment.
    std::string trecho(size_t ini, size_t fim);
    std::string trecho(Intervalo i) { return trecho(i.first, i.second); }
    // The ")" matching the "(" at `abre` (raises naoTraduzivel when there is none before fim).
    size_t fechamento(size_t abre, size_t fim) const;
    // The ranges between the commas (at depth 0) of tokens [ini, fim).
    std::vector<Intervalo> separarVirgulas(size_t ini, size_t fim) const;
    // The end of the operand that starts at `i`: a name (dotted), a literal, a group, a call,
    // with a leading sign.
    size_t fimDoOperando(size_t i, size_t fim) const;
    // A name as PostgreSQL gets it: lower case, quoted when it is not a plain word.
    std::string nome(const Token& t);
    // A qualified name starting at `i` (a.b.c, without a "dbo." schema); `i` moves past it.
    std::string nomeQualificado(size_t& i, size_t fim);
    // The lower-case last part of a name at `i`, unquoted; `i` moves past the whole name.
    std::string nomeSimples(size_t& i, size_t fim);
    // A Transact-SQL type at `i` (NVARCHAR(40), MONEY, INT ...) as PostgreSQL's; `i` moves past
    // it. Raises naoTraduzivel for a type without a PostgreSQL form.
    std::string tipo(size_t& i, size_t fim);
    // True when the type at `i` is a text type.
    bool tipoTexto(size_t i) const;

    // A call of function `nome` (upper case) with `args`; "" when the name is not one that
    // needs translating (the call is then written as it stands).
    std::string funcao(const std::string& nome, const std::vector<Intervalo>& args);
    // True when `nome` (upper case) gives a text.
    static bool funcaoDeTexto(const std::string& nome, const std::vector<Token>& t, size_t abre);
    static bool funcaoConhecida(const std::string& nome);
    // True when the operand at `i` is a text literal or a call giving a text.
    bool operandoDeTexto(size_t i) const;
    // True when the token at `i` ends a comparison's right operand (a keyword, ")", "," or
    // the end), so that nothing such as + or COLLATE continues it.
    bool terminaComparacao(size_t i, size_t fim) const;

    // Takes from `esquema` the tables that tokens [ini, fim) name, their columns and keys, and
    // the table an UPDATE or a DELETE without a sub-query changes (its key compared with a text
    // is compared exactly).
    void conhecerTabelas(const EsquemaServidor& esquema, size_t ini, size_t fim);
    // The lower-case name `baixo` as the server spells it: a table's, else a column's of the
    // statement's tables, else itself.
    std::string grafia(const std::string& baixo) const;

    bool catalogo = false;  // the statement reads INFORMATION_SCHEMA

  private:
    std::string like(size_t& i, size_t fim, std::vector<std::string>& pecas);
    std::string trechoNoNivel(size_t ini, size_t fim);
    // The steps of trechoNoNivel, each translating the token at `i` (and what belongs to it)
    // into the level's pieces and returning where the next one begins.
    struct Pecas;
    size_t textoNoNivel(size_t i, Pecas& p);
    size_t simboloNoNivel(size_t i, size_t fim, Pecas& p);
    size_t somaNoNivel(size_t i, size_t fim, Pecas& p);
    size_t comparacaoNoNivel(size_t i, size_t fim, Pecas& p);
    size_t palavraNoNivel(size_t i, size_t fim, Pecas& p);
    size_t chamadaNoNivel(size_t i, size_t fim, Pecas& p);
    size_t caseNoNivel(size_t i, size_t fim, Pecas& p);
    size_t topNoNivel(size_t i, size_t fim, Pecas& p);
    // True when the name before the "=" at `i` is a key of the table the statement reads.
    bool chaveAntes(size_t i) const;

    const std::vector<Token>& t_;
    Instrucao& saida_;
    int profundidade_ = 0;  // of trecho's nesting (groups, calls, operators such as ~)
    const EsquemaServidor* esquema_ = nullptr;
    std::map<std::string, std::string> colunas_;  // of the statement's tables, by lower case
    std::string alvo_;                            // lower case; "" for none
};

// The LIKE pattern `padrao` as a PostgreSQL regular expression (% _ [..] [^..]), anchored at
// the start and end as asked.
std::string padraoComoRegex(std::string_view padrao, bool ancorarInicio, bool ancorarFim);

}  // namespace motor::odbc::tsql
