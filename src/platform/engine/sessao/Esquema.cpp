// Esquema: schema changes on SQLite; a table is rebuilt where SQLite has no direct form.
#include "platform/engine/sessao/Esquema.h"

#include <algorithm>
#include <optional>

#include "base/Numeros.h"
#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/sql/Traducao.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor::detalhe::esquema {

namespace {

// Carries out schema changes by reading a table's definition from the catalog, changing that copy,
// and bringing SQLite and the catalog to it. Where SQLite has a direct statement it is used; other
// changes go through reconstruir, which copies the rows into a new table under a temporary name.
// completar must run on a field before sqlColuna writes its column, because it settles the size
// and the SQLite default. The functions open no transaction of their own, so a change that fails
// halfway is undone only by the caller's rollback.
bool eTexto(int16_t tipo) {
    return tipo == static_cast<int16_t>(TipoCampo::Texto) ||
           tipo == static_cast<int16_t>(TipoCampo::Memo);
}

bool eContador(const DefinicaoCampo& f) {
    return (f.atributos & atributo_campo::AutoIncremento) != 0;
}

// The declared type gives a column its affinity, not a limit on its values; the limits are the
// CHECKs of regraDeTipo and sqlColuna. Types not listed become BLOB, whose affinity converts
// nothing.
const char* tipoSqlite(int16_t tipo) {
    switch (static_cast<TipoCampo>(tipo)) {
        case TipoCampo::Booleano:
        case TipoCampo::Byte:
        case TipoCampo::Inteiro:
        case TipoCampo::Longo:
        case TipoCampo::InteiroGrande:
            return "INTEGER";
        case TipoCampo::Moeda:
        case TipoCampo::Simples:
        case TipoCampo::Duplo:
        case TipoCampo::Data:
        case TipoCampo::Decimal:
        case TipoCampo::Hora:
            return "REAL";
        case TipoCampo::Texto:
        case TipoCampo::Memo:
        case TipoCampo::Guid:
            return "TEXT";
        default:
            return "BLOB";
    }
}

// True when a key field of a primary or no-nulls index is `nome`.
bool chaveObrigatoria(const DefinicaoTabela& t, const std::string& nome) {
    for (const auto& i : t.indices) {
        // A merely unique index does not make its fields required: SQLite lets a unique index hold
        // many null keys.
        if (!i.primario && !i.obrigatorio) continue;
        for (const auto& c : i.campos)
            if (base::IguaisSemCaixa(c, nome)) return true;
    }
    return false;
}

// The CHECK that keeps a numeric column to its type: SQLite stores a value that its column's
// affinity cannot convert (a text such as 'abc', an integer past the type's range) as it is.
std::optional<std::string> regraDeTipo(const DefinicaoCampo& f) {
    const std::string c = citar(f.nome);
    auto inteiro = [&](const char* menor, const char* maior) {
        // Null passes here, since NOT NULL is decided in sqlColuna. For a Byte, 255 passes, 256
        // fails the range, and 2.5 or 'abc' fails typeof.
        return "CHECK (" + c + " IS NULL OR (typeof(" + c + ") = 'integer' AND " + c + " BETWEEN " +
               menor + " AND " + maior + "))";
    };
    // A number within the type's range: a currency of 1E20 or an infinite date would be
    // stored and then fail every reading of the row.
    auto real = [&](const char* menor, const char* maior) {
        return "CHECK (" + c + " IS NULL OR (typeof(" + c + ") IN ('integer', 'real') AND " + c +
               " BETWEEN " + menor + " AND " + maior + "))";
    };
    switch (static_cast<TipoCampo>(f.tipo)) {
        case TipoCampo::Byte:
            return inteiro("0", "255");
        case TipoCampo::Inteiro:
            return inteiro("-32768", "32767");
        case TipoCampo::Longo:
            return inteiro("-2147483648", "2147483647");
        case TipoCampo::Moeda:
            return real("-922337203685477.5808", "922337203685477.5807");
        case TipoCampo::Simples:
            return real("-3.402823466e38", "3.402823466e38");
        case TipoCampo::Duplo:
            // These are the limits of a finite double, so the range serves to refuse infinities:
            // 1e999 reads as infinity and lies above the upper bound.
            return real("-1.7976931348623157e308", "1.7976931348623157e308");
        case TipoCampo::Data:
            // 01/01/100 to 31/12/9999 23:59:59.
            return real("-657434", "2958465.99999");
        default:
            return std::nullopt;
    }
}

// Takes the whole table because NOT NULL can come from an index as well as from the field. An
// index that requires its keys must therefore already be in t.indices when the column text is
// made.
std::string sqlColuna(const DefinicaoTabela& t, const DefinicaoCampo& f) {
    std::string s = citar(f.nome) + " " + tipoSqlite(f.tipo);
    if (eTexto(f.tipo)) s += std::string(" COLLATE ") + sql::nomeColacao;
    // SQLite accepts AUTOINCREMENT only on an INTEGER PRIMARY KEY, which is another name for the
    // rowid. The early return leaves out the default and the checks, which a column numbered by
    // SQLite does not need. The table's declared primary index stays a separate unique index.
    if (eContador(f)) return s + " PRIMARY KEY AUTOINCREMENT";
    if (f.obrigatorio || chaveObrigatoria(t, f.nome)) s += " NOT NULL";
    if (!f.padraoSqlite.empty()) s += " DEFAULT " + f.padraoSqlite;
    // SQLite names the failed constraint in its message, so the prefix and field name tell which
    // rule was broken. A field Nome of size 50 gets the constraint "tamanho:Nome" with length <=
    // 50.
    if (f.tipo == static_cast<int16_t>(TipoCampo::Texto) && f.tamanho > 0)
        s += " CONSTRAINT " + citar("tamanho:" + f.nome) + " CHECK (length(" + citar(f.nome) +
             ") <= " + std::to_string(f.tamanho) + ")";
    if (auto regra = regraDeTipo(f)) s += " CONSTRAINT " + citar("tipo:" + f.nome) + " " + *regra;
    // For a null the comparison gives null, which a CHECK accepts, so this refuses the empty text
    // but not a missing value.
    if (eTexto(f.tipo) && !f.permiteVazio)
        s += " CONSTRAINT " + citar("vazio:" + f.nome) + " CHECK (" + citar(f.nome) + " <> '')";
    return s;
}

// The SQLite name is separate from t.nome so that reconstruir can make the new form of a table
// while the old one still holds the name.
std::string sqlCriarTabela(const DefinicaoTabela& t, const std::string& nomeSqlite) {
    std::string s = "CREATE TABLE " + citar(nomeSqlite) + " (";
    for (size_t i = 0; i < t.campos.size(); ++i) {
        if (i > 0) s += ", ";
        s += sqlColuna(t, t.campos[i]);
    }
    return s + ")";
}

std::string sqlCriarIndice(const DefinicaoTabela& t, const DefinicaoIndice& i) {
    std::string s = std::string("CREATE ") + (i.unico || i.primario ? "UNIQUE " : "") + "INDEX " +
                    citar(i.nomeSqlite) + " ON " + citar(t.nome) + " (";
    std::string filtro;
    for (size_t k = 0; k < i.campos.size(); ++k) {
        if (k > 0) s += ", ";
        s += citar(i.campos[k]);
        // descendente may be shorter than campos; a key without an entry is ascending.
        if (k < i.descendente.size() && i.descendente[k]) s += " DESC";
        // Leaving out nulls is done with a partial index. For keys A and B the filter is A IS NOT
        // NULL AND B IS NOT NULL, so a row with a null in either key stays out of the index, and
        // out of its uniqueness test too.
        if (i.ignoraNulos) filtro += (k > 0 ? " AND " : "") + citar(i.campos[k]) + " IS NOT NULL";
    }
    s += ")";
    if (!filtro.empty()) s += " WHERE " + filtro;
    return s;
}

bool existeSqlite(sqlite3* c, const std::string& tipo, std::string_view nome) {
    // SQLite takes names that differ only in ASCII case as the same, so the search must do so too
    // or it would miss a clash.
    Instrucao s(c, "SELECT 1 FROM sqlite_schema WHERE type = ? AND name = ? COLLATE NOCASE");
    s.ligar(1, tipo).ligar(2, nome);
    return s.passo();
}

// A SQLite index name of its own for index `indice` of table `tabela` (Access names cannot
// hold a point, so "tabela.indice" is free unless a rename left it taken).
std::string nomeSqliteLivre(sqlite3* c, std::string_view tabela, std::string_view indice) {
    std::string base = std::string(tabela) + "." + std::string(indice);
    std::string nome = base;
    // If "Pedidos.Data" is taken, this tries "Pedidos.Data.2", then "Pedidos.Data.3", until a name
    // is free.
    for (int n = 2; existeSqlite(c, "index", nome); ++n) nome = base + "." + std::to_string(n);
    return nome;
}

bool existeConsulta(sqlite3* c, std::string_view nome) {
    Instrucao s(c, "SELECT 1 FROM MSysMotorConsultas WHERE nome = ?");
    s.ligar(1, nome);
    return s.passo();
}

void criarIndicesSqlite(sqlite3* c, const DefinicaoTabela& t) {
    for (const auto& i : t.indices) executarSql(c, sqlCriarIndice(t, i));
}

// Makes table `nova` from the rows of the table as it stands: `origem[k]` is the SQL (over the
// old table) that fills field k of `nova`, "" for its default.
void reconstruir(sqlite3* c, const DefinicaoTabela& nova, const std::vector<std::string>& origem) {
    // nova.nome must still be the name of the existing table: the rows are read from it, and the
    // new table takes it over at the end.
    std::string temporaria = "MSysMotorNova_" + nova.nome;
    executarSql(c, sqlCriarTabela(nova, temporaria));
    std::string destino, selecao;
    for (size_t k = 0; k < nova.campos.size(); ++k) {
        // A field without a source is left out of both lists, so SQLite fills it by itself. With
        // fields A and B and sources A and "", the statement inserts into A alone and B gets its
        // default, or null if it has none.
        if (origem[k].empty()) continue;
        if (!destino.empty()) {
            destino += ", ";
            selecao += ", ";
        }
        destino += citar(nova.campos[k].nome);
        selecao += origem[k];
    }
    // The new table's constraints are tested during this copy, so a row that breaks a new rule
    // stops the change here, before the old table is dropped.
    if (!destino.empty())
        executarSql(c, "INSERT INTO " + citar(temporaria) + " (" + destino + ") SELECT " + selecao +
                           " FROM " + citar(nova.nome));
    // The drop must follow the copy and come before the rename, which needs the name free. It also
    // removes the old indexes, and so frees the SQLite names that criarIndicesSqlite uses again.
    executarSql(c, "DROP TABLE " + citar(nova.nome));
    executarSql(c, "ALTER TABLE " + citar(temporaria) + " RENAME TO " + citar(nova.nome));
    criarIndicesSqlite(c, nova);
    catalogo::gravarTabela(c, nova);
}

// The same fields, each from itself.
std::vector<std::string> mesmaOrigem(const DefinicaoTabela& t) {
    // Entry k belongs to t.campos[k]. reconstruir pairs them by position, so a caller that adds a
    // field must add its source at the same place.
    std::vector<std::string> r;
    for (const auto& f : t.campos) r.push_back(citar(f.nome));
    return r;
}

// Field and index changes start here because a link has no SQLite table to alter; it exists in the
// catalog alone.
DefinicaoTabela local(sqlite3* c, std::string_view nome, int32_t numero) {
    DefinicaoTabela t = tabelaOuErro(c, nome, numero);
    if (!t.conexao.empty())
        throw erroMotor(erro::OperacaoInvalida, "'" + t.nome + "' é um vínculo.");
    return t;
}

// The conversion of a field's values to a new type, in SQL.
std::string converter(const std::string& coluna, const DefinicaoCampo& novo) {
    switch (static_cast<TipoCampo>(novo.tipo)) {
        case TipoCampo::Texto:
            // The cut keeps long values within the length CHECK of the new column: 'abcdef'
            // changed to size 3 becomes 'abc' and does not fail the copy.
            return novo.tamanho > 0 ? "substr(CAST(" + coluna + " AS TEXT), 1, " +
                                          std::to_string(novo.tamanho) + ")"
                                    : "CAST(" + coluna + " AS TEXT)";
        case TipoCampo::Memo:
            return "CAST(" + coluna + " AS TEXT)";
        default:
            // The value goes over unchanged, and the new column's affinity and CHECK decide. A
            // text 'abc' moved to a Longo column fails the copy.
            return coluna;
    }
}

}  // namespace

