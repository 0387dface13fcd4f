// Connecting, running batches on SQL Server unchanged and on PostgreSQL translated, and turning
// failures into the engine's error list.
#include "platform/engine/odbc/Conexao.h"

#include <sqlext.h>

#include "platform/engine/odbc/Diagnosticos.h"
#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/Parametros.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/odbc/tsql/Ddl.h"
#include "platform/engine/odbc/tsql/Lexico.h"
#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

// Picks the name shown in connection errors: the DSN if there is one, else the server, else
// "ODBC". "Driver=x;Server=db1;UID=u" gives "db1".
std::string nomeDaConexao(const std::string& texto) {
    std::string dsn, servidor;
    size_t i = 0;
    while (i < texto.size()) {
        size_t fim = texto.find(';', i);
        if (fim == std::string::npos) fim = texto.size();
        std::string par = texto.substr(i, fim - i);
        size_t igual = par.find('=');
        if (igual != std::string::npos) {
            // Keys match in any case and with leading spaces, as in "; Server=db1"; the value is
            // taken as written.
            std::string chave = tsql::maiusculas(par.substr(0, igual));
            while (!chave.empty() && chave.front() == ' ') chave.erase(0, 1);
            if (chave == "DSN") dsn = par.substr(igual + 1);
            if (chave == "SERVER" || chave == "SERVERNAME") servidor = par.substr(igual + 1);
        }
        i = fim + 1;
    }
    return !dsn.empty() ? dsn : !servidor.empty() ? servidor : "ODBC";
}

Conexao::Conexao(SQLHENV ambiente, const std::string& texto) {
    std::basic_string<SQLWCHAR> largo =
        paraLargo(textoParaODriver(texto, driverSqlServerInstalado()));
    SQLHDBC h = SQL_NULL_HDBC;
    if (!sucesso(SQLAllocHandle(SQL_HANDLE_DBC, ambiente, &h))) {
        throw erroProprio(ConexaoOdbcFalhou,
                          "ODBC--falha na conexão com '" + nomeDaConexao(texto) + "'.");
    }
    // The limit, 20 seconds, must be set before connecting, as it governs the connection attempt
    // itself. ODBC takes the integer in the pointer argument.
    SQLSetConnectAttr(h, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(20), 0);
    SQLWCHAR saida[1024];
    SQLSMALLINT tamanho = 0;
    SQLRETURN rc =
        SQLDriverConnectW(h, nullptr, largo.data(), static_cast<SQLSMALLINT>(largo.size()), saida,
                          1024, &tamanho, SQL_DRIVER_NOPROMPT);
    if (!sucesso(rc)) {
        // The diagnostics live in the handle, so they are read before it is freed. dbc_ does not
        // own it yet, hence the release by hand.
        std::vector<Diagnostico> d = lerDiagnosticos(SQL_HANDLE_DBC, h);
        SQLFreeHandle(SQL_HANDLE_DBC, h);
        std::vector<EntradaErro> lista =
            listaDeErros(d, Dialeto::SqlServer, TipoInstrucao::Outra, false,
                         EntradaErro{ConexaoOdbcFalhou,
                                     "ODBC--falha na conexão com '" + nomeDaConexao(texto) + "'."});
        // No connection was made: a link failure here (08S01) is a refused connection.
        for (EntradaErro& e : lista)
            if (e.numero == ConexaoReiniciada) e.numero = ConexaoOdbcFalhou;
        throw ErroServidor(std::move(lista));
    }
    // dbc_ must hold the handle before the helpers below run, since auxiliar allocates its
    // statements from it.
    dbc_.reset(h);
    SQLWCHAR nome[128] = {};
    SQLSMALLINT n = 0;
    // SQLGetInfoW counts in bytes, both for the buffer and for the length it returns, hence the
    // division. If the call fails or the name lacks "PostgreSQL", dialeto_ keeps its initial
    // value.
    if (sucesso(SQLGetInfoW(h, SQL_DBMS_NAME, nome, sizeof nome, &n)) &&
        deLargo(nome, static_cast<size_t>(n) / sizeof(SQLWCHAR)).find("PostgreSQL") !=
            std::string::npos) {
        dialeto_ = Dialeto::PostgreSql;
        // The translation's helpers are made now, each in a transaction of its own: made
        // inside a transaction that stays open, CREATE COLLATION would hold pg_collation's
        // lock and stop every other session that makes its helpers.
        for (const std::string& sql : tsql::sqlApoio()) auxiliar(sql, 30, TipoInstrucao::Outra);
    }
}

