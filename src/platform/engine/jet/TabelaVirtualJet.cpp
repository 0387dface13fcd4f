// TabelaVirtualJet: SQLite's virtual-table methods over ArquivoJet.
#include "platform/engine/jet/TabelaVirtualJet.h"

#include <cstring>

#include "base/Erro.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/jet/IndiceJet.h"
#include "platform/engine/jet/ValoresJet.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::detalhe::jet {

namespace {

// The `const TabelaJet*` points into `arquivo->tabelas()`, so it is valid only while that list
// stays as it is; holding the `shared_ptr` keeps the file alive for as long as SQLite keeps the
// table.
struct Tabela : sqlite3_vtab {
    std::shared_ptr<ArquivoJet> arquivo;
    const TabelaJet* tabela = nullptr;
};

// Serves three kinds of search: a walk over `paginas`, a walk over `candidatos`, and a single row
// found by rowid, which leaves `paginas` empty. In each of them `numeroPagina` and `linha` name
// the current row, and idLinha makes the rowid from them.
struct Cursor : sqlite3_vtab_cursor {
    std::vector<uint32_t> paginas;
    size_t proxima = 0;  // the next of `paginas` to read
    uint32_t numeroPagina = 0;
    Pagina pagina;
    uint32_t linhas = 0;  // entries of the current page's row table
    uint32_t linha = 0;
    // A new cursor is at its end until filtrar places it.
    bool fim = true;
    // Found through an index: the rows still to read, in the index's order.
    bool porIndice = false;
    std::vector<int64_t> candidatos;
    size_t proximoCandidato = 0;
    // Filled by ArquivoJet::linha when the cursor stops on a row; coluna decodes the values from
    // it on demand.
    LinhaJet atual;
    // Reused from one column to the next, so its text lasts only until the next call of coluna.
    CelulaJet valor;
};

Tabela& tabelaDe(sqlite3_vtab* v) {
    return *static_cast<Tabela*>(v);
}
Cursor& cursorDe(sqlite3_vtab_cursor* c) {
    return *static_cast<Cursor*>(c);
}

// SQLite carries only text for a failed statement, so the error's number goes in front: 3049 gives
// "JET3049: " and the description.
std::string mensagem(const base::Erro& e) {
    return "JET" + std::to_string(e.numero()) + ": " + e.descricao();
}

// Runs `f`; an error it raises becomes the failure of the statement.
template <class F>
int protegido(sqlite3_vtab* v, F&& f) {
    try {
        return f();
    } catch (const base::Erro& e) {
        // SQLite expects this message in memory from its own allocator; an earlier one is released
        // first or it would leak.
        sqlite3_free(v->zErrMsg);
        v->zErrMsg = sqlite3_mprintf("%s", mensagem(e).c_str());
        return SQLITE_ERROR;
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
}

int conectar(sqlite3* c, void* aux, int argc, const char* const* argv, sqlite3_vtab** r,
             char** erro) {
    auto& arquivo = *static_cast<std::shared_ptr<ArquivoJet>*>(aux);
    // The first three entries are the module, the schema and the table; the fourth is the position
    // criacaoTabelaJet wrote between the parentheses. Without it the position becomes the list's
    // size, which the next check refuses.
    size_t i = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : arquivo->tabelas().size();
    if (i >= arquivo->tabelas().size()) {
        *erro = sqlite3_mprintf("tabela Jet desconhecida");
        return SQLITE_ERROR;
    }
    const TabelaJet& t = arquivo->tabelas()[i];
    // The columns are declared in the order of `def.campos`, and coluna uses SQLite's column
    // number as a position in `colunas`: the two lists must keep the same order.
    std::string sql = "CREATE TABLE x(";
    for (size_t k = 0; k < t.def.campos.size(); ++k)
        sql += (k ? ", " : "") + esquema::colunaDaCopia(t.def.campos[k]);
    int rc = sqlite3_declare_vtab(c, (sql + ")").c_str());
    if (rc != SQLITE_OK) return rc;
    auto tabela = std::make_unique<Tabela>();
    tabela->arquivo = arquivo;
    tabela->tabela = &t;
    *r = tabela.release();
    return SQLITE_OK;
}

int desconectar(sqlite3_vtab* v) {
    std::unique_ptr<Tabela> t(static_cast<Tabela*>(v));
    sqlite3_free(t->zErrMsg);
    return SQLITE_OK;
}

// Plans melhorIndice hands to filtrar in `idxNum`; 0, SQLite's initial value, means reading the
// whole table.
constexpr int porRowid = 1;
// With index 3 the plan is 2 | (3 << 4) = 50; filtrar gets back 50 & 0xF = 2 and 50 >> 4 = 3.
constexpr int porIndice = 2;  // the index's position in TabelaJet::indices above 4 bits

// A condition `coluna = valor`, or `coluna >= valor AND coluna < fim` (the range the engine's
// SQL gives a prefix condition), on the first key column of one of the file's indexes: its rows
// are those whose key starts with the value's (filtrar checks that `fim` closes the prefix).
// SQLite checks every condition again on the rows found, so the index may give a superset.
bool usarIndice(const TabelaJet& t, sqlite3_index_info* info) {
    for (size_t x = 0; x < t.indices.size(); ++x) {
        const int coluna = static_cast<int>(t.indices[x].coluna);
        if (t.colunas[t.indices[x].coluna].tipo != ColunaTexto) continue;
        int igual = -1, de = -1, ate = -1;
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& k = info->aConstraint[i];
            // SQLite may offer a condition whose value is not known yet in the join order it is
            // trying; such a one cannot be given to filtrar.
            if (!k.usable || k.iColumn != coluna) continue;
            if (k.op == SQLITE_INDEX_CONSTRAINT_EQ) igual = i;
            if (k.op == SQLITE_INDEX_CONSTRAINT_GE) de = i;
            if (k.op == SQLITE_INDEX_CONSTRAINT_LT) ate = i;
        }
        // A lone `>=` or `<` does not delimit a prefix, so it takes both or an equality. The first
        // index that fits is taken, without comparing it with later ones.
        if (igual < 0 && (de < 0 || ate < 0)) continue;
        // `argvIndex` counts from 1, so these values reach filtrar as argv[0] and argv[1]. `omit`
        // stays 0, which is what makes SQLite check the conditions again.
        if (igual >= 0) {
            info->aConstraintUsage[igual].argvIndex = 1;
        } else {
            info->aConstraintUsage[de].argvIndex = 1;
            info->aConstraintUsage[ate].argvIndex = 2;
        }
        info->idxNum = porIndice | static_cast<int>(x << 4);
        // For 9999 rows: a cost of 20 + 10000 / 50 = 220 and 101 rows expected, against a cost of
        // 40000 for the whole table.
        const double linhas = t.linhas + 1.0;
        info->estimatedCost = 20 + linhas / 50;
        info->estimatedRows = static_cast<sqlite3_int64>(linhas / 100) + 1;
        return true;
    }
    return false;
}

// The text of an index lookup's value, when its other bound (`fim`, if any) closes the prefix
// it starts: the same text with its last character followed by the next one.
std::optional<std::string> prefixoDaBusca(int argc, sqlite3_value** argv) {
    auto texto = [&](int i) -> std::optional<std::string> {
        if (sqlite3_value_type(argv[i]) != SQLITE_TEXT) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                           static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    };
    auto de = texto(0);
    if (!de || de->empty() || argc < 2) return de;
    auto ate = texto(1);
    // Bytes are compared, not characters: equal sizes, equal bytes up to the last, and a last byte
    // exactly one higher. The conversion to unsigned keeps bytes from 0x80 up from comparing as
    // negative.
    if (!ate || ate->size() != de->size() ||
        ate->compare(0, de->size() - 1, *de, 0, de->size() - 1) != 0 ||
        static_cast<unsigned char>(ate->back()) != static_cast<unsigned char>(de->back()) + 1)
        return std::nullopt;
    return de;
}

// Tries the plans from the cheapest: one rowid, an index, the whole table.
int melhorIndice(sqlite3_vtab* v, sqlite3_index_info* info) {
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& k = info->aConstraint[i];
        // Column -1 is SQLite's number for the rowid.
        if (k.usable && k.iColumn == -1 && k.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            // filtrar finds exactly this row or none, so SQLite need not check the condition
            // again.
            info->aConstraintUsage[i].omit = 1;
            info->idxNum = porRowid;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            return SQLITE_OK;
        }
    }
    // Returns before any order is promised: an index gives its rows in key order, and SQLite must
    // sort them itself when the rowid's order is asked for.
    if (usarIndice(*tabelaDe(v).tabela, info)) return SQLITE_OK;
    const double linhas = tabelaDe(v).tabela->linhas + 1.0;
    info->estimatedCost = linhas * 4;
    info->estimatedRows = static_cast<sqlite3_int64>(linhas);
    // The file's order is the rowid's order.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == -1 && !info->aOrderBy[0].desc)
        info->orderByConsumed = 1;
    return SQLITE_OK;
}