std::optional<DefinicaoTabela> tabela(sqlite3* c, std::string_view nome) {
    return catalogo::lerTabela(c, nome);
}

DefinicaoTabela tabelaOuErro(sqlite3* c, std::string_view nome, int32_t numero) {
    auto t = catalogo::lerTabela(c, nome);
    if (!t) throw erroMotor(numero, std::string(nome));
    return *t;
}

std::string colunaDaCopia(const DefinicaoCampo& f) {
    std::string s = citar(f.nome) + " " + tipoSqlite(f.tipo);
    if (eTexto(f.tipo)) s += std::string(" COLLATE ") + sql::nomeColacao;
    return s;
}

DefinicaoCampo completar(DefinicaoCampo f) {
    switch (static_cast<TipoCampo>(f.tipo)) {
        case TipoCampo::Texto:
            // A text field without a size gets 255, so after this step its column has a length
            // CHECK.
            if (f.tamanho <= 0) f.tamanho = 255;
            f.atributos |= atributo_campo::TamanhoVariavel;
            break;
        case TipoCampo::Booleano:
        case TipoCampo::Byte:
            f.tamanho = 1;
            break;
        case TipoCampo::Inteiro:
            f.tamanho = 2;
            break;
        case TipoCampo::Longo:
        case TipoCampo::Simples:
            f.tamanho = 4;
            break;
        case TipoCampo::Moeda:
        case TipoCampo::Duplo:
        case TipoCampo::Data:
        case TipoCampo::InteiroGrande:
            f.tamanho = 8;
            break;
        case TipoCampo::Guid:
        case TipoCampo::Decimal:
            f.tamanho = 16;
            break;
        case TipoCampo::Memo:
        case TipoCampo::ObjetoLongo:
            f.tamanho = 0;
            break;
        default:
            break;
    }
    // A counter becomes Longo whatever type was given, because its column must be INTEGER for
    // AUTOINCREMENT. This comes before the attribute step below, so a counter declared as text
    // also loses the variable-size bit.
    if (eContador(f)) {
        f.tipo = static_cast<int16_t>(TipoCampo::Longo);
        f.tamanho = 4;
    }
    if (f.tipo != static_cast<int16_t>(TipoCampo::Texto))
        f.atributos =
            (f.atributos & ~atributo_campo::TamanhoVariavel) | atributo_campo::TamanhoFixo;
    // No default text means no SQLite default, even if an old translation was passed in. A
    // translation that comes with a default text is kept as it is, so a caller that changes
    // valorPadrao must clear padraoSqlite to have it translated again.
    if (f.valorPadrao.empty()) {
        f.padraoSqlite.clear();
    } else if (f.padraoSqlite.empty()) {
        const std::string& v = f.valorPadrao;
        // Decides whether the default is an expression: it starts with a quote or #, holds a
        // parenthesis, or reads as a number with a point for decimals. On a text field, Date() is
        // translated but Ativo is taken as plain text. The result goes in parentheses, which
        // SQLite requires around a default that is an expression.
        bool expressao =
            v.front() == '"' || v.front() == '\'' || v.front() == '#' ||
            v.find('(') != std::string::npos ||
            base::LerNumero(v, base::Regional{".", "", "/", base::OrdemData::MesDiaAno});
        // A text field's default written without quotes is that text itself.
        f.padraoSqlite = !expressao && eTexto(f.tipo) ? "(" + literal(v) + ")"
                                                      : "(" + sql::traduzirExpressao(v) + ")";
    }
    return f;
}