ManipuladorInstrucao Conexao::novaInstrucao(int32_t segundos) {
    SQLHSTMT h = SQL_NULL_HSTMT;
    if (!sucesso(SQLAllocHandle(SQL_HANDLE_STMT, dbc_.get(), &h))) {
        // There is no statement handle to ask, so the diagnostics come from the connection, which
        // is then marked as lost.
        std::vector<Diagnostico> d = lerDiagnosticos(SQL_HANDLE_DBC, dbc_.get());
        perdida_ = true;
        throw ErroServidor(
            listaDeErros(d, dialeto_, TipoInstrucao::Outra, false, entradaChamadaFalhou()));
    }
    ManipuladorInstrucao r(h);
    // ODBC reads 0 as no time limit, so zero and negative values of `segundos` both mean waiting
    // without one.
    SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(segundos > 0 ? segundos : 0)),
                   0);
    return r;
}

// Tells a violated primary key or unique constraint from a plain unique index, which PostgreSQL
// reports under the same state, 23505. falhar passes the answer on to listaDeErros.
bool Conexao::eRestricaoDeChave(const std::string& mensagem) {
    // PostgreSQL names the violated index or constraint between double quotes.
    size_t a = mensagem.find('"');
    // A message ending in violates unique constraint "clientes_pkey" yields clientes_pkey; without
    // a pair of quotes the answer is false.
    size_t b = a == std::string::npos ? a : mensagem.find('"', a + 1);
    if (b == std::string::npos) return false;
    std::string nome = mensagem.substr(a + 1, b - a - 1);
    try {
        return !auxiliar(
                    "SELECT 1 FROM pg_catalog.pg_constraint WHERE contype IN ('p', 'u') AND "
                    "conname = " +
                        tsql::literal(nome),
                    10, TipoInstrucao::Outra)
                    .empty();
    } catch (const ErroServidor&) {
        // The lookup can fail too, for instance when the transaction is already aborted. The
        // violation is then reported as not coming from a key, and the first error is not replaced
        // by this one.
        return false;
    }
}

// Turns the failure of statement `h` into an ErroServidor and throws it; it does not return, and
// callers go on as if the call had succeeded after it. `h` must still be open, because its
// diagnostics are read here.
void Conexao::falhar(SQLHSTMT h, TipoInstrucao tipo) {
    std::vector<Diagnostico> d = lerDiagnosticos(SQL_HANDLE_STMT, h);
    ajusteDeSessao_.clear();  // the transaction it was made in may be rolled back
    bool chave = false;
    for (const Diagnostico& x : d) {
        if (dialeto_ == Dialeto::PostgreSql && x.estado == "23505")
            chave = eRestricaoDeChave(x.mensagem);
    }
    // The error is built before the ROLLBACK below, so a failure of that second statement cannot
    // change what the caller receives.
    ErroServidor erro(listaDeErros(d, dialeto_, tipo, chave, entradaChamadaFalhou()));
    if (dialeto_ == Dialeto::PostgreSql && !erro.entradas().empty() &&
        erro.entradas().front().numero == 1205) {
        // SQL Server rolls the deadlock victim's transaction back, letting its locks go;
        // psqlODBC would only undo the statement.
        try {
            auxiliar("ROLLBACK", 10, TipoInstrucao::Outra);
        } catch (const ErroServidor&) {
            // A connection that cannot even roll back is reported by the next call.
        }
    }
    // The link counts as lost if the error says so or the driver reports it dead. Starting from
    // SQL_CD_FALSE, a driver that does not answer the question leaves the connection in use.
    SQLUINTEGER morta = SQL_CD_FALSE;
    if (erro.conexaoPerdida() ||
        (sucesso(SQLGetConnectAttr(dbc_.get(), SQL_ATTR_CONNECTION_DEAD, &morta, 0, nullptr)) &&
         morta == SQL_CD_TRUE)) {
        // Set before the throw, since esquema looks at it in its catch to decide whether to pass
        // the error on.
        perdida_ = true;
    }
    throw erro;
}