int abrir(sqlite3_vtab*, sqlite3_vtab_cursor** r) {
    *r = std::make_unique<Cursor>().release();
    return SQLITE_OK;
}

int fechar(sqlite3_vtab_cursor* c) {
    std::unique_ptr<Cursor> cursor(static_cast<Cursor*>(c));
    return SQLITE_OK;
}

// Moves to the next of the rows an index found that is there.
void avancarPorIndice(Tabela& t, Cursor& c) {
    const DescricaoPaginas& d = t.arquivo->descricao();
    while (c.proximoCandidato < c.candidatos.size()) {
        const int64_t id = c.candidatos[c.proximoCandidato++];
        c.numeroPagina = static_cast<uint32_t>(id >> 8);
        c.linha = static_cast<uint32_t>(id & 0xFF);
        c.pagina = t.arquivo->pagina(c.numeroPagina);
        // An index entry leading to a page that is not this table's data is taken as damage, while
        // the walk over the usage map in avancar just passes such a page over.
        if ((*c.pagina)[0] != PaginaDados ||
            ler32(*t.arquivo, *c.pagina, d.dadosDefinicao) != t.tabela->pagina)
            t.arquivo->danificado();
        if (t.arquivo->linha(*t.tabela, c.pagina, c.numeroPagina, c.linha, c.atual)) return;
    }
    c.fim = true;
}