void criarTabela(sqlite3* c, DefinicaoTabela t) {
    // Tables, links and queries share one set of names. The SQLite schema is searched as well, to
    // catch a table there that the catalog does not list.
    if (catalogo::nomeReservado(t.nome) || catalogo::lerTabela(c, t.nome) ||
        existeConsulta(c, t.nome) || existeSqlite(c, "table", t.nome))
        throw erroMotor(erro::TabelaJaExiste, t.nome);
    for (size_t i = 0; i < t.campos.size(); ++i) {
        t.campos[i] = completar(std::move(t.campos[i]));
        // Comparing with the earlier fields is enough, since the later of two equal names meets
        // the first.
        for (size_t j = 0; j < i; ++j)
            if (base::IguaisSemCaixa(t.campos[i].nome, t.campos[j].nome))
                throw erroMotor(erro::CampoJaExisteNaColecao, t.campos[i].nome);
    }
    // A link is stored in the catalog alone, and returns before the tests below, so it may have no
    // fields.
    if (!t.conexao.empty()) {
        catalogo::gravarTabela(c, t);
        return;
    }
    if (t.campos.empty()) throw erroMotor(erro::SemCampos, t.nome);
    // Each counter would be written as PRIMARY KEY, and SQLite allows one per table.
    if (std::count_if(t.campos.begin(), t.campos.end(), eContador) > 1)
        throw erroMotor(erro::ErroSintaxe, "a tabela '" + t.nome + "' tem mais de um contador.");
    // The indexes are set aside and added through criarIndice, which checks them and gives them
    // their SQLite names. It reads the table back from the catalog, so the table must be made and
    // stored first.
    auto indices = std::move(t.indices);
    t.indices.clear();
    executarSql(c, sqlCriarTabela(t, t.nome));
    catalogo::gravarTabela(c, t);
    for (auto& i : indices) criarIndice(c, t.nome, std::move(i));
}