// Runs one of the engine's own statements as given, without translation, and returns its rows, or
// none if it has no result set. It leaves contagem_ alone, so helper statements do not disturb the
// count that the next @@ROWCOUNT answers.
std::vector<std::vector<base::Valor>> Conexao::auxiliar(const std::string& sql, int32_t segundos,
                                                        TipoInstrucao tipo) {
    ManipuladorInstrucao h = novaInstrucao(segundos);
    std::basic_string<SQLWCHAR> largo = paraLargo(sql);
    SQLRETURN rc = SQLExecDirectW(h.get(), largo.data(), static_cast<SQLINTEGER>(largo.size()));
    // Only SQL_ERROR is a failure here; SQL_NO_DATA, which a statement that touched no rows may
    // return, goes on and yields an empty answer.
    if (rc == SQL_ERROR) falhar(h.get(), tipo);
    SQLSMALLINT colunas = 0;
    SQLNumResultCols(h.get(), &colunas);
    if (colunas == 0) return {};
    return lerConjunto(h.get(), {}, [&] { falhar(h.get(), tipo); }).linhas;
}

namespace {
// A PostgreSQL identifier in double quotes.
std::string nomeCitado(const std::string& nome) {
    // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
    // early.
    std::string r = "\"";
    for (char ch : nome) r += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return r + "\"";
}
}  // namespace

// Both queries return the same four columns (index, unique, primary, column) sorted by index name
// and key position, so one loop can build the list for either server. An unknown table resolves to
// a null id and gives an empty list.
std::vector<IndiceServidor> Conexao::indicesDaTabela(const std::string& tabela, int32_t segundos) {
    std::string sql;
    std::string minusculo;
    // Folds A to Z alone, byte by byte, so the UTF-8 bytes of accented letters pass unchanged.
    for (char ch : tabela) minusculo += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
    if (dialeto_ == Dialeto::PostgreSql) {
        // Names are folded to lower case on the way to PostgreSQL (or take the spelling of a
        // table made with another), index names made "t.i".
        if (const tsql::EsquemaServidor* e = esquema(segundos)) {
            // The schema is keyed by the folded name and holds the server's own spelling, which
            // the quoted name in the query must match exactly. Without a schema the folded name is
            // used.
            if (auto t = e->find(minusculo); t != e->end()) minusculo = t->second.nome;
        }
        // Indexes with expressions are left out, since an expression has no column name to list.
        sql =
            "SELECT ic.relname, CAST(i.indisunique AS INT), CAST(i.indisprimary AS INT), "
            "a.attname "
            "FROM pg_catalog.pg_index i "
            "JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid "
            "CROSS JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, ordem) "
            "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
            "WHERE i.indrelid = to_regclass(" +
            tsql::literal(nomeCitado(minusculo)) +
            ") AND i.indexprs IS NULL ORDER BY ic.relname, k.ordem";
    } else {
        // The join with index_columns also drops the entry that sys.indexes keeps for a table
        // without a clustered index, as it has no columns.
        sql =
            "SELECT i.name, CAST(i.is_unique AS INT), CAST(i.is_primary_key AS INT), c.name "
            "FROM sys.indexes i "
            "JOIN sys.index_columns ic ON ic.object_id = i.object_id AND ic.index_id = i.index_id "
            "JOIN sys.columns c ON c.object_id = ic.object_id AND c.column_id = ic.column_id "
            "WHERE i.object_id = OBJECT_ID(N" +
            tsql::literal(tabela) +
            ") AND ic.is_included_column = 0 ORDER BY i.name, ic.key_ordinal";
    }
    std::vector<IndiceServidor> r;
    const base::Regional& regional = base::Regional::brasileiro();
    for (const auto& linha : auxiliar(sql, segundos, TipoInstrucao::Selecao)) {
        std::string nome = linha[0].texto(regional);
        // Takes the table's prefix off again: for table clientes, "clientes.porNome" is listed as
        // "porNome".
        if (dialeto_ == Dialeto::PostgreSql && nome.rfind(minusculo + ".", 0) == 0)
            nome = nome.substr(minusculo.size() + 1);
        // A change of name starts a new index. This relies on the ORDER BY of both queries;
        // unsorted rows would split one index into several.
        if (r.empty() || r.back().nome != nome) {
            IndiceServidor i;
            i.nome = nome;
            i.unico = linha[1].longo(regional) != 0;
            i.primario = linha[2].longo(regional) != 0;
            r.push_back(std::move(i));
        }
        r.back().colunas.push_back(linha[3].texto(regional));
    }
    return r;
}

