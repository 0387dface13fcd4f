// Recordsets: which kind of recordset a source gives, and where its rows come from.
#include "platform/engine/Recordsets.h"

#include <variant>

#include "base/Texto.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/FonteLinhas.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/sql/Traducao.h"
#include "platform/engine/tipos/TiposCampo.h"
#include "platform/engine/vinculos/Remoto.h"
#include "platform/engine/vinculos/Vinculos.h"

namespace motor::detalhe {

namespace {
// Decides which kind of recordset a request gives and builds the row source behind it. abrirOrigem
// is the general entry: it tries the text as a table name, then as a stored query, then as SQL,
// and hands the last two to abrirPassagem or abrirRecordset. The requested type is checked against
// what the source can support, with 0 standing for the default of that source. Each path ends by
// joining a row source, a name and the settled kind in a new Recordset.
int tipoPedido(int tipo, int padrao) {
    if (tipo == 0) return padrao;
    if (tipo != dbOpenTable && tipo != dbOpenDynaset && tipo != dbOpenSnapshot)
        throw erroMotor(erro::ArgumentoInvalido, "Tipo de recordset " + std::to_string(tipo) + ".");
    return tipo;
}
// Server rows are read whole at opening: a snapshot whatever kind was asked, but not table-type.
int tipoServidor(int tipo) {
    // tipoPedido runs first, so an unknown number is refused as an argument error, while a
    // table-type request gets its own message. Types 0, 2 and 4 all end as 4, a snapshot.
    if (tipoPedido(tipo, dbOpenSnapshot) == dbOpenTable)
        throw erroMotor(erro::OperacaoInvalida, "Um vínculo ODBC não abre como tabela.");
    return dbOpenSnapshot;
}
}  // namespace

std::unique_ptr<Recordset> abrirPassagem(const std::shared_ptr<Sessao>& sessao,
                                         const std::string& nome, const std::string& conexao,
                                         const std::string& sql, bool retornaRegistros,
                                         int32_t segundos, int tipo) {
    // The type and the returns-records flag are both settled before linhasDoServidor is called, so
    // a refused request does not run the SQL on the server.
    int kind = tipoServidor(tipo);
    if (!retornaRegistros)
        throw erroMotor(erro::OperacaoInvalida, "A consulta '" + nome + "' não retorna registros.");
    return std::make_unique<Recordset>(
        sessao, linhasDoServidor(sessao->estado(), conexao, sql, segundos), nome, kind);
}

std::unique_ptr<Recordset> abrirRecordset(const std::shared_ptr<Sessao>& sessao,
                                          const std::string& sql, const std::string& nome, int tipo,
                                          int) {
    int kind = tipoPedido(tipo, dbOpenDynaset);
    // Table-type needs a table's own rows, so it is refused for SQL text. A stored query opened as
    // table-type ends here too, unless it is a pass-through query.
    if (kind == dbOpenTable) throw erroMotor(erro::RecordsetNaoTabela);
    sessao->verificarAberta();
    // A query of the file's own tables runs from its kept translation and prepared statement.
    const sql::FormaInstrucao forma = sql::formaDe(sql);
    // A null result means the text can't take this short path, and the full translation below
    // handles it.
    if (auto* g = sessao->acoes().preparar(*sessao, forma, sql, true))
        return std::make_unique<Recordset>(
            sessao,
            linhasDeConsulta(*sessao, AcoesGuardadas::ligar(*g, forma, sessao->regional()),
                             g->colunasDeData),
            nome, kind);
    sql::Instrucao instrucao = sessao->traduzir(sql);
    // Two cases are refused: a statement that is not a query at all, for which get_if gives null,
    // and a query that returns no rows. The pointer looks into instrucao, which must therefore
    // outlive its uses below.
    auto* consulta = std::get_if<sql::ConsultaTraduzida>(&instrucao);
    if (consulta == nullptr || !consulta->retornaLinhas)
        throw erroMotor(erro::OperacaoInvalida, "A instrução não é uma consulta de seleção.");
    // Checks the connect text of each table the query names before any row source is built. A name
    // that the session doesn't know as a table is passed over here.
    for (const auto& t : consulta->tabelas)
        if (const auto& def = sessao->tabela(t))
            verificarConexaoConsulta(def->nome, sessao->segredos().abrir(def->conexao));
    // With links among the tables, both the original text and its translation go to the row
    // source, together with whether a dynaset was asked for. Queries without links run from the
    // translation alone.
    if (nomeiaVinculos(*sessao, consulta->tabelas))
        return std::make_unique<Recordset>(
            sessao,
            linhasDeVinculos(sessao, consulta->tabelas, sql, consulta->sql, kind == dbOpenDynaset,
                             consulta->colunasDeData),
            nome, kind);
    return std::make_unique<Recordset>(
        sessao, linhasDeConsulta(*sessao, consulta->sql, consulta->colunasDeData), nome, kind);
}

std::unique_ptr<Recordset> abrirOrigem(const std::shared_ptr<Sessao>& sessao,
                                       const std::string& origem, int tipo, int opcoes) {
    sessao->verificarAberta();
    sessao->antesDeLer();
    // Tables are tried before stored queries, so a table wins if both have the same name.
    if (auto tabela = sessao->tabela(origem)) {
        std::string conexao = sessao->segredos().abrir(tabela->conexao);
        if (conexaoOdbc(conexao)) {
            // The default depends on the table: a server link opens as a dynaset when the type is
            // 0, a table in the file as table-type.
            int kind = tipoPedido(tipo, dbOpenDynaset);
            if (kind == dbOpenTable)
                throw erroMotor(erro::OperacaoInvalida, "Um vínculo ODBC não abre como tabela ('" +
                                                            tabela->nome +
                                                            "'): abra-o como dynaset ou snapshot.");
            // A snapshot reads straight from the server, under the link's source name, or under
            // its local name when no source name is set.
            if (kind == dbOpenSnapshot)
                return std::make_unique<Recordset>(
                    sessao,
                    linhasDaTabelaDoServidor(
                        sessao->estado(), conexao,
                        tabela->origem.empty() ? tabela->nome : tabela->origem),
                    origem, kind);
            // A dynaset goes through the link machinery instead, with a query over the link's
            // local name in rowid order.
            return std::make_unique<Recordset>(
                sessao,
                linhasDeVinculos(sessao, {tabela->nome}, "",
                                 "SELECT * FROM " + citar(tabela->nome) + " ORDER BY rowid", true),
                origem, kind);
        }
        verificarConexaoConsulta(tabela->nome, conexao);
        int kind = tipoPedido(tipo, dbOpenTable);
        // The columns are listed by name, in the order of the definition: fields A and B give the
        // two quoted names joined by a comma. The rows come in rowid order, so the sequence is
        // fixed.
        if (kind == dbOpenSnapshot) {
            std::string sql = "SELECT ";
            for (size_t k = 0; k < tabela->campos.size(); ++k)
                sql += (k ? ", " : "") + citar(tabela->campos[k].nome);
            return std::make_unique<Recordset>(
                sessao,
                linhasDeConsulta(*sessao, sql + " FROM " + citar(tabela->nome) + " ORDER BY rowid"),
                origem, kind);
        }
        // The definition is moved into the row source, so tabela must not be read after this. The
        // last argument separates table-type from a dynaset over the same table.
        return std::make_unique<Recordset>(
            sessao, linhasDeTabela(sessao, std::move(*tabela), kind == dbOpenTable), origem, kind);
    }
    // Has to come before the list of queries is read, so that writes still held back are in place
    // for the lookup and for the SQL run afterwards.
    sessao->gravarAdiadas();
    for (const auto& q : sessao->consultas()) {
        if (!base::IguaisSemCaixa(q.nome, origem)) continue;
        std::string conexao = sessao->segredos().abrir(q.conexao);
        // A stored query with an ODBC connect text keeps its SQL in the server's dialect, so it is
        // passed on as it is instead of being translated.
        if (conexaoOdbc(conexao))
            return abrirPassagem(sessao, origem, conexao, q.sql, q.retornaRegistros, q.tempoOdbc,
                                 tipo);
        verificarConexaoConsulta(q.nome, conexao);
        // The recordset carries the name as the caller typed it, which can differ in case from the
        // stored one.
        return abrirRecordset(sessao, q.sql, origem, tipo, opcoes);
    }
    // A text without a blank or an opening parenthesis can't be a SELECT, so it is reported as a
    // missing name and not as an SQL error. Trimming first makes "Clientes " count as a name. An
    // unknown name with an inner space, such as "Meus Clientes", passes this test and is treated
    // as SQL.
    if (base::Trim(origem).find_first_of(" \t\r\n(") == std::string::npos)
        throw erroMotor(erro::EntradaNaoEncontrada, origem);
    return abrirRecordset(sessao, origem, origem, tipo, opcoes);
}

}  // namespace motor::detalhe