void apagarTabela(sqlite3* c, std::string_view nome) {
    DefinicaoTabela t = tabelaOuErro(c, nome, erro::TabelaNaoExiste);
    // A link has nothing in SQLite to drop. For a local table, SQLite removes the indexes along
    // with it.
    if (t.conexao.empty()) executarSql(c, "DROP TABLE " + citar(t.nome));
    catalogo::apagarTabela(c, t.nome);
}

void renomearTabela(sqlite3* c, std::string_view nome, const std::string& novo) {
    DefinicaoTabela t = tabelaOuErro(c, nome, erro::TabelaNaoExiste);
    // A change of case alone skips the name check, which would find the table itself.
    bool soCaixa = base::IguaisSemCaixa(t.nome, novo);
    if (!soCaixa && (catalogo::nomeReservado(novo) || catalogo::lerTabela(c, novo) ||
                     existeConsulta(c, novo) || existeSqlite(c, "table", novo)))
        throw erroMotor(erro::TabelaJaExiste, novo);
    if (t.conexao.empty()) {
        if (soCaixa) {
            // SQLite refuses to rename a table to its own name in another case, so clientes
            // becomes Clientes by way of a third name.
            std::string passagem = "MSysMotorNome_" + novo;
            executarSql(c, "ALTER TABLE " + citar(t.nome) + " RENAME TO " + citar(passagem));
            executarSql(c, "ALTER TABLE " + citar(passagem) + " RENAME TO " + citar(novo));
        } else {
            executarSql(c, "ALTER TABLE " + citar(t.nome) + " RENAME TO " + citar(novo));
        }
    }
    // gravarTabela replaces the entry of the name it is given, so the entry under the old name
    // must be removed first. The indexes keep their SQLite names, which still begin with the old
    // table name.
    catalogo::apagarTabela(c, t.nome);
    t.nome = novo;
    catalogo::gravarTabela(c, t);
}