// Moves to the next row that is there, from the current position.
void avancar(Tabela& t, Cursor& c) {
    if (c.porIndice) {
        avancarPorIndice(t, c);
        return;
    }
    while (true) {
        while (c.linha < c.linhas) {
            if (t.arquivo->linha(*t.tabela, c.pagina, c.numeroPagina, c.linha, c.atual)) return;
            ++c.linha;
        }
        if (c.proxima >= c.paginas.size()) {
            c.fim = true;
            return;
        }
        c.numeroPagina = c.paginas[c.proxima++];
        c.pagina = t.arquivo->pagina(c.numeroPagina);
        c.linha = 0;
        // Stays 0 for a page that is not this table's data, so the loop goes straight to the next
        // page.
        c.linhas = 0;
        // The usage map may name pages the table no longer uses as data pages.
        const auto& p = *c.pagina;
        const DescricaoPaginas& d = t.arquivo->descricao();
        if (p[0] == PaginaDados && ler32(*t.arquivo, p, d.dadosDefinicao) == t.tabela->pagina)
            c.linhas = ler16(*t.arquivo, p, d.dadosNumLinhas);
    }
}

int filtrar(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
    Cursor& c = cursorDe(cursor);
    Tabela& t = tabelaDe(cursor->pVtab);
    return protegido(cursor->pVtab, [&] {
        // SQLite may filter the same cursor many times, as for the inner table of a join, so
        // nothing of the previous search may remain.
        c.fim = false;
        c.proxima = 0;
        c.linha = 0;
        c.linhas = 0;
        c.porIndice = false;
        if ((idxNum & 0xF) == porIndice) {
            const IndiceJet& x = t.tabela->indices[static_cast<size_t>(idxNum >> 4)];
            std::optional<std::string> chave;
            // When there is no prefix, or no key can be made from it, control falls through to the
            // whole table. The result is the same, only slower, because SQLite still checks the
            // conditions.
            if (auto prefixo = prefixoDaBusca(argc, argv))
                chave = chaveDePrefixo(*t.arquivo, t.tabela->colunas[x.coluna], *prefixo);
            if (chave) {
                c.porIndice = true;
                c.paginas.clear();
                c.candidatos = linhasComPrefixo(*t.arquivo, x.raiz, *chave);
                c.proximoCandidato = 0;
                avancar(t, c);
                return SQLITE_OK;
            }
        }
        if (idxNum == porRowid) {
            c.paginas.clear();
            // Set first so that each early return below means no row found.
            c.fim = true;
            // A rowid compared with NULL or with text that is not a number matches no row; it is
            // not an error.
            if (sqlite3_value_numeric_type(argv[0]) != SQLITE_INTEGER) return SQLITE_OK;
            const sqlite3_int64 id = sqlite3_value_int64(argv[0]);
            // The id comes from the statement and can be any integer: its page must exist before
            // it is narrowed to 32 bits and read.
            if (id < 0 || (id >> 8) >= t.arquivo->numeroPaginas()) return SQLITE_OK;
            c.numeroPagina = static_cast<uint32_t>(id >> 8);
            c.pagina = t.arquivo->pagina(c.numeroPagina);
            const auto& p = *c.pagina;
            const DescricaoPaginas& d = t.arquivo->descricao();
            if (p[0] != PaginaDados || ler32(*t.arquivo, p, d.dadosDefinicao) != t.tabela->pagina)
                return SQLITE_OK;
            c.linha = static_cast<uint32_t>(id & 0xFF);
            c.fim = !t.arquivo->linha(*t.tabela, c.pagina, c.numeroPagina, c.linha, c.atual);
            return SQLITE_OK;
        }
        // melhorIndice may have promised the rowid's order for this plan, which holds only while
        // these pages come in ascending order.
        c.paginas = t.arquivo->paginasDe(*t.tabela);
        avancar(t, c);
        return SQLITE_OK;
    });
}

