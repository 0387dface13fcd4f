// Traducao: Transact-SQL batches as PostgreSQL statements, one by one, for a connection through
// psqlODBC. Statements for SQL Server are never translated.
//
// Names: an unquoted or bracketed name is folded to lower case (SQL Server compares names
// without regard to case; PostgreSQL folds unquoted names to lower case), so TABELA_PRO,
// tabela_pro and [Tabela_Pro] are one table; where the server's schema has no such name in lower
// case but one in other letters (a table made as "TABELA_PRO"), the server's spelling. Index and
// constraint names, which SQL Server keeps per table and PostgreSQL per schema, become "table.name"
// on the server.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/MapaErros.h"

namespace motor::odbc::tsql {

// The failure for a form that cannot be translated: entries (3146, what and why) and 3146.
ErroServidor naoTraduzivel(const std::string& oQue);

// What running a translated statement means.
enum class Acao {
    Servidor,            // send `partes` joined by the row count
    Nenhuma,             // SET LANGUAGE, SET NOCOUNT: nothing to run; the row count becomes 0
    LigarIdentidade,     // SET IDENTITY_INSERT `tabela` ON
    DesligarIdentidade,  // SET IDENTITY_INSERT `tabela` OFF
    CriarPadrao,         // ADD CONSTRAINT `nome` DEFAULT `valor` FOR `coluna` on `tabela`
    ExcluirRestricao,    // DROP CONSTRAINT `nome` of `tabela` (a default made by CriarPadrao, or
                         // a real constraint)
};

struct Instrucao {
    TipoInstrucao tipo = TipoInstrucao::Outra;
    Acao acao = Acao::Servidor;
    // The PostgreSQL text; where the statement read @@ROWCOUNT, the count at the time it runs
    // stands between two parts.
    std::vector<std::string> partes;
    std::string tabela;  // lower case, or as the server spells it
    std::string nome;    // lower case
    std::string coluna;  // lower case, or as the server spells it
    std::string valor;   // CriarPadrao: the default, translated
    // Run before the statement: fails with 1902 when the table already has a clustered index.
    bool verificarAgrupado = false;
    // Run after the statement succeeded.
    std::vector<std::string> depois;
    // An INSERT with explicit identity values: the table's identity moves past them afterwards.
    bool ajustarIdentidade = false;
    // Names as the statement wrote them, by their lower-case form: the columns of a result are
    // reported in that spelling.
    std::map<std::string, std::string> grafias;
};

// What the translation knows of the server's current schema: each table and its columns as the
// server spells them (a table made as "TABELA_PRO" is reached by TABELA_PRO as tabela_pro is),
// and the columns that are a key by themselves (the primary key or a unique index of that
// column alone), which an UPDATE or DELETE of the table compares exactly.
struct TabelaServidor {
    std::string nome;
    std::map<std::string, std::string> colunas;  // by the lower-case form
    std::set<std::string> chaves;                // lower case
};
using EsquemaServidor = std::map<std::string, TabelaServidor>;  // by the lower-case form

// The statement that lists the schema: rows of table, column and 1 when the column is a key of
// its own (else 0); and the schema from those rows.
const std::string& sqlEsquemaServidor();
void acrescentarAoEsquema(EsquemaServidor& esquema, const std::string& tabela,
                          const std::string& coluna, bool chave);

// The statements of `lote`, translated. A batch holds statements separated by line breaks or
// ";" (a line that starts a new statement: SELECT, INSERT, UPDATE, DELETE, SET, CREATE, ALTER,
// DROP, EXEC ...; a line "GO" ends a batch and is dropped). `identidadeLigada`: the tables
// whose IDENTITY_INSERT is ON on the connection. Raises naoTraduzivel for a form this layer
// cannot write for PostgreSQL (nothing of the batch has run then). Without `esquema` names are
// only folded and no column is taken for a key.
std::vector<Instrucao> traduzirLote(std::string_view lote, std::set<std::string> identidadeLigada,
                                    const EsquemaServidor* esquema = nullptr);

// A text literal for PostgreSQL ('...' with the apostrophes doubled).
std::string literal(std::string_view texto);

// The statements that create, in the session's pg_temp, the helpers translated statements call.
const std::vector<std::string>& sqlApoio();

// The statement's text with `contagem` in place of @@ROWCOUNT.
std::string textoDe(const Instrucao& instrucao, int32_t contagem);

}  // namespace motor::odbc::tsql