void adicionarCampo(sqlite3* c, std::string_view tabela, DefinicaoCampo campo) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    if (t.campo(campo.nome)) throw erroMotor(erro::CampoJaExiste, campo.nome);
    campo = completar(std::move(campo));
    // SQLite cannot add a primary key column, nor a NOT NULL column without a default, to an
    // existing table. Those two cases need a rebuild.
    bool direto = !eContador(campo) && !(campo.obrigatorio && campo.padraoSqlite.empty());
    // Taken before the new field is added, so that it names only columns the old table has.
    std::vector<std::string> origem = mesmaOrigem(t);
    t.campos.push_back(campo);
    if (direto) {
        executarSql(c, "ALTER TABLE " + citar(t.nome) + " ADD COLUMN " + sqlColuna(t, campo));
        catalogo::gravarTabela(c, t);
    } else {
        // A new counter numbers the existing rows by their rowid. A required field without a
        // default has no source, so the copy fails if the table has rows.
        origem.push_back(eContador(campo) ? "rowid" : "");
        reconstruir(c, t, origem);
    }
}

void apagarCampo(sqlite3* c, std::string_view tabela, std::string_view campo) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    const DefinicaoCampo* f = t.campo(campo);
    if (!f) throw erroMotor(erro::CampoNaoExiste, std::string(campo));
    // An index that uses the field blocks the removal, so the rebuild cannot meet an index on a
    // missing column.
    for (const auto& i : t.indices)
        for (const auto& k : i.campos)
            if (base::IguaisSemCaixa(k, campo)) throw erroMotor(erro::CampoEmIndice, f->nome);
    std::string nome = f->nome;
    // f points into t.campos, so its distance from the start is the field's position. After the
    // erase it no longer points to that field.
    t.campos.erase(t.campos.begin() + (f - t.campos.data()));
    if (t.campos.empty()) throw erroMotor(erro::SemCampos, t.nome);
    // The sources are listed after the erase, which leaves the removed column out of the copy.
    reconstruir(c, t, mesmaOrigem(t));
}

