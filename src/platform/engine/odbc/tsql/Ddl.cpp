// The statement forms: SET, SELECT, INSERT, UPDATE, DELETE, CREATE TABLE/INDEX, DROP,
// ALTER TABLE, EXEC SP_RENAME; and the catalog statements behind named defaults, identity
// inserts and clustered indexes.
#include "platform/engine/odbc/tsql/Ddl.h"

#include "platform/engine/odbc/Diagnosticos.h"

#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc {

namespace {

using T = TipoInstrucao;

// True when the word stands in tokens [i, fim) outside parentheses.
bool temNoNivel(Tradutor& tr, size_t i, size_t fim, std::string_view palavra) {
    // A parenthesis is jumped whole, so a FROM inside a subquery or a call is not seen: "UPDATE t
    // SET a = (SELECT b FROM u)" gives false for FROM, while "UPDATE t SET a = 1 FROM u" gives
    // true. A group that does not close before `fim` raises the error of `fechamento`.
    for (; i < fim; ++i) {
        if (eSimbolo(tr[i], "("))
            i = tr.fechamento(i, fim);
        else if (e(tr[i], palavra))
            return true;
    }
    return false;
}

// Stores the finished SQL in `s.partes`, cut at each MarcaContagem, the one-character mark that
// the translator writes for @@ROWCOUNT. The marks themselves are dropped, so n marks give n + 1
// parts and the count belongs between neighbours: "SELECT @@ROWCOUNT + 1" leaves one part before
// the count and one after it. SQL without a mark gives one part. Earlier parts are discarded, so
// each statement needs a single call with its whole text.
void paraServidor(Instrucao& s, const std::string& sql) {
    s.partes.clear();
    size_t ini = 0;
    while (true) {
        size_t p = sql.find(MarcaContagem, ini);
        s.partes.push_back(sql.substr(ini, p == std::string::npos ? p : p - ini));
        if (p == std::string::npos) break;
        ini = p + 1;
    }
}

// Writes a PostgreSQL quoted identifier, doubling inner quotes: a"b becomes "a""b". Quoting also
// stops the server from folding case, so the name must already have the spelling stored there.
std::string aspas(const std::string& nome) {
    std::string r = "\"";
    for (char c : nome) {
        r += c;
        if (c == '"') r += '"';
    }
    return r + "\"";
}

// Skips "ON [PRIMARY]", "TEXTIMAGE_ON [PRIMARY]" and "WITH (index options)" at `i`.
void pularArmazenamento(Tradutor& tr, size_t& i, size_t fim) {
    // These clauses may follow one another, so the loop goes on until something else stands at
    // `i`. It raises nothing for what it does not recognise; callers find leftovers by comparing
    // `i` with their end.
    while (i < fim) {
        if ((e(tr[i], "ON") || e(tr[i], "TEXTIMAGE_ON")) && i + 1 < fim &&
            (tr[i + 1].tipo == TipoToken::NomeEntre || tr[i + 1].tipo == TipoToken::Palavra)) {
            i += 2;
        } else if (e(tr[i], "WITH") && i + 1 < fim && eSimbolo(tr[i + 1], "(")) {
            i = tr.fechamento(i + 1, fim) + 1;
        } else {
            return;
        }
    }
}

// "(a ASC, b)" at `i` as a list of names; the order words are dropped when `comOrdem` is false.
std::string listaDeColunas(Tradutor& tr, size_t& i, size_t fim, bool comOrdem) {
    // On return `i` is just past the closing parenthesis. With "(a DESC, b)" the result is "(a
    // DESC, b)" when `comOrdem` is true and "(a, b)" when it is false. PostgreSQL takes an order
    // in CREATE INDEX, but not in a PRIMARY KEY or UNIQUE constraint or in an INSERT's column
    // list.
    if (i >= fim || !eSimbolo(tr[i], "(")) throw naoTraduzivel("a lista de colunas");
    size_t f = tr.fechamento(i, fim);
    std::string r;
    for (const Intervalo& a : tr.separarVirgulas(i + 1, f)) {
        size_t j = a.first;
        std::string c = tr.nome(tr[j]);
        ++j;
        if (j < a.second && (e(tr[j], "ASC") || e(tr[j], "DESC"))) {
            if (comOrdem) c += " " + maiusculas(tr[j].texto);
            ++j;
        }
        // Only a name and one order word may stand between commas; anything more is refused rather
        // than silently lost.
        if (j != a.second) throw naoTraduzivel("a lista de colunas");
        r += (r.empty() ? "" : ", ") + c;
    }
    i = f + 1;
    return "(" + r + ")";
}

// A table constraint at `i` (after CONSTRAINT name, or at PRIMARY/UNIQUE/CHECK/FOREIGN).
std::string restricao(Tradutor& tr, size_t i, size_t fim, const std::string& tabela,
                      const std::string& nome, Instrucao& s) {
    // An unnamed constraint gets no CONSTRAINT clause, which leaves PostgreSQL to choose its name.
    std::string r = nome.empty() ? "" : "CONSTRAINT " + nomeNoServidor(tabela, nome) + " ";
    if (e(tr[i], "PRIMARY") || e(tr[i], "UNIQUE")) {
        bool primaria = e(tr[i], "PRIMARY");
        // PRIMARY KEY is two tokens and UNIQUE is one.
        i += primaria ? 2 : 1;
        r += primaria ? "PRIMARY KEY " : "UNIQUE ";
        bool agrupada = false;
        if (i < fim && (e(tr[i], "CLUSTERED") || e(tr[i], "NONCLUSTERED"))) {
            agrupada = e(tr[i], "CLUSTERED");
            ++i;
        }
        r += listaDeColunas(tr, i, fim, false);
        pularArmazenamento(tr, i, fim);
        if (i != fim) throw naoTraduzivel("a restrição " + nome);
        // PostgreSQL has no CLUSTERED word in a constraint. The mark is a separate ALTER TABLE
        // that needs the constraint's index to exist, so it goes to `s.depois` instead of the main
        // SQL. It names the index, which has the constraint's name, so an unnamed constraint gets
        // no mark.
        if (agrupada && !nome.empty()) {
            s.depois.push_back("ALTER TABLE " + aspas(tabela) + " CLUSTER ON " +
                               nomeNoServidor(tabela, nome));
        }
        return r;
    }
    return r + tr.trecho(i, fim);  // CHECK (...), FOREIGN KEY ... REFERENCES ...
}

// One element of a column list: a column definition or a table constraint.
std::string elemento(Tradutor& tr, Intervalo a, const std::string& tabela, Instrucao& s) {
    // A column is written as name, translated type, then its remaining clauses copied through
    // `trecho`, except those PostgreSQL spells differently or lacks. For "id INT IDENTITY(1,1) NOT
    // NULL", `tipo` consumes INT, IDENTITY is rewritten as a GENERATED clause, and NOT NULL is
    // copied by the last flush.
    size_t i = a.first, fim = a.second;
    if (e(tr[i], "CONSTRAINT")) {
        std::string nome = minusculas(tr[i + 1].texto);
        return restricao(tr, i + 2, fim, tabela, nome, s);
    }
    if (e(tr[i], "PRIMARY") || e(tr[i], "UNIQUE") || e(tr[i], "CHECK") || e(tr[i], "FOREIGN")) {
        return restricao(tr, i, fim, tabela, "", s);
    }
    std::string r = tr.nome(tr[i]);
    ++i;
    r += " " + tr.tipo(i, fim);
    // `resto` is the first token not yet written. `despejar` writes from there up to `ate` and
    // writes nothing for an empty range, but it does not move `resto`: each branch that drops or
    // rewrites tokens must set it past them, or they would be written a second time.
    size_t resto = i;
    auto despejar = [&](size_t ate) {
        if (ate > resto) r += " " + tr.trecho(resto, ate);
    };
    while (i < fim) {
        if (e(tr[i], "IDENTITY")) {
            despejar(i);
            // IDENTITY without parentheses starts at 1 and steps by 1.
            std::string inicio = "1", passo = "1";
            ++i;
            if (i < fim && eSimbolo(tr[i], "(")) {
                size_t f = tr.fechamento(i, fim);
                auto args = tr.separarVirgulas(i + 1, f);
                if (args.size() != 2) throw naoTraduzivel("IDENTITY sem início e incremento");
                inicio = tr.trecho(args[0]);
                passo = tr.trecho(args[1]);
                i = f + 1;
            }
            // GENERATED ALWAYS makes PostgreSQL refuse explicit values for the column, as SQL
            // Server does by default. `inserir` lifts this with OVERRIDING SYSTEM VALUE while
            // IDENTITY_INSERT is on for the table.
            r += " GENERATED ALWAYS AS IDENTITY (START WITH " + inicio + " INCREMENT BY " + passo +
                 ")";
            resto = i;
        } else if (e(tr[i], "CLUSTERED") || e(tr[i], "NONCLUSTERED")) {
            despejar(i);
            resto = ++i;
        } else if (e(tr[i], "CONSTRAINT") && i + 1 < fim) {
            // A named default or key of one column: PostgreSQL keeps the rule, not the name.
            despejar(i);
            resto = i += 2;
        } else if (eSimbolo(tr[i], "(")) {
            // Parentheses are stepped over so that words inside a CHECK or a DEFAULT are not taken
            // for column clauses. Their text is not lost, because `resto` stays behind and a later
            // flush writes it.
            i = tr.fechamento(i, fim) + 1;
        } else {
            ++i;
        }
    }
    despejar(fim);
    return r;
}

void criarTabela(Tradutor& tr, size_t i, size_t fim, Instrucao& s) {
    s.tipo = T::CriarTabela;
    // The name is read twice from separate cursors. `tabela` is its last part alone and prefixes
    // the constraint names; `qualificado` keeps any schema but dbo for the SQL. "vendas.Itens"
    // usually gives itens and vendas.itens.
    size_t n = i;
    std::string tabela = tr.nomeSimples(n, fim);
    size_t q = i;
    std::string qualificado = tr.nomeQualificado(q, fim);
    if (n >= fim || !eSimbolo(tr[n], "(")) throw naoTraduzivel("CREATE TABLE sem colunas");
    size_t f = tr.fechamento(n, fim);
    std::string lista;
    for (const Intervalo& a : tr.separarVirgulas(n + 1, f)) {
        lista += (lista.empty() ? "" : ", ") + elemento(tr, a, tabela, s);
    }
    size_t resto = f + 1;
    pularArmazenamento(tr, resto, fim);
    if (resto != fim) throw naoTraduzivel("o que segue CREATE TABLE " + tabela);
    paraServidor(s, "CREATE TABLE " + qualificado + " (" + lista + ")");
}

void criarIndice(Tradutor& tr, size_t i, size_t fim, Instrucao& s) {
    s.tipo = T::CriarIndice;
    bool unico = false, agrupado = false;
    // The words before INDEX may come in any order. Since `traduzirInstrucao` sends here each
    // CREATE that is neither TABLE nor SCHEMA, this loop is also where something like CREATE VIEW
    // is refused.
    for (; i < fim && !e(tr[i], "INDEX"); ++i) {
        if (e(tr[i], "UNIQUE"))
            unico = true;
        else if (e(tr[i], "CLUSTERED"))
            agrupado = true;
        else if (!e(tr[i], "NONCLUSTERED"))
            throw naoTraduzivel("CREATE " + tr[i].texto);
    }
    ++i;  // INDEX
    std::string indice = tr.nomeSimples(i, fim);
    if (i >= fim || !e(tr[i], "ON")) throw naoTraduzivel("CREATE INDEX sem ON");
    ++i;
    size_t n = i;
    std::string tabela = tr.nomeSimples(n, fim);
    std::string qualificado = tr.nomeQualificado(i, fim);
    std::string colunas = listaDeColunas(tr, i, fim, true);
    pularArmazenamento(tr, i, fim);
    if (i != fim) throw naoTraduzivel("o que segue CREATE INDEX " + indice);
    s.tabela = tabela;
    s.nome = indice;
    paraServidor(s, std::string("CREATE ") + (unico ? "UNIQUE " : "") + "INDEX " +
                        nomeNoServidor(tabela, indice) + " ON " + qualificado + " " + colunas);
    // SQL Server allows one clustered index per table, but CLUSTER ON would just move PostgreSQL's
    // mark to the new index without an error. `verificarAgrupado` records that the rule applies to
    // this statement; `sqlTemAgrupado` is the query that tests it.
    if (agrupado) {
        s.verificarAgrupado = true;
        s.depois.push_back("ALTER TABLE " + qualificado + " CLUSTER ON " +
                           nomeNoServidor(tabela, indice));
    }
}

void excluir(Tradutor& tr, size_t i, size_t fim, Instrucao& s) {
    // DROP SCHEMA shares the type of DROP TABLE, just as CREATE SCHEMA shares that of CREATE
    // TABLE.
    if (e(tr[i], "TABLE") || e(tr[i], "SCHEMA")) {
        s.tipo = T::ExcluirTabela;
        paraServidor(s, "DROP " + tr.trecho(i, fim));
        return;
    }
    if (!e(tr[i], "INDEX")) throw naoTraduzivel("DROP " + tr[i].texto);
    s.tipo = T::ExcluirIndice;
    ++i;
    std::string primeiro = minusculas(tr[i].texto), indice, tabela;
    // Both spellings end in the same server name: "DROP INDEX itens.ix" and "DROP INDEX ix ON
    // itens" each drop "itens.ix". The table is required because the server name cannot be built
    // without it.
    if (i + 2 < fim && eSimbolo(tr[i + 1], ".")) {  // DROP INDEX t.i
        tabela = primeiro;
        indice = minusculas(tr[i + 2].texto);
        i += 3;
    } else {  // DROP INDEX i ON t
        indice = primeiro;
        ++i;
        if (i >= fim || !e(tr[i], "ON")) throw naoTraduzivel("DROP INDEX sem a tabela");
        ++i;
        tabela = tr.nomeSimples(i, fim);
    }
    if (i != fim) throw naoTraduzivel("o que segue DROP INDEX " + indice);
    paraServidor(s, "DROP INDEX " + nomeNoServidor(tabela, indice));
}

void alterarTabela(Tradutor& tr, size_t i, size_t fim, Instrucao& s) {
    size_t n = i;
    std::string tabela = tr.nomeSimples(n, fim);
    std::string qualificado = tr.nomeQualificado(i, fim);
    s.tabela = tabela;
    std::string base = "ALTER TABLE " + qualificado + " ";
    if (i >= fim) throw naoTraduzivel("ALTER TABLE sem alteração");
    // ADD CONSTRAINT must be tested before the plain ADD below, which would write ADD COLUMN in
    // front of it.
    if (e(tr[i], "ADD") && i + 1 < fim && e(tr[i + 1], "CONSTRAINT")) {
        s.tipo = T::AdicionarRestricao;
        std::string nome = minusculas(tr[i + 2].texto);
        size_t j = i + 3;
        if (j < fim && e(tr[j], "DEFAULT")) {
            size_t para = j + 1;
            // Looks for FOR outside parentheses, so the default's own expression may hold any
            // words.
            while (para < fim && !e(tr[para], "FOR")) {
                para = eSimbolo(tr[para], "(") ? tr.fechamento(para, fim) + 1 : para + 1;
            }
            // Covers both a missing FOR and a FOR with no column after it.
            if (para + 1 >= fim) throw naoTraduzivel("DEFAULT sem FOR");
            // PostgreSQL has no named default, so no SQL is written here: the action and its
            // fields carry the request. "ADD CONSTRAINT df DEFAULT (0) FOR qtd" gives nome df,
            // valor (0) and coluna qtd, the inputs of `sqlDefinirPadrao` and `sqlMarcarPadrao`.
            s.acao = Acao::CriarPadrao;
            s.nome = nome;
            s.valor = tr.trecho(j + 1, para);
            size_t c = para + 1;
            s.coluna = tr.nomeSimples(c, fim);
            if (c != fim) throw naoTraduzivel("o que segue DEFAULT ... FOR");
            return;
        }
        paraServidor(s, base + "ADD " + restricao(tr, j, fim, tabela, nome, s));
        return;
    }
    if (e(tr[i], "ADD")) {
        s.tipo = T::AdicionarColuna;
        std::string r;
        // One SQL Server ADD may list several columns, while PostgreSQL needs ADD COLUMN before
        // each: "ADD a INT, b INT" becomes two ADD COLUMN clauses of one ALTER TABLE.
        for (const Intervalo& a : tr.separarVirgulas(i + 1, fim)) {
            Intervalo b = a;
            if (e(tr[b.first], "COLUMN")) ++b.first;
            r += (r.empty() ? "" : ", ") + std::string("ADD COLUMN ") + elemento(tr, b, tabela, s);
        }
        paraServidor(s, base + r);
        return;
    }
    if (e(tr[i], "DROP") && i + 1 < fim && e(tr[i + 1], "CONSTRAINT")) {
        s.tipo = T::ExcluirRestricao;
        // The name may belong to a real constraint or to a named default, and the statement does
        // not tell which; that takes a look at the catalog with `sqlColunaDoPadrao`. So only the
        // action and the name are recorded, without SQL.
        s.acao = Acao::ExcluirRestricao;
        size_t j = i + 2;
        s.nome = tr.nomeSimples(j, fim);
        if (j != fim) throw naoTraduzivel("o que segue DROP CONSTRAINT");
        return;
    }
    if (e(tr[i], "DROP") && i + 1 < fim && e(tr[i + 1], "COLUMN")) {
        s.tipo = T::ExcluirColuna;
        std::string r;
        for (const Intervalo& a : tr.separarVirgulas(i + 2, fim)) {
            size_t j = a.first;
            // The word COLUMN may be repeated after a comma, as in "DROP COLUMN a, COLUMN b".
            if (e(tr[j], "COLUMN")) ++j;
            r += (r.empty() ? "" : ", ") + std::string("DROP COLUMN ") + tr.nome(tr[j]);
            if (j + 1 != a.second) throw naoTraduzivel("DROP COLUMN de mais de um nome");
        }
        paraServidor(s, base + r);
        return;
    }
    if (e(tr[i], "ALTER") && i + 1 < fim && e(tr[i + 1], "COLUMN")) {
        s.tipo = T::AlterarColuna;
        size_t j = i + 2;
        std::string coluna = tr.nome(tr[j++]);
        // The new type is written twice, as the target and in USING CAST. Without USING,
        // PostgreSQL refuses a change that has no implicit or assignment cast, such as text to
        // integer. A value that cannot be converted still makes the statement fail.
        std::string novo = tr.tipo(j, fim);
        bool naoNulo = false;
        if (j + 1 < fim && e(tr[j], "NOT") && e(tr[j + 1], "NULL")) {
            naoNulo = true;
            j += 2;
        } else if (j < fim && e(tr[j], "NULL")) {
            ++j;
        }
        if (j != fim) throw naoTraduzivel("o que segue ALTER COLUMN");
        // Without NOT NULL, SQL Server makes the column accept nulls.
        paraServidor(s, base + "ALTER COLUMN " + coluna + " TYPE " + novo + " USING CAST(" +
                            coluna + " AS " + novo + "), ALTER COLUMN " + coluna +
                            (naoNulo ? " SET NOT NULL" : " DROP NOT NULL"));
        return;
    }
    throw naoTraduzivel("ALTER TABLE ... " + tr[i].texto);
}

// EXEC SP_RENAME 'object', 'new name'[, 'COLUMN' | 'INDEX' | 'OBJECT'].
void renomear(Tradutor& tr, size_t i, size_t fim, Instrucao& s) {
    std::vector<std::string> args;
    for (const Intervalo& a : tr.separarVirgulas(i, fim)) {
        // Each argument must be exactly one text token, so expressions and named parameters are
        // refused.
        if (a.second != a.first + 1 || tr[a.first].tipo != TipoToken::Texto) {
            throw naoTraduzivel("SP_RENAME com argumentos que não são textos");
        }
        args.push_back(tr[a.first].texto);
    }
    if (args.size() < 2 || args.size() > 3) throw naoTraduzivel("SP_RENAME sem os dois nomes");
    std::vector<std::string> partes;
    // The object name is itself split into tokens, which handles brackets and dots:
    // '[dbo].[Itens].[Qtd]' leaves itens and qtd in `partes`, since dots and dbo are dropped.
    std::vector<Token> nomes = separarTokens(args[0]);
    for (size_t k = 0; k + 1 < nomes.size(); ++k) {
        if (eSimbolo(nomes[k], ".")) continue;
        if (nomes[k].tipo != TipoToken::Palavra && nomes[k].tipo != TipoToken::NomeEntre) {
            throw naoTraduzivel("o nome " + args[0] + " de SP_RENAME");
        }
        if (!e(nomes[k], "dbo")) partes.push_back(minusculas(nomes[k].texto));
    }
    // The new name is taken whole and not split, so a dot in it stays part of the name.
    std::string novo = minusculas(args[1]);
    std::string tipo = args.size() == 3 ? maiusculas(args[2]) : "OBJECT";
    if (tipo == "COLUMN" || tipo == "INDEX") {
        // A column or an index is reached through its table, so exactly two parts must remain.
        if (partes.size() != 2) throw naoTraduzivel("SP_RENAME de " + args[0]);
        s.tabela = partes[0];
        if (tipo == "COLUMN") {
            s.tipo = T::RenomearColuna;
            paraServidor(s, "ALTER TABLE " + aspas(partes[0]) + " RENAME COLUMN " +
                                aspas(partes[1]) + " TO " + aspas(novo));
        } else {
            s.tipo = T::RenomearIndice;
            paraServidor(s, "ALTER INDEX " + nomeNoServidor(partes[0], partes[1]) + " RENAME TO " +
                                nomeNoServidor(partes[0], novo));
        }
        return;
    }
    if (tipo != "OBJECT" || partes.size() != 1) throw naoTraduzivel("SP_RENAME de " + args[0]);
    s.tipo = T::RenomearTabela;
    paraServidor(s, "ALTER TABLE " + aspas(partes[0]) + " RENAME TO " + aspas(novo));
    // The table's indexes carry its name: they follow it.
    std::string antigo = partes[0] + ".";
    // This looks the table up by its new name, so it can run only after the rename. For itens
    // renamed to pedidos, the old prefix "itens." has 6 characters; an index "itens.ix" matches on
    // its first 6, keeps what starts at character 7, and becomes "pedidos.ix". Indexes without the
    // prefix keep their names. Otherwise `nomeNoServidor` would no longer find the table's
    // indexes.
    s.depois.push_back(
        "DO $$DECLARE r record; BEGIN FOR r IN SELECT c.relname FROM pg_catalog.pg_index x JOIN "
        "pg_catalog.pg_class c ON c.oid = x.indexrelid WHERE x.indrelid = " +
        literal(aspas(novo)) + "::regclass AND left(c.relname, " + std::to_string(antigo.size()) +
        ") = " + literal(antigo) +
        " LOOP EXECUTE format('ALTER INDEX %I RENAME TO %I', r.relname, " + literal(novo + ".") +
        " || substr(r.relname, " + std::to_string(antigo.size() + 1) + ")); END LOOP; END$$");
}

void definir(Tradutor& tr, size_t i, size_t fim, std::set<std::string>& identidade, Instrucao& s) {
    // True when exactly one token that is not a symbol follows the option's name.
    bool umValor = i + 2 == fim && tr[i + 1].tipo != TipoToken::Simbolo;
    if ((e(tr[i], "LANGUAGE") && umValor) ||
        (e(tr[i], "NOCOUNT") && umValor && (e(tr[i + 1], "ON") || e(tr[i + 1], "OFF")))) {
        s.acao = Acao::Nenhuma;  // PostgreSQL's messages and dates do not depend on them here
        return;
    }
    if (e(tr[i], "TRANSACTION")) {
        // SQL Server's setting lasts for the session, whereas a plain SET TRANSACTION in
        // PostgreSQL would end with the current transaction.
        paraServidor(s, "SET SESSION CHARACTERISTICS AS " + tr.trecho(i, fim));
        return;
    }
    if (e(tr[i], "IDENTITY_INSERT") && i + 2 < fim) {
        size_t j = i + 1;
        s.tabela = tr.nomeSimples(j, fim);
        bool ligar = e(tr[j], "ON");
        if (!ligar && !e(tr[j], "OFF")) throw naoTraduzivel("SET IDENTITY_INSERT sem ON ou OFF");
        s.acao = ligar ? Acao::LigarIdentidade : Acao::DesligarIdentidade;
        // The set changes during translation, so statements must be translated in batch order for
        // a later INSERT to see the right state.
        if (ligar)
            identidade.insert(s.tabela);
        else
            identidade.erase(s.tabela);
        return;
    }
    if (e(tr[i], "LOCK_TIMEOUT") && i + 1 < fim) {
        // SQL Server's -1 (wait for ever) is PostgreSQL's 0.
        bool sempre = i + 2 < fim && eSimbolo(tr[i + 1], "-") && tr[i + 2].texto == "1";
        paraServidor(s,
                     "SET lock_timeout = " + (sempre ? std::string("0") : tr.trecho(i + 1, fim)));
        return;
    }
    throw naoTraduzivel("SET " + tr[i].texto);
}

// SQL Server's 264 for a column given twice in a SET clause or an INSERT's column list.
ErroServidor colunaRepetida(const std::string& coluna) {
    return ErroServidor(
        {EntradaErro{264, "The column name '" + coluna +
                              "' is specified more than once in the SET clause or column list "
                              "of an INSERT. A column cannot be assigned more than one value in "
                              "the same clause."},
         entradaChamadaFalhou()});
}

// The column named at the start of each of `partes` (a.b.c: c), each once (264 otherwise).
void verificarColunasUnicas(Tradutor& tr, const std::vector<Intervalo>& partes) {
    // Names are compared after `nomeSimples` has removed qualifiers and case, while the error
    // shows the spelling written: "SET t.Qtd = 1, QTD = 2" raises 264 for QTD. Since the check
    // happens during translation, the statement is stopped before any SQL is produced for it.
    std::set<std::string> vistas;
    for (const Intervalo& p : partes) {
        size_t j = p.first;
        std::string coluna = tr.nomeSimples(j, p.second);
        if (!vistas.insert(coluna).second) throw colunaRepetida(tr[j - 1].texto);
    }
}

// UPDATE t SET c = v, ... [WHERE ...]: the assignments one by one (a value's "=" is not a
// comparison), each column once.
void atualizar(Tradutor& tr, size_t ini, size_t fim, Instrucao& s) {
    size_t set = ini + 1;
    while (set < fim && !e(tr[set], "SET")) ++set;
    // Without a SET the text is translated as it stands, leaving the server to reject it.
    if (set >= fim) return paraServidor(s, tr.trecho(ini, fim));
    size_t onde = set + 1;
    // Stepping over parentheses keeps the WHERE of a subquery used as a value from ending the
    // assignments.
    while (onde < fim && !e(tr[onde], "WHERE")) {
        onde = eSimbolo(tr[onde], "(") ? tr.fechamento(onde, fim) + 1 : onde + 1;
    }
    std::vector<Intervalo> atribuicoes = tr.separarVirgulas(set + 1, onde);
    verificarColunasUnicas(tr, atribuicoes);
    std::string r = tr.trecho(ini, set) + " SET ";
    for (size_t k = 0; k < atribuicoes.size(); ++k) {
        auto [a, b] = atribuicoes[k];
        size_t igual = a;
        while (igual < b && !eSimbolo(tr[igual], "=")) ++igual;
        if (igual >= b) throw naoTraduzivel("a atribuição do SET");
        // The two sides go through `trecho` separately, with the "=" written by hand. Translated
        // together, nome = 'ab' would become the case-blind test nome IN ('ab', 'Ab', 'aB', 'AB'),
        // which is not an assignment. The WHERE part is translated whole because there the
        // comparison is wanted.
        r += (k ? ", " : "") + tr.trecho(a, igual) + " = " + tr.trecho(igual + 1, b);
    }
    paraServidor(s, r + (onde < fim ? " " + tr.trecho(onde, fim) : ""));
}

void inserir(Tradutor& tr, size_t i, size_t fim, const std::set<std::string>& identidade,
             Instrucao& s) {
    s.tipo = T::Insercao;
    // INTO is optional in SQL Server but required in PostgreSQL, so it is skipped here and written
    // below.
    if (i < fim && e(tr[i], "INTO")) ++i;
    size_t n = i;
    std::string tabela = tr.nomeSimples(n, fim);
    std::string r = "INSERT INTO " + tr.nomeQualificado(i, fim);
    if (i < fim && eSimbolo(tr[i], "(")) {
        verificarColunasUnicas(tr, tr.separarVirgulas(i + 1, tr.fechamento(i, fim)));
        r += " " + listaDeColunas(tr, i, fim, false);
    }
    // OVERRIDING SYSTEM VALUE has to stand between the column list and VALUES or SELECT. Values
    // given this way do not advance the identity's sequence, so `ajustarIdentidade` is set to call
    // for the catch-up that `sqlAjustarIdentidade` writes.
    if (identidade.count(tabela)) {
        r += " OVERRIDING SYSTEM VALUE";
        s.tabela = tabela;
        s.ajustarIdentidade = true;
    }
    paraServidor(s, r + " " + tr.trecho(i, fim));
}

}  // namespace

