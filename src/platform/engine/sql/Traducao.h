// Traducao: the engine's Access (Jet) SQL dialect, read and turned into SQLite SQL or into a
// schema-change structure that the engine carries out itself.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/engine/tipos/TiposCampo.h"

struct sqlite3;

namespace motor::sql {

// Collation that gives text the engine's comparison: without regard to letter case (accented
// letters included: "á" equals "Á"), accent-sensitive, and ordering accented letters beside
// their plain letter ("ávila" sorts between "avila" and "b").
//
// Contract with the engine: every text column (Texto, Memo) of a user table is declared
// `COLLATE JET` (the collation name below, as an identifier), so that its comparisons, indexes,
// ORDER BY, GROUP BY, DISTINCT and MIN/MAX follow the engine. The translated SQL adds the
// collation itself to the comparisons and sort terms it writes, so expressions (UCASE(x) = 'a')
// compare the same way. `registrarFuncoes` must run on every connection before it touches such
// a table.
inline constexpr const char* nomeColacao = "JET";

enum class TipoConsulta { Selecao, Insercao, Atualizacao, Exclusao };

// A condition on a prefix of a text column an index begins with, its prefix given by a text
// literal: LEFT(col, n) = 'text' (the text, when it has at most n characters) or col LIKE
// 'pattern' (the pattern up to its first wildcard). When the prefix is plain ASCII and not
// empty, the condition also gets the index range of the texts that begin with it; in a
// translation with parameters the range's two bounds are the parameters `parametro` and
// `parametro` + 1, bound with faixaDoPrefixo of the literal's value, so the translation serves
// every value that has a range (and one made without a range, every value that has none).
struct PrefixoIndexado {
    size_t texto = 0;         // the literal, counted from 0
    int tamanhoEsquerda = 0;  // LEFT(col, n): n; LIKE: 0
    int parametro = 0;        // the range's first parameter; 0: no range
};

// The range of PrefixoIndexado `p` for the literal's value `valor`: the prefix and the first text
// after every text that begins with it, in the engine's comparison; nothing when it has none.
struct FaixaDeIndice {
    std::string de;
    std::string ate;
};
std::optional<FaixaDeIndice> faixaDoPrefixo(const PrefixoIndexado& p, std::string_view valor);

struct ColunaSemIndice {
    std::string tabela;
    std::string coluna;
    bool operator==(const ColunaSemIndice&) const = default;
};

// A query or data change, translated to SQLite SQL that runs on a connection prepared by
// `registrarFuncoes`.
struct ConsultaTraduzida {
    std::string sql;  // one SQLite statement, no trailing semicolon
    TipoConsulta tipo = TipoConsulta::Selecao;
    bool retornaLinhas = false;        // true for a SELECT (and a UNION of them)
    std::string tabelaDestino;         // INSERT/UPDATE/DELETE: the table changed, as written
    std::vector<std::string> tabelas;  // every table named by the statement (FROM, JOIN,
                                       // sub-queries, target), as written, without repeats
    // SELECT: the result columns, by name, whose expression gives a date (#1/2/2024#, NOW(),
    // CVDATE(...), DATEADD(...), a date plus days ...). Their values are day serials that the
    // engine shows as dates; a column read straight from a table is not listed (its catalog
    // type says it).
    std::vector<std::string> colunasDeData;
    // The conditions on a prefix of an indexed text column, whose literal's value decides
    // whether they get an index range (see PrefixoIndexado).
    std::vector<PrefixoIndexado> prefixos;
    // The tables and columns (as written, without repeats) of prefix conditions that no index
    // serves yet (IndiceDaColuna::Tipo::SemIndice).
    std::vector<ColunaSemIndice> colunasSemIndice;
    // With parameters: the text literals (their places, from 1) written as CVDATE's argument,
    // whose parameter is bound with the day serial CVDATE gives the text (a date the text is
    // not raises CVDATE's error then).
    std::vector<size_t> datasDeTexto;
};

// One field of CREATE TABLE / ALTER TABLE ... ADD COLUMN / ALTER COLUMN.
struct DefinicaoCampo {
    std::string nome;
    TipoCampo tipo = TipoCampo::Texto;
    // Field.Size as the engine reports it: TEXT(n) n, TEXT alone 255; BINARY(n) n, alone 255;
    // fixed sizes for the others (Byte 1, Integer 2, Long 4, Single 4, Double 8, Currency 8,
    // Date 8, YesNo 1, Guid 16, Decimal 16); 0 for Memo and LongBinary.
    int32_t tamanho = 0;
    bool naoNulo = false;         // NOT NULL
    bool autoIncremento = false;  // COUNTER / AUTOINCREMENT (tipo is then Longo)
    int32_t inicioContador = 1;   // COUNTER(inicio, passo)
    int32_t passoContador = 1;
    // DEFAULT: the expression's Access text as written (what Field.DefaultValue shows) and the
    // same expression translated for a SQLite DEFAULT clause, already in parentheses. Both empty
    // when there is no DEFAULT.
    std::string padrao;
    std::string padraoSqlite;
};

// A PRIMARY KEY or UNIQUE constraint (an index of the table). `nome` is empty when the
// statement gives none (the engine then names the index itself).
struct Restricao {
    enum class Tipo { ChavePrimaria, Unica };
    Tipo tipo = Tipo::ChavePrimaria;
    std::string nome;
    std::vector<std::string> campos;
};

struct CriarTabela {
    std::string nome;
    std::vector<DefinicaoCampo> campos;
    // Table constraints, and the ones written on a field (`ID COUNTER PRIMARY KEY`,
    // `COD TEXT(10) CONSTRAINT U UNIQUE`) with that field as their only column.
    std::vector<Restricao> restricoes;
};

struct ApagarTabela {
    std::string nome;
};

struct CampoIndice {
    std::string nome;
    bool descendente = false;  // DESC
};

struct CriarIndice {
    std::string nome;
    std::string tabela;
    std::vector<CampoIndice> campos;
    bool unico = false;         // CREATE UNIQUE INDEX
    bool primario = false;      // WITH PRIMARY (implies unique and no nulls)
    bool proibirNulos = false;  // WITH DISALLOW NULL
    bool ignorarNulos = false;  // WITH IGNORE NULL
};

struct ApagarIndice {
    std::string nome;
    std::string tabela;  // DROP INDEX nome ON tabela
};

struct AlterarTabela {
    enum class Acao {
        AdicionarCampo,      // ADD [COLUMN] campo            (campo, restricoes written on it)
        ApagarCampo,         // DROP [COLUMN] nome            (nome)
        AlterarCampo,        // ALTER [COLUMN] campo          (campo: the new definition)
        AdicionarRestricao,  // ADD CONSTRAINT n PRIMARY KEY|UNIQUE (...)   (restricoes[0])
        ApagarRestricao,     // DROP CONSTRAINT nome          (nome)
    };
    std::string tabela;
    Acao acao = Acao::AdicionarCampo;
    DefinicaoCampo campo;
    std::string nome;
    std::vector<Restricao> restricoes;
};

using Instrucao = std::variant<ConsultaTraduzida, CriarTabela, ApagarTabela, CriarIndice,
                               ApagarIndice, AlterarTabela>;

// What serves a condition on a prefix of `coluna` of table `tabela` (LEFT(col, n) = 'text',
// col LIKE 'text*', the text plain ASCII), as ColunaIndexada tells the translation: nothing
// (not a text column of a local table); nothing yet (a text column of a local table that no
// index begins with: the translation lists it in colunasSemIndice); an index of the file that
// begins with the column (the condition also gets a range on the column); or the connection's
// private index of the column, the table `tabelaPrivada` (SQL, qualified) of the keys of the
// column's values in the engine's order `v` (jet_chave) and the rows' `r` (the condition also
// gets the rows of the range there). The condition
// itself stays, so the result is the same.
struct IndiceDaColuna {
    enum class Tipo { Nenhum, SemIndice, DoArquivo, Privado };
    Tipo tipo = Tipo::Nenhum;
    std::string tabelaPrivada;
};
using ColunaIndexada =
    std::function<IndiceDaColuna(std::string_view tabela, std::string_view coluna)>;

// The type of field `coluna` of table `tabela` (a name the statement writes); nothing when
// `tabela` is no table or has no such field. With it the translation knows which columns hold
// dates, so a date read from a table keeps its type through MAX, MIN, IIF, &, CSTR and the like
// (and becomes its date text where it meets a text), as the desktop engine gives it.
using TipoDaColuna =
    std::function<std::optional<TipoCampo>(std::string_view tabela, std::string_view coluna)>;

// Reads one Access SQL statement (an optional trailing ";" is accepted) and returns its
// translation or its schema-change structure.
// Fails with base::Erro carrying the engine's numbers and a Portuguese description that shows
// the offending piece: 3129 not a statement the engine knows, 3131 FROM clause, 3075 an
// expression (operator missing, bad string or #date#, unbalanced parentheses), 3085 unknown
// function, 3126 bad bracketing of a name, 3128 DELETE without a table, 3134 INSERT INTO,
// 3135 JOIN, 3138 ORDER BY, 3141 SELECT list, 3142 text after the end of the statement,
// 3144 UPDATE, 3289 CONSTRAINT clause, 3290 CREATE TABLE, 3291 CREATE INDEX, 3292 field
// definition (unknown type word, bad size), 3293 ALTER TABLE, 3295 DROP TABLE / DROP INDEX,
// 3346 INSERT with more or fewer values than fields, 3360 nesting too deep (over 200 levels of
// parentheses, sub-queries, unary operators and left-nested operator chains).
// What the engine does not offer (SELECT ... INTO, IN 'other database',
// UPDATE over an outer join, DELETE over a join, foreign keys) fails the same way, saying so.
Instrucao traduzir(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada = {},
                   const TipoDaColuna& tipoDaColuna = {});

// The shape of a statement, for a cache of translations: its tokens with a marker for each text
// literal, and the literals' values in order. Fails as `traduzir` does for a text or #date#
// without its closing mark.
struct FormaInstrucao {
    std::string chave;
    std::vector<std::string> textos;
};
FormaInstrucao formaDe(std::string_view sqlAccess);

// As `traduzir`, but a SELECT, INSERT, UPDATE or DELETE gets its text literals as the parameters
// ?1, ?2 ... (FormaInstrucao::textos in order, to be bound), so that its translation and prepared
// statement serve every statement of the same shape. Schema changes translate as `traduzir`
// gives them.
Instrucao traduzirComParametros(std::string_view sqlAccess,
                                const ColunaIndexada& colunaIndexada = {},
                                const TipoDaColuna& tipoDaColuna = {});

// Translates one Access expression alone (a DEFAULT value, a filter) to SQLite SQL.
// Fails as `traduzir` does, with 3075 / 3085.
std::string traduzirExpressao(std::string_view expressaoAccess);

// Registers on one connection the collation `nomeColacao` and every function the translated
// SQL calls (jet_left, jet_like, jet_cvdate, jet_format, jet_first ...). Texts of numbers and
// dates follow `regional`; NOW(), DATE() and TIME() read `agora` (the date and time of day as
// a serial). Also turns off SQLite's reading of double-quoted names as texts, so that a
// misspelled column fails instead of becoming a text. Fails with base::Erro 3035 (out of
// resources) when SQLite refuses a registration.
void registrarFuncoes(sqlite3* conexao, const base::Regional& regional,
                      std::function<base::DataSerial()> agora);

// A registered function reports its failure (CDBL('abc'), 1 \ 0, CVDATE of a text that is no
// date, a bad LIKE pattern) to SQLite with a message that carries the engine's number. Given
// the message of a failed sqlite3_step, returns that failure (number and Portuguese
// description: 13 type mismatch, 11 division by zero, 94 invalid use of Null, 6 overflow,
// 5 invalid argument, 93 invalid pattern); nothing when the message is SQLite's own.
std::optional<base::Erro> erroDeFuncao(std::string_view mensagemSqlite);

}  // namespace motor::sql