void alterarCampo(sqlite3* c, std::string_view tabela, std::string_view campo,
                  DefinicaoCampo novo) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    DefinicaoCampo* f = t.campo(campo);
    if (!f) throw erroMotor(erro::ItemNaoEncontrado, std::string(campo));
    // The same name in another case is accepted, since the field found under it would be this one.
    if (!base::IguaisSemCaixa(f->nome, novo.nome) && t.campo(novo.nome))
        throw erroMotor(erro::CampoJaExisteNaColecao, novo.nome);
    std::string anterior = f->nome;
    novo = completar(std::move(novo));
    // The sources must carry the old names, because the SELECT reads the old table; hence they are
    // made before *f is overwritten.
    std::vector<std::string> origem = mesmaOrigem(t);
    size_t k = static_cast<size_t>(f - t.campos.data());
    origem[k] = novo.tipo != f->tipo || novo.tamanho != f->tamanho
                    ? converter(citar(anterior), novo)
                    : citar(anterior);
    *f = novo;
    // Indexes refer to fields by name, so a renamed field must be renamed in them before the
    // rebuild makes them again.
    for (auto& i : t.indices)
        for (auto& n : i.campos)
            if (base::IguaisSemCaixa(n, anterior)) n = novo.nome;
    reconstruir(c, t, origem);
}

void criarIndice(sqlite3* c, std::string_view tabela, DefinicaoIndice indice) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    if (t.indice(indice.nome)) throw erroMotor(erro::IndiceMesmoNome, indice.nome);
    if (indice.primario)
        for (const auto& i : t.indices)
            if (i.primario) throw erroMotor(erro::ChavePrimariaJaExiste);
    if (indice.campos.empty()) throw erroMotor(erro::SemCampos, indice.nome);
    for (auto& k : indice.campos) {
        const DefinicaoCampo* f = t.campo(k);
        if (!f) throw erroMotor(erro::ItemNaoEncontrado, k);
        // Stores the table's own spelling of the field name in place of the caller's.
        k = f->nome;
    }
    indice.descendente.resize(indice.campos.size(), false);
    if (indice.primario) indice.unico = true;
    indice.nomeSqlite = nomeSqliteLivre(c, t.nome, indice.nome);
    bool precisaNaoNulo = false;
    // A key of a primary or no-nulls index must be NOT NULL, which is written with the column, so
    // a rebuild is needed unless something already ensures it. This is asked before the new index
    // joins t.indices; afterwards chaveObrigatoria would find that very index and no rebuild would
    // follow.
    if (indice.primario || indice.obrigatorio)
        for (const auto& k : indice.campos)
            if (!t.campo(k)->obrigatorio && !chaveObrigatoria(t, k) && !eContador(*t.campo(k)))
                precisaNaoNulo = true;
    t.indices.push_back(indice);
    if (precisaNaoNulo) {
        reconstruir(c, t, mesmaOrigem(t));
    } else {
        executarSql(c, sqlCriarIndice(t, indice));
        catalogo::gravarTabela(c, t);
    }
}

void apagarIndice(sqlite3* c, std::string_view tabela, std::string_view indice) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    auto it = std::find_if(t.indices.begin(), t.indices.end(), [&](const DefinicaoIndice& i) {
        return base::IguaisSemCaixa(i.nome, indice);
    });
    if (it == t.indices.end()) throw erroMotor(erro::IndiceNaoExiste, std::string(indice));
    // Uses the stored SQLite name, since it may not match the present names of the table and index
    // after a rename.
    executarSql(c, "DROP INDEX IF EXISTS " + citar(it->nomeSqlite));
    t.indices.erase(it);
    catalogo::gravarTabela(c, t);
}

void renomearIndice(sqlite3* c, std::string_view tabela, std::string_view indice,
                    const std::string& novo) {
    DefinicaoTabela t = local(c, tabela, erro::TabelaOuRestricaoNaoExiste);
    auto it = std::find_if(t.indices.begin(), t.indices.end(), [&](const DefinicaoIndice& i) {
        return base::IguaisSemCaixa(i.nome, indice);
    });
    if (it == t.indices.end()) throw erroMotor(erro::ItemNaoEncontrado, std::string(indice));
    if (!base::IguaisSemCaixa(it->nome, novo) && t.indice(novo))
        throw erroMotor(erro::IndiceJaExiste, novo);
    // Only the catalog's name changes. The SQLite index keeps nomeSqlite, by which it is later
    // dropped or rebuilt.
    it->nome = novo;
    catalogo::gravarTabela(c, t);
}

}  // namespace motor::detalhe::esquema