void traduzirInstrucao(Tradutor& tr, size_t ini, size_t fim, std::set<std::string>& identidade,
                       Instrucao& s) {
    // The first word picks the form, and the narrower CREATE tests come before the general one.
    // SET, TRUNCATE and the transaction statements leave `s.tipo` as the caller had it. A form
    // with no branch raises an error instead of going to the server untranslated.
    const Token& a = tr[ini];
    size_t i = ini + 1;
    if (e(a, "SET") && i < fim) return definir(tr, i, fim, identidade, s);
    if (e(a, "SELECT")) {
        s.tipo = T::Selecao;
        return paraServidor(s, tr.trecho(ini, fim));
    }
    if (e(a, "INSERT")) return inserir(tr, i, fim, identidade, s);
    if (e(a, "UPDATE")) {
        s.tipo = T::Atualizacao;
        // PostgreSQL would join a FROM's copy of the table to every row of the target.
        if (temNoNivel(tr, i, fim, "FROM")) throw naoTraduzivel("UPDATE ... FROM");
        return atualizar(tr, ini, fim, s);
    }
    if (e(a, "DELETE")) {
        s.tipo = T::Exclusao;
        // DELETE's own FROM is optional and is skipped first, so that the test below finds only a
        // second one, which would be a join.
        if (i < fim && e(tr[i], "FROM")) ++i;
        if (temNoNivel(tr, i, fim, "FROM")) throw naoTraduzivel("DELETE ... FROM ... FROM");
        return paraServidor(s, "DELETE FROM " + tr.trecho(i, fim));
    }
    if (e(a, "TRUNCATE")) return paraServidor(s, tr.trecho(ini, fim));
    if (e(a, "CREATE") && i < fim && e(tr[i], "TABLE")) return criarTabela(tr, i + 1, fim, s);
    if (e(a, "CREATE") && i < fim && e(tr[i], "SCHEMA")) {
        s.tipo = T::CriarTabela;
        return paraServidor(s, tr.trecho(ini, fim));
    }
    if (e(a, "CREATE")) return criarIndice(tr, i, fim, s);
    if (e(a, "DROP") && i < fim) return excluir(tr, i, fim, s);
    if (e(a, "ALTER") && i < fim && e(tr[i], "TABLE")) return alterarTabela(tr, i + 1, fim, s);
    // The procedure may carry a qualifier, as in "EXEC dbo.SP_RENAME": the name is then the third
    // token after EXEC, and the arguments start after it.
    if ((e(a, "EXEC") || e(a, "EXECUTE")) && i < fim &&
        (e(tr[i], "SP_RENAME") || (i + 2 < fim && e(tr[i + 2], "SP_RENAME")))) {
        return renomear(tr, e(tr[i], "SP_RENAME") ? i + 1 : i + 3, fim, s);
    }
    // A BEGIN without TRAN or TRANSACTION opens a block, not a transaction, and falls through to
    // the error at the end.
    if (e(a, "BEGIN") && i < fim && (e(tr[i], "TRAN") || e(tr[i], "TRANSACTION"))) {
        return paraServidor(s, "BEGIN");
    }
    // Only the first word is sent, so "COMMIT TRAN" becomes COMMIT.
    if (e(a, "COMMIT") || e(a, "ROLLBACK")) return paraServidor(s, maiusculas(a.texto));
    throw naoTraduzivel("a instrução " + maiusculas(a.texto));
}