// Reads the server's schema once and keeps it until executarPostgres drops it. The pointer leads
// into esquema_, so it must not be used after a reset. Null means the schema could not be read
// just now, and callers carry on without it.
const tsql::EsquemaServidor* Conexao::esquema(int32_t segundos) {
    if (esquema_) return &*esquema_;
    try {
        tsql::EsquemaServidor lido;
        const base::Regional& regional = base::Regional::brasileiro();
        for (const auto& linha :
             auxiliar(tsql::sqlEsquemaServidor(), segundos, TipoInstrucao::Selecao)) {
            tsql::acrescentarAoEsquema(lido, linha[0].texto(regional), linha[1].texto(regional),
                                       linha[2].longo(regional) != 0);
        }
        // Stored after the last row has been read, so a failure halfway leaves no partial schema
        // behind.
        esquema_ = std::move(lido);
        return &*esquema_;
    } catch (const ErroServidor&) {
        // A transaction a failure aborted reads nothing until its ROLLBACK, which needs no
        // schema; a lost connection is reported.
        if (perdida_) throw;
        return nullptr;
    }
}

// Runs a batch and returns its result sets with the last count. contagem_ outlives the call,
// because a later batch may ask for @@ROWCOUNT.
Resultado Conexao::executar(const std::string& lote, const std::vector<base::Valor>& parametros,
                            int32_t segundos) {
    Resultado r;
    if (dialeto_ == Dialeto::SqlServer) {
        executarSqlServer(lote, parametros, segundos, r);
    } else {
        // The whole batch is translated before its first statement runs, so a later statement is
        // translated against the schema as it stood before the earlier ones.
        std::vector<tsql::Instrucao> instrucoes =
            tsql::traduzirLote(lote, identidadeLigada_, esquema(segundos));
        // executarPostgres binds the full parameter list to the statement it is given, so a batch
        // of two statements would bind the same values twice. With parameters, exactly one
        // ordinary server statement is accepted.
        if (!parametros.empty() &&
            (instrucoes.size() != 1 || instrucoes[0].acao != tsql::Acao::Servidor)) {
            throw tsql::naoTraduzivel("parâmetros num lote que não é uma só instrução");
        }
        for (const tsql::Instrucao& s : instrucoes) executarPostgres(s, parametros, segundos, r);
    }
    r.registrosAfetados = contagem_;
    return r;
}

void Conexao::executarSqlServer(const std::string& lote, const std::vector<base::Valor>& parametros,
                                int32_t segundos, Resultado& r) {
    ManipuladorInstrucao h = novaInstrucao(segundos);
    // The parameters stay bound until the results have been read; declared after `h`, they are
    // released before it.
    ParametrosLigados ligados(h.get(), parametros, [&] { falhar(h.get(), TipoInstrucao::Outra); });
    std::basic_string<SQLWCHAR> largo = paraLargo(lote);
    SQLRETURN rc = SQLExecDirectW(h.get(), largo.data(), static_cast<SQLINTEGER>(largo.size()));
    auto falhou = [&] { falhar(h.get(), TipoInstrucao::Outra); };
    // A batch can yield several results. Row sets are appended in order, while the count is
    // overwritten, so the last one stays. An error in a later statement arrives as the return code
    // of SQLMoreResults and is raised at the top of the next pass.
    while (true) {
        if (rc == SQL_ERROR) falhou();
        // SQL_NO_DATA from the execution means a statement that touched no rows, not the end of
        // the batch, so the loop still asks for further results.
        if (rc != SQL_NO_DATA) {
            SQLSMALLINT colunas = 0;
            SQLNumResultCols(h.get(), &colunas);
            if (colunas > 0) {
                r.conjuntos.push_back(lerConjunto(h.get(), {}, falhou));
                contagem_ = static_cast<int32_t>(r.conjuntos.back().linhas.size());
            } else {
                SQLLEN n = 0;
                // The driver gives -1 when a statement has no count; the earlier count then stays.
                if (sucesso(SQLRowCount(h.get(), &n)) && n >= 0)
                    contagem_ = static_cast<int32_t>(n);
            }
        }
        rc = SQLMoreResults(h.get());
        if (rc == SQL_NO_DATA) break;
    }
}

