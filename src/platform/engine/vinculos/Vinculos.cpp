// Vinculos: copies of server links for the engine's SQL, and rows written back by key.
#include "platform/engine/vinculos/Vinculos.h"

#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Valores.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/vinculos/Remoto.h"

namespace motor::detalhe {

namespace {

// How long one statement of a link's reading or writing may take on the server.
constexpr int32_t TempoVinculo = 60;
// SQL Server's number for a lock wait that ran out (SET LOCK_TIMEOUT).
constexpr int32_t BloqueioEsgotado = 1222;

// Gives the number of fields, one past the last position, when no field has the name.
// linhasDoVinculo relies on that value to drop columns the link does not know.
size_t posicaoDoCampo(const DefinicaoTabela& t, std::string_view nome) {
    for (size_t k = 0; k < t.campos.size(); ++k)
        if (base::IguaisSemCaixa(t.campos[k].nome, nome)) return k;
    return t.campos.size();
}

// Whether a field's old value is compared when it is written, so that a change another user
// made meanwhile is not overwritten: the types whose values come back from the server exactly.
bool comparavel(int16_t tipo) {
    // The types left to the default, such as Simples, Duplo, Data and Memo, are not compared: a
    // value that came back slightly different would make "= ?" miss its own row, and the write
    // would be reported as another user's change.
    switch (static_cast<TipoCampo>(tipo)) {
        case TipoCampo::Texto:
        case TipoCampo::Booleano:
        case TipoCampo::Byte:
        case TipoCampo::Inteiro:
        case TipoCampo::Longo:
        case TipoCampo::InteiroGrande:
        case TipoCampo::Moeda:
            return true;
        default:
            return false;
    }
}

// "[a] = ? AND [b] IS NULL ..." for fields `posicoes` holding `valores`; the values bound are
// appended to `parametros`.
std::string condicao(const Vinculo& v, const std::vector<size_t>& posicoes,
                     const std::vector<base::Valor>& valores,
                     std::vector<base::Valor>& parametros) {
    // `valores` is a whole row indexed by field position, not by the order in `posicoes`. With
    // positions 0 and 2 and the row (7, 'x', Null) the text is "[a] = ? AND [c] IS NULL" and only
    // 7 is appended.
    std::string r;
    for (size_t k : posicoes) {
        r += (r.empty() ? "" : " AND ") + colchetes(v.def.campos[k].nome);
        // In SQL "= NULL" matches no row, so Null and empty values are written as IS NULL and take
        // no parameter.
        if (valores[k].eNulo() || valores[k].eVazio()) {
            r += " IS NULL";
        } else {
            r += " = ?";
            parametros.push_back(valores[k]);
        }
    }
    return r;
}

// Gives the positions in the order of the key. A link without a primary or unique index fails
// here, before its caller has sent anything.
std::vector<size_t> posicoesDaChave(const Vinculo& v) {
    const DefinicaoIndice* chave = v.chave();
    if (chave == nullptr) throw erroMotor(erro::ConsultaNaoAtualizavel, v.def.nome);
    std::vector<size_t> r;
    for (const auto& campo : chave->campos) r.push_back(posicaoDoCampo(v.def, campo));
    return r;
}

// A write to a link's server table. A row that another connection holds locked past the
// engine's busy time-out is the engine's 3218, as a locked row of a local table.
int32_t executarNoServidor(Sessao& sessao, const Vinculo& v, const std::string& sql,
                           const std::vector<base::Valor>& parametros) {
    try {
        return sessao.estado()
            .servidores.executar(v.conexao, sql, parametros, TempoVinculo)
            .registrosAfetados;
    } catch (const odbc::ErroServidor& e) {
        // Only the first entry of the server's error is looked at. The lock wait ends with this
        // number because EsperaDeBloqueio has set a limit on the connection; every other error
        // goes on unchanged.
        if (!e.entradas().empty() && e.entradas().front().numero == BloqueioEsgotado)
            throw erroMotor(erro::RegistroBloqueado, v.def.nome);
        throw;
    }
}

}  // namespace

EsperaDeBloqueio::EsperaDeBloqueio(Sessao& sessao, const Vinculo& v)
    : sessao_(sessao), conexao_(v.conexao) {
    // The setting is in milliseconds and belongs to the server session, so it covers the
    // statements that follow on the same connection. SQL Server reads 0 as no wait at all and -1
    // as waiting without end, so the engine's time-out is raised to at least 1.
    sessao_.estado().servidores.executar(
        conexao_, "SET LOCK_TIMEOUT " + std::to_string(std::max(sessao_.estado().esperaMs, 1)),
        TempoVinculo);
}

// Gives the connection back its unlimited wait, the server's default. The failure is swallowed
// because a destructor may run while another exception is on its way, and a second one would end
// the program.
EsperaDeBloqueio::~EsperaDeBloqueio() {
    try {
        sessao_.estado().servidores.executar(conexao_, "SET LOCK_TIMEOUT -1", TempoVinculo);
    } catch (const base::Erro&) {
        // A connection that is gone takes its setting with it.
    }
}

// A primary index wins over a unique one, and among unique ones the first listed is taken. The
// pointer leads into `def.indices`, so it holds only while that list is unchanged; null means the
// link's rows cannot be written.
const DefinicaoIndice* Vinculo::chave() const {
    for (const auto& i : def.indices)
        if (i.primario) return &i;
    for (const auto& i : def.indices)
        if (i.unico) return &i;
    return nullptr;
}

// Gives nothing both for a name the catalog does not have and for a table whose connection is not
// an ODBC one, so callers can pass any table name and skip those without a result.
std::optional<Vinculo> vinculoDoServidor(Sessao& sessao, std::string_view nome) {
    auto def = catalogo::lerTabela(sessao.db(), nome);
    if (!def) return std::nullopt;
    std::string conexao = sessao.segredos().abrir(def->conexao);
    if (!conexaoOdbc(conexao)) return std::nullopt;
    Vinculo v;
    // The table's name on the server, which may differ from the link's local name in `def.nome`.
    // It must be read before `def` is moved away on the next line.
    v.tabela = def->origem.empty() ? def->nome : def->origem;
    v.def = std::move(*def);
    v.conexao = std::move(conexao);
    return v;
}

// `filtro` is a condition already in the server's SQL, without the word WHERE; without it the
// whole table is read.
std::vector<std::vector<base::Valor>> linhasDoVinculo(Sessao& sessao, const Vinculo& v,
                                                      const std::optional<std::string>& filtro) {
    odbc::Resultado r = sessao.estado().servidores.executar(
        v.conexao, "SELECT * FROM " + colchetes(v.tabela) + (filtro ? " WHERE " + *filtro : ""),
        TempoVinculo);
    std::vector<std::vector<base::Valor>> linhas;
    const odbc::ConjuntoLinhas* conjunto = r.primeiro();
    if (conjunto == nullptr) return linhas;
    std::vector<size_t> destino;
    // Columns are placed by name, so a different column order on the server does no harm. For the
    // fields (ID, NOME) and the server columns (NOME, NOVA, ID) `destino` is 1, 2, 0: the row
    // ('a', 9, 5) becomes (5, 'a'), and 9 is dropped because 2 is past the last field.
    for (const auto& c : conjunto->colunas) destino.push_back(posicaoDoCampo(v.def, c.nome));
    for (const auto& origem : conjunto->linhas) {
        // Starting from Nulls gives every row one value per field, even for a field the server no
        // longer returns.
        std::vector<base::Valor> linha(v.def.campos.size(), base::Valor::nulo());
        for (size_t k = 0; k < origem.size() && k < destino.size(); ++k)
            if (destino[k] < linha.size()) linha[destino[k]] = origem[k];
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// `antigos` and `novos` are both indexed by field position; an entry without a value in `novos`
// means the field was not changed and is left out of the UPDATE.
void atualizarNoServidor(Sessao& sessao, const Vinculo& v, const std::vector<base::Valor>& antigos,
                         const std::vector<std::optional<base::Valor>>& novos) {
    std::vector<size_t> chave = posicoesDaChave(v);
    std::string atribuicoes;
    std::vector<base::Valor> parametros;
    std::vector<size_t> conferidos;
    for (size_t k = 0; k < novos.size(); ++k) {
        if (!novos[k]) continue;
        atribuicoes += (atribuicoes.empty() ? "" : ", ") + colchetes(v.def.campos[k].nome) + " = ?";
        parametros.push_back(*novos[k]);
        // Key fields are left out because they are in the WHERE already. Only changed fields are
        // compared, so another user's change to a different field of the same row does not stop
        // this one.
        if (comparavel(v.def.campos[k].tipo) &&
            std::find(chave.begin(), chave.end(), k) == chave.end())
            conferidos.push_back(k);
    }
    if (atribuicoes.empty()) return;
    std::vector<size_t> onde = chave;
    onde.insert(onde.end(), conferidos.begin(), conferidos.end());
    // The parameters must follow the order of the question marks: the SET values are already in
    // the list, and condicao appends the old ones. Changing NOME from 'a' to 'b' in the row with
    // ID 7 gives "SET [NOME] = ? WHERE [ID] = ? AND [NOME] = ?" with 'b', 7, 'a'. The key is
    // compared by its old value, so the key itself can be changed too.
    std::string sql = "UPDATE " + colchetes(v.tabela) + " SET " + atribuicoes + " WHERE " +
                      condicao(v, onde, antigos, parametros);
    // No row matched: it was deleted, or its key or a compared field was changed, since it was
    // read.
    if (executarNoServidor(sessao, v, sql, parametros) == 0)
        throw erroMotor(erro::AlteradoPorOutro, v.def.nome);
}

void inserirNoServidor(Sessao& sessao, const Vinculo& v,
                       const std::vector<std::optional<base::Valor>>& novos) {
    // Called only for its check: a link without a key refuses new rows as it refuses other writes.
    // The positions are not needed.
    posicoesDaChave(v);
    std::string nomes, marcas;
    std::vector<base::Valor> parametros;
    for (size_t k = 0; k < novos.size(); ++k) {
        // A field left Null takes the server's default (an identity column its next value).
        if (!novos[k] || novos[k]->eNulo() || novos[k]->eVazio()) continue;
        nomes += (nomes.empty() ? "" : ", ") + colchetes(v.def.campos[k].nome);
        marcas += marcas.empty() ? "?" : ", ?";
        parametros.push_back(*novos[k]);
    }
    // When no field has a value there is no column list to write, and Transact-SQL does not accept
    // an empty one; DEFAULT VALUES inserts the row all the same.
    std::string sql =
        "INSERT INTO " + colchetes(v.tabela) +
        (nomes.empty() ? " DEFAULT VALUES" : " (" + nomes + ") VALUES (" + marcas + ")");
    executarNoServidor(sessao, v, sql, parametros);
}

void excluirNoServidor(Sessao& sessao, const Vinculo& v, const std::vector<base::Valor>& antigos) {
    std::vector<base::Valor> parametros;
    std::string sql = "DELETE FROM " + colchetes(v.tabela) + " WHERE " +
                      condicao(v, posicoesDaChave(v), antigos, parametros);
    // The row is looked for by its key alone, so no match means that the row is gone or its key
    // has changed.
    if (executarNoServidor(sessao, v, sql, parametros) == 0)
        throw erroMotor(erro::AlteradoPorOutro, v.def.nome);
}

std::optional<std::vector<base::Valor>> relerDoServidor(Sessao& sessao, const Vinculo& v,
                                                        const std::vector<base::Valor>& linha) {
    std::vector<base::Valor> parametros;
    std::string colunas;
    // The columns are named in field order instead of using "*", so the row that comes back lines
    // up with `v.def.campos` without the mapping linhasDoVinculo does.
    for (const auto& f : v.def.campos) colunas += (colunas.empty() ? "" : ", ") + colchetes(f.nome);
    std::string sql = "SELECT " + colunas + " FROM " + colchetes(v.tabela) + " WHERE " +
                      condicao(v, posicoesDaChave(v), linha, parametros);
    odbc::Resultado r =
        sessao.estado().servidores.executar(v.conexao, sql, parametros, TempoVinculo);
    // No row means the key in `linha` is no longer on the server.
    if (r.primeiro() == nullptr || r.primeiro()->linhas.empty()) return std::nullopt;
    return r.primeiro()->linhas.front();
}

CopiasDeVinculos::CopiasDeVinculos(std::shared_ptr<Sessao> sessao,
                                   const std::vector<std::string>& tabelas,
                                   std::string_view sqlAccess, bool soLinhasNovas)
    : sessao_(std::move(sessao)) {
    try {
        copiar(tabelas, sqlAccess, soLinhasNovas);
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the temporary
        // tables made so far are dropped here.
        apagarCopias();
        throw;
    }
}

void CopiasDeVinculos::copiar(const std::vector<std::string>& tabelas, std::string_view sqlAccess,
                              bool soLinhasNovas) {
    sqlite3* c = sessao_->db();
    for (const auto& nome : tabelas) {
        auto v = vinculoDoServidor(*sessao_, nome);
        // Local tables need no copy, and a link already copied under the same name, in any letter
        // case, is not copied again; a second CREATE TEMP TABLE of that name would fail.
        if (!v || vinculo(v->def.nome) != nullptr) continue;
        // A link appended while its server was out of reach has no fields yet.
        if (v->def.campos.empty()) {
            v->def.campos = camposDoServidor(sessao_->estado(), v->conexao, v->tabela);
            v->def.indices =
                indicesDoServidor(sessao_->estado(), v->conexao, v->tabela, v->def.campos);
        }
        std::string colunas, marcas;
        for (const auto& f : v->def.campos) {
            colunas += (colunas.empty() ? "" : ", ") + esquema::colunaDaCopia(f);
            marcas += ", ?";
        }
        std::optional<std::string> filtro;
        // A filter is used only when the statement names a single table; otherwise each link is
        // copied whole. "1 = 0" brings no rows, which is enough for an INSERT that reads nothing.
        if (tabelas.size() == 1)
            filtro = soLinhasNovas ? std::optional<std::string>("1 = 0")
                                   : filtroDoServidor(sqlAccess, *v);
        auto linhas = linhasDoVinculo(*sessao_, *v, filtro);
        // SQLite looks for an unqualified name among the temporary tables first, so a statement
        // that uses the link's name finds this copy without being rewritten.
        executarSql(c, "CREATE TEMP TABLE " + citar(v->def.nome) + " (" + colunas + ")");
        // Recorded as soon as the table exists, so that apagarCopias finds it if filling it fails.
        // From here on `v` has been moved from, and the reference to the new entry holds only
        // until the next push_back.
        copias_.push_back(Copia{std::move(*v), {}});
        Copia& copia = copias_.back();
        // For two fields `marcas` is ", ?, ?", and substr(2) cuts the leading comma and space to
        // leave "?, ?".
        Instrucao inserir(c, "INSERT INTO temp." + citar(copia.vinculo.def.nome) + " VALUES (" +
                                 marcas.substr(2) + ")");
        for (const auto& linha : linhas) {
            // SQLite refuses new values on a statement that has run and was not reset, so the
            // reset comes before the binding.
            inserir.reiniciar();
            for (size_t k = 0; k < linha.size(); ++k)
                inserir.ligarValor(static_cast<int>(k + 1), linha[k]);
            inserir.executar();
        }
        std::vector<int64_t> ids;
        // The rows are read back from the copy instead of keeping `linhas`, so that
        // gravarAlteracoes later compares values that both went through SQLite's storage; a mere
        // conversion would otherwise look like a change. The ids are not kept: the row at position
        // i is expected to have rowid i + 1.
        copia.linhas = lerCopia(copia, ids);
    }
}

CopiasDeVinculos::~CopiasDeVinculos() {
    apagarCopias();
}

void CopiasDeVinculos::apagarCopias() {
    // Temporary tables go away with their connection, so a closed session leaves nothing to drop.
    if (!sessao_->aberta()) return;
    // Results are ignored because this runs in the destructor and while another exception is being
    // handled.
    for (const auto& copia : copias_)
        sqlite3_exec(sessao_->db(),
                     ("DROP TABLE IF EXISTS temp." + citar(copia.vinculo.def.nome)).c_str(),
                     nullptr, nullptr, nullptr);
    copias_.clear();
}

// The pointer leads into `copias_` and holds until another copy is added or the copies are
// dropped. Null means the name is not a copied link.
const Vinculo* CopiasDeVinculos::vinculo(std::string_view nome) const {
    for (const auto& copia : copias_)
        if (base::IguaisSemCaixa(copia.vinculo.def.nome, nome)) return &copia.vinculo;
    return nullptr;
}

std::vector<std::vector<base::Valor>> CopiasDeVinculos::lerCopia(const Copia& copia,
                                                                 std::vector<int64_t>& ids) {
    const auto& campos = copia.vinculo.def.campos;
    std::string colunas;
    for (const auto& f : campos) colunas += ", " + citar(f.nome);
    // The rowid takes column 0, so field k is read from column k + 1. `ids` and the result grow
    // together, one entry per row in the same order.
    Instrucao s(sessao_->db(), "SELECT rowid" + colunas + " FROM temp." +
                                   citar(copia.vinculo.def.nome) + " ORDER BY rowid");
    std::vector<std::vector<base::Valor>> r;
    while (s.passo()) {
        ids.push_back(s.inteiro(0));
        std::vector<base::Valor> linha;
        for (size_t k = 0; k < campos.size(); ++k)
            linha.push_back(lerValor(s.get(), static_cast<int>(k + 1), campos[k].tipo));
        r.push_back(std::move(linha));
    }
    return r;
}

// Finds what the statement did by comparing the copy as it is now with the rows kept when it was
// filled, then repeats the difference on the server in one transaction. A name that is not a
// copied link does nothing.
void CopiasDeVinculos::gravarAlteracoes(std::string_view nome) {
    auto it = std::find_if(copias_.begin(), copias_.end(), [&](const Copia& c) {
        return base::IguaisSemCaixa(c.vinculo.def.nome, nome);
    });
    if (it == copias_.end()) return;
    const Copia& copia = *it;
    const Vinculo& v = copia.vinculo;
    std::vector<int64_t> ids;
    std::vector<std::vector<base::Valor>> agora = lerCopia(copia, ids);
    // What each row became: rows still there keep their id, new rows have ids past the copy's.
    std::vector<bool> ficou(copia.linhas.size(), false);
    struct Escrita {
        // Points into `copia.linhas`, which must stay unchanged until the writes are done.
        const std::vector<base::Valor>* antigos;  // none for a new row
        std::vector<std::optional<base::Valor>> novos;
    };
    std::vector<Escrita> escritas;
    for (size_t i = 0; i < ids.size(); ++i) {
        auto id = static_cast<size_t>(ids[i]);
        // With 3 rows copied and the ids 1, 3, 4 found now, rows 1 and 3 are compared with their
        // old values, 4 is a new row, and row 2, never marked in `ficou`, was deleted.
        if (id >= 1 && id <= copia.linhas.size()) {
            ficou[id - 1] = true;
            const auto& antes = copia.linhas[id - 1];
            std::vector<std::optional<base::Valor>> novos(antes.size());
            bool mudou = false;
            for (size_t k = 0; k < antes.size(); ++k) {
                // Only fields that differ get an entry in `novos`, so an UPDATE that set a field
                // to the value it already had sends nothing for it.
                if (agora[i][k] == antes[k]) continue;
                novos[k] = agora[i][k];
                mudou = true;
            }
            if (mudou) escritas.push_back({&antes, std::move(novos)});
        } else {
            escritas.push_back({nullptr, {agora[i].begin(), agora[i].end()}});
        }
    }
    bool excluiu = std::find(ficou.begin(), ficou.end(), false) != ficou.end();
    // Without a difference the server is not contacted, and a link without a key raises no error.
    if (escritas.empty() && !excluiu) return;
    if (v.chave() == nullptr) throw erroMotor(erro::ConsultaNaoAtualizavel, v.def.nome);
    auto& servidores = sessao_->estado().servidores;
    // Declared before the transaction and outside the try, so the wait is set back only after the
    // commit or the rollback.
    EsperaDeBloqueio espera(*sessao_, v);
    servidores.executar(v.conexao, "BEGIN TRAN", TempoVinculo);
    try {
        // Deletions go first so that a changed or new row can take a unique value that a deleted
        // row held.
        for (size_t i = 0; i < ficou.size(); ++i)
            if (!ficou[i]) excluirNoServidor(*sessao_, v, copia.linhas[i]);
        for (const auto& e : escritas) {
            if (e.antigos != nullptr)
                atualizarNoServidor(*sessao_, v, *e.antigos, e.novos);
            else
                inserirNoServidor(*sessao_, v, e.novos);
        }
        servidores.executar(v.conexao, "COMMIT TRAN", TempoVinculo);
    } catch (...) {
        // The rollback has its own try so that its failure does not replace the first error, which
        // the throw below passes on.
        try {
            servidores.executar(v.conexao, "ROLLBACK TRAN", TempoVinculo);
        } catch (const base::Erro&) {
            // A connection that cannot roll back has lost the transaction with itself.
        }
        throw;
    }
}

}  // namespace motor::detalhe

namespace motor::detalhe {

// The statement runs in SQLite over temporary copies of the links it names. `copias` lives to the
// end of the function, so the copies are still there for gravarAlteracoes and are dropped on
// return or on an error.
int32_t executarSobreVinculos(const std::shared_ptr<Sessao>& sessao, std::string_view sqlAccess,
                              const sql::ConsultaTraduzida& consulta) {
    CopiasDeVinculos copias(sessao, consulta.tabelas, sqlAccess,
                            consulta.tipo == sql::TipoConsulta::Insercao && semLeitura(sqlAccess));
    const Vinculo* destino = copias.vinculo(consulta.tabelaDestino);
    // Refused before the statement runs, even if it would change no row.
    if (destino && destino->chave() == nullptr)
        throw erroMotor(erro::ConsultaNaoAtualizavel, destino->def.nome);
    sqlite3* c = sessao->db();
    int32_t afetadas = 0;
    auto rodar = [&] {
        Instrucao s(c, consulta.sql);
        s.executar();
        // Read right after the statement, since a later change on the connection would replace the
        // count. The result is therefore the number of rows changed in SQLite.
        afetadas = sqlite3_changes(c);
    };
    // A linked target changes only in its temporary copy, and gravarAlteracoes carries that to the
    // server. When the target is not a link, the change goes through the session's escrever and
    // the links are only read.
    if (destino) {
        rodar();
        copias.gravarAlteracoes(destino->def.nome);
    } else {
        sessao->escrever(rodar);
    }
    return afetadas;
}

}  // namespace motor::detalhe