// The result is one identifier with a dot inside it, not a schema and a name. PostgreSQL keeps
// index names unique in a schema, while SQL Server does so per table; the prefix lets two tables
// each have an index ix, as "itens.ix" and "pedidos.ix".
std::string nomeNoServidor(const std::string& tabela, const std::string& nome) {
    return aspas(tabela + "." + nome);
}

// A default's name is kept as the column's comment, "motor:padrao:" and the name, and is matched
// exactly. The table is quoted inside the literal so that regclass does not fold its case;
// regclass raises an error when the table does not exist.
std::string sqlColunaDoPadrao(const std::string& tabela, const std::string& nome) {
    return "SELECT a.attname FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_description d ON "
           "d.objoid = a.attrelid AND d.objsubid = a.attnum WHERE a.attrelid = " +
           literal(aspas(tabela)) +
           "::regclass AND d.description = " + literal("motor:padrao:" + nome);
}

std::string sqlDefinirPadrao(const std::string& tabela, const std::string& coluna,
                             const std::string& valor) {
    // `valor` enters the SQL unquoted, so it must be an expression already translated, as
    // `alterarTabela` leaves it in `s.valor`.
    return "ALTER TABLE " + aspas(tabela) + " ALTER COLUMN " + aspas(coluna) + " SET DEFAULT " +
           valor;
}

