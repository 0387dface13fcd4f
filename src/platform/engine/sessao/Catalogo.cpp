// Catalogo: reading and writing the engine's own tables.
#include "platform/engine/sessao/Catalogo.h"

#include "base/Texto.h"
#include "platform/engine/apoio/Sqlite.h"

namespace motor::detalhe {

// Linear search ignoring case; nullptr when no field matches. The pointer goes into campos, so
// adding or removing fields can invalidate it.
const DefinicaoCampo* DefinicaoTabela::campo(std::string_view n) const {
    for (const auto& c : campos)
        if (base::IguaisSemCaixa(c.nome, n)) return &c;
    return nullptr;
}

// Same search, for changing the field in place. A new name set through the pointer reaches the
// catalog only when gravarTabela writes the definition again.
DefinicaoCampo* DefinicaoTabela::campo(std::string_view n) {
    for (auto& c : campos)
        if (base::IguaisSemCaixa(c.nome, n)) return &c;
    return nullptr;
}

const DefinicaoIndice* DefinicaoTabela::indice(std::string_view n) const {
    for (const auto& i : indices)
        if (base::IguaisSemCaixa(i.nome, n)) return &i;
    return nullptr;
}

namespace catalogo {

namespace {
// The tables refer to each other by name, with no foreign keys, so the code below has to keep the
// rows of a table together. NOCASE on the name columns makes "Clientes" and "CLIENTES" the same
// key, both in the primary keys and in the WHERE clauses of this code. Field names in
// MSysMotorCampos have no such collation and no unique key: only (tabela, posicao) is unique
// there.
constexpr const char* esquemaCatalogo = R"(
CREATE TABLE MSysMotorPropriedades (chave TEXT PRIMARY KEY, valor TEXT);
CREATE TABLE MSysMotorTabelas (
    nome TEXT PRIMARY KEY COLLATE NOCASE,
    atributos INTEGER NOT NULL DEFAULT 0,
    conexao TEXT NOT NULL DEFAULT '',
    origem TEXT NOT NULL DEFAULT '');
CREATE TABLE MSysMotorCampos (
    tabela TEXT NOT NULL COLLATE NOCASE,
    posicao INTEGER NOT NULL,
    nome TEXT NOT NULL,
    tipo INTEGER NOT NULL,
    tamanho INTEGER NOT NULL,
    atributos INTEGER NOT NULL DEFAULT 0,
    padrao TEXT NOT NULL DEFAULT '',
    padrao_sqlite TEXT NOT NULL DEFAULT '',
    permite_vazio INTEGER NOT NULL DEFAULT 0,
    obrigatorio INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (tabela, posicao));
CREATE TABLE MSysMotorIndices (
    tabela TEXT NOT NULL COLLATE NOCASE,
    nome TEXT NOT NULL COLLATE NOCASE,
    nome_sqlite TEXT NOT NULL,
    primario INTEGER NOT NULL DEFAULT 0,
    unico INTEGER NOT NULL DEFAULT 0,
    ignora_nulos INTEGER NOT NULL DEFAULT 0,
    obrigatorio INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (tabela, nome));
CREATE TABLE MSysMotorCamposIndice (
    tabela TEXT NOT NULL COLLATE NOCASE,
    indice TEXT NOT NULL COLLATE NOCASE,
    posicao INTEGER NOT NULL,
    campo TEXT NOT NULL,
    descendente INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (tabela, indice, posicao));
CREATE TABLE MSysMotorConsultas (
    nome TEXT PRIMARY KEY COLLATE NOCASE,
    sql TEXT NOT NULL DEFAULT '',
    conexao TEXT NOT NULL DEFAULT '',
    retorna_registros INTEGER NOT NULL DEFAULT 1,
    tempo_odbc INTEGER NOT NULL DEFAULT 60);
)";
}  // namespace

// For a database that has no catalog yet: the CREATE statements have no IF NOT EXISTS. The format
// version goes last because it is a row of MSysMotorPropriedades, which must exist by then.
void criar(sqlite3* c) {
    executarSql(c, "PRAGMA application_id = " + std::to_string(idAplicacao));
    executarSql(c, esquemaCatalogo);
    gravarPropriedade(c, "versao_formato", std::to_string(versaoFormato));
}

// True only when all six catalog tables exist and the stored format version equals versaoFormato
// exactly; an older or a newer one is refused alike. The tables are counted first because
// propriedade reads one of them.
bool valido(sqlite3* c) {
    Instrucao s(c,
                "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name IN "
                "('MSysMotorPropriedades','MSysMotorTabelas','MSysMotorCampos',"
                "'MSysMotorIndices','MSysMotorCamposIndice','MSysMotorConsultas')");
    // count(*) gives one row even when nothing matches, so the result of the step needs no test.
    s.passo();
    if (s.inteiro(0) != 6) return false;
    auto versao = propriedade(c, "versao_formato");
    return versao && *versao == std::to_string(versaoFormato);
}

std::vector<std::string> nomesTabelas(sqlite3* c) {
    std::vector<std::string> r;
    Instrucao s(c, "SELECT nome FROM MSysMotorTabelas ORDER BY nome COLLATE NOCASE");
    while (s.passo()) r.push_back(s.texto(0));
    return r;
}

// Builds the definition from four queries: the table row, its fields, its indexes, then the
// columns of each index. Without a table row the answer is nullopt, and leftover field or index
// rows are not looked at. The search ignores ASCII case, and t.nome takes the stored spelling, not
// the one asked for.
std::optional<DefinicaoTabela> lerTabela(sqlite3* c, std::string_view nome) {
    DefinicaoTabela t;
    {
        Instrucao s(c,
                    "SELECT nome, atributos, conexao, origem FROM MSysMotorTabelas WHERE nome = ?");
        s.ligar(1, nome);
        if (!s.passo()) return std::nullopt;
        t.nome = s.texto(0);
        t.atributos = static_cast<int32_t>(s.inteiro(1));
        t.conexao = s.texto(2);
        t.origem = s.texto(3);
    }
    {
        // The order by posicao is what gives campos its order; gravarTabela numbers the fields
        // from that same order.
        Instrucao s(c,
                    "SELECT nome, tipo, tamanho, atributos, padrao, padrao_sqlite, "
                    "permite_vazio, obrigatorio FROM MSysMotorCampos WHERE tabela = ? "
                    "ORDER BY posicao");
        s.ligar(1, nome);
        while (s.passo()) {
            DefinicaoCampo f;
            f.nome = s.texto(0);
            f.tipo = static_cast<int16_t>(s.inteiro(1));
            f.tamanho = static_cast<int32_t>(s.inteiro(2));
            f.atributos = static_cast<int32_t>(s.inteiro(3));
            f.valorPadrao = s.texto(4);
            f.padraoSqlite = s.texto(5);
            f.permiteVazio = s.inteiro(6) != 0;
            f.obrigatorio = s.inteiro(7) != 0;
            t.campos.push_back(std::move(f));
        }
    }
    {
        Instrucao s(c,
                    "SELECT nome, nome_sqlite, primario, unico, ignora_nulos, obrigatorio "
                    "FROM MSysMotorIndices WHERE tabela = ? ORDER BY nome COLLATE NOCASE");
        s.ligar(1, nome);
        while (s.passo()) {
            DefinicaoIndice i;
            i.nome = s.texto(0);
            i.nomeSqlite = s.texto(1);
            i.primario = s.inteiro(2) != 0;
            i.unico = s.inteiro(3) != 0;
            i.ignoraNulos = s.inteiro(4) != 0;
            i.obrigatorio = s.inteiro(5) != 0;
            t.indices.push_back(std::move(i));
        }
    }
    // Runs once the index list is complete, one query per index. campos and descendente grow
    // together, so the flag at k belongs to the column at k.
    for (auto& i : t.indices) {
        Instrucao s(c,
                    "SELECT campo, descendente FROM MSysMotorCamposIndice WHERE tabela = ? "
                    "AND indice = ? ORDER BY posicao");
        s.ligar(1, nome).ligar(2, i.nome);
        while (s.passo()) {
            i.campos.push_back(s.texto(0));
            i.descendente.push_back(s.inteiro(1) != 0);
        }
    }
    return t;
}

// Removes only the catalog's rows; the SQLite table itself is not dropped here. The dependent rows
// are deleted by hand since no foreign key cascades, and a name that isn't there simply deletes
// nothing.
void apagarTabela(sqlite3* c, std::string_view nome) {
    for (const char* tabela : {"MSysMotorCampos", "MSysMotorIndices", "MSysMotorCamposIndice"}) {
        Instrucao s(c, std::string("DELETE FROM ") + tabela + " WHERE tabela = ?");
        s.ligar(1, nome).executar();
    }
    Instrucao s(c, "DELETE FROM MSysMotorTabelas WHERE nome = ?");
    s.ligar(1, nome).executar();
}

// Replaces the whole definition: everything kept under t.nome is deleted and inserted again, so
// fields or indexes missing from t disappear. After a rename the rows under the old name stay
// until apagarTabela is called with it. No transaction is opened here, so the steps are atomic
// only within one of the caller's.
void gravarTabela(sqlite3* c, const DefinicaoTabela& t) {
    apagarTabela(c, t.nome);
    Instrucao(c, "INSERT INTO MSysMotorTabelas (nome, atributos, conexao, origem) VALUES (?,?,?,?)")
        .ligar(1, t.nome)
        .ligar(2, static_cast<int64_t>(t.atributos))
        .ligar(3, t.conexao)
        .ligar(4, t.origem)
        .executar();
    Instrucao campo(c,
                    "INSERT INTO MSysMotorCampos (tabela, posicao, nome, tipo, tamanho, "
                    "atributos, padrao, padrao_sqlite, permite_vazio, obrigatorio) VALUES "
                    "(?,?,?,?,?,?,?,?,?,?)");
    // Positions are numbered again from 0 in vector order; removing the second of three fields
    // leaves 0 and 1, with no gap.
    int64_t posicao = 0;
    for (const auto& f : t.campos) {
        // The one prepared INSERT serves every field. SQLite refuses new bindings on a statement
        // that has been stepped and not reset, hence the reset before each round.
        campo.reiniciar();
        campo.ligar(1, t.nome)
            .ligar(2, posicao++)
            .ligar(3, f.nome)
            .ligar(4, static_cast<int64_t>(f.tipo))
            .ligar(5, static_cast<int64_t>(f.tamanho))
            .ligar(6, static_cast<int64_t>(f.atributos))
            .ligar(7, f.valorPadrao)
            .ligar(8, f.padraoSqlite)
            .ligar(9, static_cast<int64_t>(f.permiteVazio))
            .ligar(10, static_cast<int64_t>(f.obrigatorio))
            .executar();
    }
    Instrucao indice(c,
                     "INSERT INTO MSysMotorIndices (tabela, nome, nome_sqlite, primario, "
                     "unico, ignora_nulos, obrigatorio) VALUES (?,?,?,?,?,?,?)");
    Instrucao parte(c,
                    "INSERT INTO MSysMotorCamposIndice (tabela, indice, posicao, campo, "
                    "descendente) VALUES (?,?,?,?,?)");
    for (const auto& i : t.indices) {
        indice.reiniciar();
        indice.ligar(1, t.nome)
            .ligar(2, i.nome)
            .ligar(3, i.nomeSqlite)
            .ligar(4, static_cast<int64_t>(i.primario))
            .ligar(5, static_cast<int64_t>(i.unico))
            .ligar(6, static_cast<int64_t>(i.ignoraNulos))
            .ligar(7, static_cast<int64_t>(i.obrigatorio))
            .executar();
        for (size_t k = 0; k < i.campos.size(); ++k) {
            parte.reiniciar();
            // descendente may be shorter than campos; columns without a flag are ascending. Three
            // columns with the single flag true are written as 1, 0, 0.
            bool desc = k < i.descendente.size() && i.descendente[k];
            parte.ligar(1, t.nome)
                .ligar(2, i.nome)
                .ligar(3, static_cast<int64_t>(k))
                .ligar(4, i.campos[k])
                .ligar(5, static_cast<int64_t>(desc))
                .executar();
        }
    }
}

// The braces fill DefinicaoConsulta by position, so the SELECT's column order has to follow the
// order of its members.
std::vector<DefinicaoConsulta> lerConsultas(sqlite3* c) {
    std::vector<DefinicaoConsulta> r;
    Instrucao s(c,
                "SELECT nome, sql, conexao, retorna_registros, tempo_odbc FROM "
                "MSysMotorConsultas ORDER BY nome COLLATE NOCASE");
    while (s.passo())
        r.push_back({s.texto(0), s.texto(1), s.texto(2), s.inteiro(3) != 0,
                     static_cast<int32_t>(s.inteiro(4))});
    return r;
}

// Deletes the row named anterior and inserts d, which covers both a change and a rename: with
// anterior "A" and d.nome "B", A goes and B appears. If another query already holds d.nome, the
// primary key rejects the INSERT after the old row was deleted, so a caller that wants both or
// neither needs a transaction around the call.
void gravarConsulta(sqlite3* c, std::string_view anterior, const DefinicaoConsulta& d) {
    apagarConsulta(c, anterior);
    Instrucao(c,
              "INSERT INTO MSysMotorConsultas (nome, sql, conexao, retorna_registros, "
              "tempo_odbc) VALUES (?,?,?,?,?)")
        .ligar(1, d.nome)
        .ligar(2, d.sql)
        .ligar(3, d.conexao)
        .ligar(4, static_cast<int64_t>(d.retornaRegistros))
        .ligar(5, static_cast<int64_t>(d.tempoOdbc))
        .executar();
}

void apagarConsulta(sqlite3* c, std::string_view nome) {
    Instrucao(c, "DELETE FROM MSysMotorConsultas WHERE nome = ?").ligar(1, nome).executar();
}

// Passes each non-empty connection text of tables and queries through f and stores what it
// returns, even if unchanged. Rows with an empty connection are neither given to f nor updated.
void regravarConexoes(sqlite3* c, const std::function<std::string(const std::string&)>& f) {
    for (const char* tabela : {"MSysMotorTabelas", "MSysMotorConsultas"}) {
        std::vector<std::pair<std::string, std::string>> conexoes;
        {
            // All rows are collected and the SELECT is closed before the first UPDATE, so the
            // table isn't changed while a cursor is still walking it.
            Instrucao s(
                c, std::string("SELECT nome, conexao FROM ") + tabela + " WHERE conexao <> ''");
            while (s.passo()) conexoes.emplace_back(s.texto(0), s.texto(1));
        }
        Instrucao troca(c, std::string("UPDATE ") + tabela + " SET conexao = ? WHERE nome = ?");
        for (const auto& [nome, conexao] : conexoes) {
            troca.reiniciar();
            troca.ligar(1, f(conexao)).ligar(2, nome).executar();
        }
    }
}

// A missing key and a NULL value both give nullopt, while an empty text comes back as a value.
// Keys are compared with case, unlike table and query names.
std::optional<std::string> propriedade(sqlite3* c, std::string_view chave) {
    Instrucao s(c, "SELECT valor FROM MSysMotorPropriedades WHERE chave = ?");
    s.ligar(1, chave);
    if (!s.passo() || s.nulo(0)) return std::nullopt;
    return s.texto(0);
}

// Without a value the row is deleted rather than set to NULL; propriedade answers nullopt from
// then on.
void gravarPropriedade(sqlite3* c, std::string_view chave,
                       const std::optional<std::string>& valor) {
    if (valor) {
        // chave is the primary key, so OR REPLACE overwrites an existing value instead of failing
        // on the duplicate.
        Instrucao(c, "INSERT OR REPLACE INTO MSysMotorPropriedades (chave, valor) VALUES (?, ?)")
            .ligar(1, chave)
            .ligar(2, *valor)
            .executar();
    } else {
        Instrucao(c, "DELETE FROM MSysMotorPropriedades WHERE chave = ?")
            .ligar(1, chave)
            .executar();
    }
}

// Tests the prefixes in any case: "msysmotorX" and "sqlite_stat1" are reserved, "MSysObjects" is
// not. The first prefix covers the catalog's own tables, the second the names SQLite keeps for
// itself.
bool nomeReservado(std::string_view nome) {
    return base::UCase(base::Left(nome, 9)) == "MSYSMOTOR" ||
           base::UCase(base::Left(nome, 7)) == "SQLITE_";
}

}  // namespace catalogo
}  // namespace motor::detalhe