bool Conexao::contagemSozinha(const tsql::Instrucao& s, Resultado& r) {
    // "SELECT @@ROWCOUNT AS nome" and nothing else: the count is the connection's own, so the
    // answer needs no trip to the server (the layer sends one after every command).
    if (s.tipo != TipoInstrucao::Selecao || s.partes.size() != 2 || s.partes[0] != "select " ||
        s.partes[1].rfind(" as ", 0) != 0)
        return false;
    // The two parts are the text on either side of the count: "select " and " as n" give the name
    // n. With contagem_ at 7 the answer is one row holding 7.
    const std::string nome = s.partes[1].substr(4);
    // Any other character, such as a comma or a space before a FROM, means there is more than the
    // count to select, and the statement goes to the server.
    if (nome.empty() ||
        nome.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string::npos)
        return false;
    // The translated name is in lower case; grafias gives back the spelling the caller used, so
    // the column is found under that name.
    auto grafia = s.grafias.find(nome);
    ConjuntoLinhas c;
    c.colunas.push_back(
        Coluna{grafia != s.grafias.end() ? grafia->second : nome, TipoCampo::Longo, 4});
    c.linhas.push_back({base::Valor(contagem_)});
    r.conjuntos.push_back(std::move(c));
    // This SELECT itself returned one row, so a second @@ROWCOUNT straight after it answers 1.
    contagem_ = 1;
    return true;
}

// The statements that are no single server statement (identity switches, defaults kept as
// constraints, constraints dropped): carried out here; false for an ordinary statement.
bool Conexao::acaoPropria(const tsql::Instrucao& s, int32_t segundos) {
    using tsql::Acao;
    switch (s.acao) {
        case Acao::Nenhuma:
            contagem_ = 0;
            return true;
        case Acao::LigarIdentidade:
        case Acao::DesligarIdentidade:
            // The table must exist, as SQL Server checks.
            auxiliar("SELECT " + tsql::literal("\"" + s.tabela + "\"") + "::regclass", segundos,
                     s.tipo);
            // Reached when the check above did not throw, so a missing table does not enter the
            // set. traduzirLote receives the set with later batches.
            if (s.acao == Acao::LigarIdentidade)
                identidadeLigada_.insert(s.tabela);
            else
                identidadeLigada_.erase(s.tabela);
            contagem_ = 0;
            return true;
        case Acao::CriarPadrao:
            // A default's name must be free on the table; a taken one raises SQL Server's own
            // error number, 2714, before anything is changed.
            if (!auxiliar(tsql::sqlColunaDoPadrao(s.tabela, s.nome), segundos, s.tipo).empty()) {
                throw ErroServidor({EntradaErro{2714, "There is already an object named '" +
                                                          s.nome + "' in the database."},
                                    entradaChamadaFalhou()});
            }
            // PostgreSQL keeps a default without a name of its own, so the name is recorded in a
            // second step. ExcluirRestricao later goes from that name back to the column.
            auxiliar(tsql::sqlDefinirPadrao(s.tabela, s.coluna, s.valor), segundos, s.tipo);
            auxiliar(tsql::sqlMarcarPadrao(s.tabela, s.coluna, s.nome), segundos, s.tipo);
            contagem_ = 0;
            return true;
        case Acao::ExcluirRestricao: {
            // The name may belong to a default or to a real constraint. If no column carries it as
            // a default, it is dropped as a constraint; otherwise both the default and its
            // recorded name are removed.
            auto coluna = auxiliar(tsql::sqlColunaDoPadrao(s.tabela, s.nome), segundos, s.tipo);
            if (coluna.empty()) {
                auxiliar(tsql::sqlExcluirRestricao(s.tabela, s.nome), segundos, s.tipo);
            } else {
                std::string c =
                    coluna[0][0].eNulo() ? "" : coluna[0][0].texto(base::Regional::brasileiro());
                auxiliar(tsql::sqlRetirarPadrao(s.tabela, c), segundos, s.tipo);
                auxiliar(tsql::sqlDesmarcarPadrao(s.tabela, c), segundos, s.tipo);
            }
            contagem_ = 0;
            return true;
        }
        case Acao::Servidor:
            break;
    }
    return false;
}