std::string sqlMarcarPadrao(const std::string& tabela, const std::string& coluna,
                            const std::string& nome) {
    // A column holds one comment, so this replaces whatever was there. The text must match the one
    // `sqlColunaDoPadrao` searches for, or the default can no longer be found by name.
    return "COMMENT ON COLUMN " + aspas(tabela) + "." + aspas(coluna) + " IS " +
           literal("motor:padrao:" + nome);
}

std::string sqlRetirarPadrao(const std::string& tabela, const std::string& coluna) {
    // Removes the default alone; its name stays in the comment until `sqlDesmarcarPadrao` clears
    // it.
    return "ALTER TABLE " + aspas(tabela) + " ALTER COLUMN " + aspas(coluna) + " DROP DEFAULT";
}

std::string sqlDesmarcarPadrao(const std::string& tabela, const std::string& coluna) {
    return "COMMENT ON COLUMN " + aspas(tabela) + "." + aspas(coluna) + " IS NULL";
}

std::string sqlExcluirRestricao(const std::string& tabela, const std::string& nome) {
    // Takes the name without its table and adds the prefix that `restricao` gave it.
    return "ALTER TABLE " + aspas(tabela) + " DROP CONSTRAINT " + nomeNoServidor(tabela, nome);
}

std::string sqlTemAgrupado(const std::string& tabela) {
    // `indisclustered` is the flag that ALTER TABLE ... CLUSTER ON sets, so this sees the marks
    // made by `criarIndice` and `restricao`.
    return "SELECT 1 FROM pg_catalog.pg_index WHERE indrelid = " + literal(aspas(tabela)) +
           "::regclass AND indisclustered";
}

// For each identity column, sets the sequence to the larger of the column's maximum and the
// sequence's last value, so it never goes back. With step 1, a maximum of 50 and a last value of
// 10 make the next number 51; a maximum of 5 keeps 10. An empty table has a null maximum and is
// left alone. An unused sequence has a null last value, which GREATEST ignores.
std::string sqlAjustarIdentidade(const std::string& tabela) {
    std::string t = literal(aspas(tabela));
    return "DO $$DECLARE r record; m bigint; BEGIN FOR r IN SELECT attname FROM "
           "pg_catalog.pg_attribute WHERE attrelid = " +
           t +
           "::regclass AND attidentity <> '' LOOP EXECUTE format('SELECT max(%I) FROM %s', "
           "r.attname, " +
           t + ") INTO m; IF m IS NOT NULL THEN PERFORM setval(pg_get_serial_sequence(" + t +
           ", r.attname), GREATEST(m, (SELECT last_value FROM pg_catalog.pg_sequences WHERE "
           "format('%I.%I', schemaname, sequencename)::regclass = "
           "pg_get_serial_sequence(" +
           t + ", r.attname)::regclass))); END IF; END LOOP; END$$";
}

}  // namespace motor::odbc