int proximo(sqlite3_vtab_cursor* cursor) {
    Cursor& c = cursorDe(cursor);
    return protegido(cursor->pVtab, [&] {
        // A search by rowid leaves `paginas` empty, so its single row is followed by the end.
        if (!c.porIndice && c.paginas.empty()) {
            c.fim = true;
            return SQLITE_OK;
        }
        // Has no effect on an index search, where the next candidate sets `linha` anew.
        ++c.linha;
        avancar(tabelaDe(cursor->pVtab), c);
        return SQLITE_OK;
    });
}

int noFim(sqlite3_vtab_cursor* cursor) {
    return cursorDe(cursor).fim ? 1 : 0;
}

// Errors go to the column's context instead of through `protegido`; the context already carries
// the failure, hence SQLITE_OK at the end.
int coluna(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int i) {
    Cursor& c = cursorDe(cursor);
    Tabela& t = tabelaDe(cursor->pVtab);
    try {
        CelulaJet& v = c.valor;
        valorJet(*t.arquivo, *t.tabela, c.atual, t.tabela->colunas[static_cast<size_t>(i)], v);
        switch (v.tipo) {
            case CelulaJet::Tipo::Nulo:
                sqlite3_result_null(ctx);
                break;
            case CelulaJet::Tipo::Inteiro:
                sqlite3_result_int64(ctx, v.inteiro);
                break;
            case CelulaJet::Tipo::Real:
                sqlite3_result_double(ctx, v.real);
                break;
            case CelulaJet::Tipo::Texto:
                // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because the next column
                // overwrites `valor`.
                sqlite3_result_text64(ctx, v.texto.data(), v.texto.size(), SQLITE_TRANSIENT,
                                      SQLITE_UTF8);
                break;
            case CelulaJet::Tipo::Bytes:
                sqlite3_result_blob64(ctx, v.texto.data(), v.texto.size(), SQLITE_TRANSIENT);
                break;
        }
    } catch (const base::Erro& e) {
        sql::reportarErro(ctx, e.numero(), e.descricao());
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
    return SQLITE_OK;
}

// The page goes above the low 8 bits and the row within them; page 5, row 3 gives 1283. The page
// is widened to 64 bits before the shift so that its high bits are not lost. filtrar and
// avancarPorIndice undo the same layout, so the three must change together.
int idLinha(sqlite3_vtab_cursor* cursor, sqlite3_int64* r) {
    const Cursor& c = cursorDe(cursor);
    *r = (sqlite3_int64{c.numeroPagina} << 8) | c.linha;
    return SQLITE_OK;
}

// Writing in place is not done yet: every change is refused, naming the file.
int alterar(sqlite3_vtab* v, int, sqlite3_value**, sqlite3_int64*) {
    // The lambda needs its declared `int`: with only a throw in it the type would be void, which
    // `protegido` cannot return.
    return protegido(
        v, [&]() -> int { throw erroSomenteLeituraAccess(tabelaDe(v).arquivo->caminho()); });
}

// Creating and connecting share one function, as do dropping and disconnecting, since neither
// changes the Jet file. With the same function for both, SQLite also lets `jet` be named directly
// as a table, with no argument; conectar refuses that.
const sqlite3_module modulo = [] {
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = conectar;
    m.xConnect = conectar;
    m.xBestIndex = melhorIndice;
    m.xDisconnect = desconectar;
    m.xDestroy = desconectar;
    m.xOpen = abrir;
    m.xClose = fechar;
    m.xFilter = filtrar;
    m.xNext = proximo;
    m.xEof = noFim;
    m.xColumn = coluna;
    m.xRowid = idLinha;
    m.xUpdate = alterar;
    return m;
}();

}  // namespace

void registrarModuloJet(sqlite3* c, const std::shared_ptr<ArquivoJet>& arquivo) {
    // SQLite owns the module's copy of the pointer from here on, even when the call fails.
    auto* dono = std::make_unique<std::shared_ptr<ArquivoJet>>(arquivo).release();
    // `dono` reaches conectar as `aux`; each table copies the pointer in it, so the file outlives
    // the module's registration if a table still holds it.
    int rc = sqlite3_create_module_v2(c, "jet", &modulo, dono, [](void* p) {
        std::unique_ptr<std::shared_ptr<ArquivoJet>>(static_cast<std::shared_ptr<ArquivoJet>*>(p));
    });
    if (rc != SQLITE_OK) throw erroSqlite(c, rc);
}

// `i` is the table's position in `tabelas()`, which conectar reads back. Only `nome` is quoted
// here; `esquema` goes in as given and must already be valid in SQL.
std::string criacaoTabelaJet(const std::string& esquema, const std::string& nome, size_t i) {
    return "CREATE VIRTUAL TABLE " + esquema + "." + citar(nome) + " USING jet(" +
           std::to_string(i) + ")";
}

}  // namespace motor::detalhe::jet
