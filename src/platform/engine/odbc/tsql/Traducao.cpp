// Batches split into statements, and the statement forms: SET, SELECT/INSERT/UPDATE/DELETE,
// CREATE TABLE/INDEX, DROP, ALTER TABLE, EXEC SP_RENAME.
#include "platform/engine/odbc/tsql/Traducao.h"

#include "platform/engine/odbc/tsql/Ddl.h"
#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc::tsql {

// Cuts a batch into statements and has each one translated into an Instrucao. traduzirLote
// tokenizes the batch once, separarInstrucoes finds the token ranges, and a Tradutor made for each
// range fills its result; a form that cannot be written throws naoTraduzivel, and nothing of the
// batch is returned. The rows of sqlEsquemaServidor, fed one by one to acrescentarAoEsquema, build
// the schema that traduzirLote can use for names and keys. textoDe comes last, putting the row
// count between a statement's parts.
ErroServidor naoTraduzivel(const std::string& oQue) {
    return ErroServidor(
        {EntradaErro{ChamadaOdbcFalhou,
                     "A instrução não pode ser escrita para o PostgreSQL: " + oQue + "."},
         EntradaErro{ChamadaOdbcFalhou, "ODBC--falha na chamada."}});
}

namespace {

bool iniciaInstrucao(const Token& t) {
    for (std::string_view p :
         {"SELECT",   "INSERT", "UPDATE",  "DELETE",   "SET",     "CREATE", "ALTER",
          "DROP",     "EXEC",   "EXECUTE", "TRUNCATE", "DECLARE", "BEGIN",  "COMMIT",
          "ROLLBACK", "GO",     "USE",     "PRINT",    "IF",      "WHILE"}) {
        if (e(t, p)) return true;
    }
    return false;
}

// Whether the line starting with `t` goes on with the statement begun at `ini`: an INSERT's
// SELECT, an UPDATE's SET, a SELECT after UNION, ON DELETE of a foreign key.
bool continua(const std::vector<Token>& tk, size_t ini, size_t i) {
    // Needs `i` greater than `ini`, so that the token before belongs to the same statement.
    const Token& t = tk[i];
    const Token& antes = tk[i - 1];
    if (e(antes, "UNION") || e(antes, "ALL") || e(antes, "EXCEPT") || e(antes, "INTERSECT") ||
        eSimbolo(antes, "(")) {
        return true;
    }
    if (e(antes, "ON") && (e(t, "DELETE") || e(t, "UPDATE"))) {
        return e(tk[ini], "CREATE") || e(tk[ini], "ALTER");  // a foreign key's ON DELETE
    }
    bool temSet = false, temValores = false;
    for (size_t k = ini; k < i; ++k) {
        temSet = temSet || e(tk[k], "SET");
        // An earlier SELECT counts like VALUES: the INSERT already has its source, so the next
        // line with SELECT starts a new statement. In the same way, after UPDATE t SET a = 1, a
        // line SET NOCOUNT ON stands alone.
        temValores = temValores || e(tk[k], "VALUES") || (k > ini && e(tk[k], "SELECT"));
    }
    if (e(t, "SELECT")) return e(tk[ini], "INSERT") && !temValores;
    if (e(t, "SET")) return e(tk[ini], "UPDATE") && !temSet;
    return false;
}

std::vector<Intervalo> separarInstrucoes(const std::vector<Token>& tk) {
    std::vector<Intervalo> r;
    size_t ini = 0;
    int nivel = 0;
    auto fechar = [&](size_t fim) {
        // Drops empty ranges, as between two semicolons, and a GO standing alone.
        if (fim > ini && !(fim == ini + 1 && e(tk[ini], "GO"))) r.emplace_back(ini, fim);
    };
    // Stops before the Fim token, which belongs to no statement.
    for (size_t i = 0; i + 1 < tk.size(); ++i) {
        const Token& t = tk[i];
        if (eSimbolo(t, "(")) ++nivel;
        if (eSimbolo(t, ")")) --nivel;
        // Only at depth 0, so nothing inside parentheses ends a statement. The ";" is left out of
        // both ranges, while a starting word opens the next one.
        if (nivel == 0 && eSimbolo(t, ";")) {
            fechar(i);
            ini = i + 1;
        } else if (nivel == 0 && i > ini && t.linhaNova && iniciaInstrucao(t) &&
                   !continua(tk, ini, i)) {
            fechar(i);
            ini = i;
        }
    }
    fechar(tk.size() - 1);
    return r;
}

}  // namespace

std::vector<Instrucao> traduzirLote(std::string_view lote, std::set<std::string> identidadeLigada,
                                    const EsquemaServidor* esquema) {
    std::vector<Token> tk = separarTokens(lote);
    std::vector<Instrucao> r;
    for (const Intervalo& i : separarInstrucoes(tk)) {
        Instrucao s;
        // The Tradutor keeps references to `tk` and `s`, so both must outlive it, and `s` is moved
        // away only after the translation.
        Tradutor tr(tk, s);
        if (esquema) tr.conhecerTabelas(*esquema, i.first, i.second);
        traduzirInstrucao(tr, i.first, i.second, identidadeLigada, s);
        r.push_back(std::move(s));
    }
    return r;
}

const std::string& sqlEsquemaServidor() {
    static const std::string sql =
        "SELECT c.relname, a.attname, CAST(EXISTS (SELECT 1 FROM pg_catalog.pg_index i "
        "WHERE i.indrelid = c.oid AND i.indisunique AND i.indnkeyatts = 1 AND "
        "i.indkey[0] = a.attnum AND i.indexprs IS NULL AND i.indpred IS NULL) AS INTEGER) "
        "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
        "JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND "
        "NOT a.attisdropped "
        "WHERE c.relkind IN ('r', 'p', 'v') AND n.nspname = current_schema()";
    return sql;
}

void acrescentarAoEsquema(EsquemaServidor& esquema, const std::string& tabela,
                          const std::string& coluna, bool chave) {
    // A name spelled in lower case is the one an unquoted name reaches; it wins over another
    // spelling of the same letters.
    TabelaServidor& t = esquema[minusculas(tabela)];
    // With "tab" stored, rows of "Tab" are ignored. With "Tab" stored, a row of "tab" passes and
    // the next line starts the table afresh, without the columns and keys of the other spelling.
    if (!t.nome.empty() && t.nome != tabela && tabela != minusculas(tabela)) return;
    if (t.nome != tabela) t = TabelaServidor{tabela, {}, {}};
    std::string& grafia = t.colunas[minusculas(coluna)];
    if (grafia.empty() || coluna == minusculas(coluna)) grafia = coluna;
    if (chave) t.chaves.insert(minusculas(coluna));
}

// N parts take N - 1 counts: the parts "SELECT " and "" with a count of 5 give "SELECT 5".
std::string textoDe(const Instrucao& instrucao, int32_t contagem) {
    std::string r;
    for (size_t i = 0; i < instrucao.partes.size(); ++i) {
        if (i > 0) r += std::to_string(contagem);
        r += instrucao.partes[i];
    }
    return r;
}

}  // namespace motor::odbc::tsql