void Conexao::executarPostgres(const tsql::Instrucao& s, const std::vector<base::Valor>& parametros,
                               int32_t segundos, Resultado& r) {
    // Statements answered here end the call before a server statement is prepared; both helpers
    // set contagem_ themselves.
    if (acaoPropria(s, segundos)) return;
    if (contagemSozinha(s, r)) return;
    // The session's characteristics (the isolation level every layer query sets first) stay
    // until set again: the same setting twice in a row needs no trip to the server.
    const bool ajusteDeSessao =
        s.partes.size() == 1 && s.partes[0].rfind("SET SESSION CHARACTERISTICS AS ", 0) == 0;
    // Compares the full text, so a different isolation level still goes to the server.
    if (ajusteDeSessao && s.partes[0] == ajusteDeSessao_) {
        contagem_ = 0;
        return;
    }
    // A rolled-back transaction takes back a setting made inside it.
    if (!s.partes.empty() && tsql::maiusculas(s.partes[0].substr(0, 8)) == "ROLLBACK") {
        // The schema is dropped as well, since tables made inside the transaction disappear with
        // it. Both are forgotten before the statement is sent, so a ROLLBACK that fails leaves no
        // stale setting either.
        ajusteDeSessao_.clear();
        esquema_.reset();
    }
    // PostgreSQL does not itself refuse a second clustered index, so the table is asked first and
    // SQL Server's error 1902 is raised here.
    if (s.verificarAgrupado &&
        !auxiliar(tsql::sqlTemAgrupado(s.tabela), segundos, s.tipo).empty()) {
        throw ErroServidor(
            {EntradaErro{
                 1902, "Cannot create more than one clustered index on table '" + s.tabela + "'."},
             entradaChamadaFalhou()});
    }
    ManipuladorInstrucao h = novaInstrucao(segundos);
    ParametrosLigados ligados(h.get(), parametros, [&] { falhar(h.get(), s.tipo); });
    // textoDe receives the count left by the previous statement, so this must run before contagem_
    // is updated below.
    std::basic_string<SQLWCHAR> largo = paraLargo(tsql::textoDe(s, contagem_));
    SQLRETURN rc = SQLExecDirectW(h.get(), largo.data(), static_cast<SQLINTEGER>(largo.size()));
    // A statement that changes the schema, or one that fails (a name the schema read before
    // did not know), has the schema read again.
    const bool dados = s.tipo == TipoInstrucao::Outra || s.tipo == TipoInstrucao::Selecao ||
                       s.tipo == TipoInstrucao::Insercao || s.tipo == TipoInstrucao::Atualizacao ||
                       s.tipo == TipoInstrucao::Exclusao;
    // Must come before falhar, which throws and would leave the old schema in place.
    if (!dados || rc == SQL_ERROR) esquema_.reset();
    if (rc == SQL_ERROR) falhar(h.get(), s.tipo);
    SQLSMALLINT colunas = 0;
    SQLNumResultCols(h.get(), &colunas);
    if (colunas > 0) {
        r.conjuntos.push_back(lerConjunto(h.get(), s.grafias, [&] { falhar(h.get(), s.tipo); }));
        contagem_ = static_cast<int32_t>(r.conjuntos.back().linhas.size());
    } else {
        SQLLEN n = 0;
        bool dml = s.tipo == TipoInstrucao::Insercao || s.tipo == TipoInstrucao::Atualizacao ||
                   s.tipo == TipoInstrucao::Exclusao;
        // Only inserts, updates and deletes report a count; any other statement without rows sets
        // it to 0, as does a driver answer of -1.
        contagem_ = dml && sucesso(SQLRowCount(h.get(), &n)) && n > 0 ? static_cast<int32_t>(n) : 0;
    }
    // The statement is closed before the follow-up statements use the same connection.
    h.reset();
    // Remembered once the server has accepted it; after a failure falhar has already cleared the
    // text, so the next attempt is sent again.
    if (ajusteDeSessao) ajusteDeSessao_ = s.partes[0];
    // The follow-ups go through auxiliar, so the count stays that of the statement the caller
    // wrote.
    for (const std::string& depois : s.depois) auxiliar(depois, segundos, s.tipo);
    if (s.ajustarIdentidade) auxiliar(tsql::sqlAjustarIdentidade(s.tabela), segundos, s.tipo);
}

}  // namespace motor::odbc
