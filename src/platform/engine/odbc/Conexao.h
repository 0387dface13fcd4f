// Conexao: one open connection to a server through unixODBC, and the statements run on it.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/odbc/Manipuladores.h"
#include "platform/engine/odbc/MapaErros.h"
#include "platform/engine/odbc/Resultado.h"
#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

class Conexao {
  public:
    // Connects with `texto` (a connect string for SQLDriverConnect, given unchanged but for a
    // Windows SQL Server driver name, which reaches the installed one: textoParaODriver). Raises
    // ErroServidor: the driver's entries, then 3151 "ODBC--falha na conexão com '<DSN or
    // server>'." (the password never enters a message).
    Conexao(SQLHENV ambiente, const std::string& texto);

    Dialeto dialeto() const { return dialeto_; }

    // Runs the batch `lote` with a time-out of `segundos` per statement (0: none). SQL Server:
    // sent unchanged, every result read. PostgreSQL: translated and run statement by
    // statement, each committed on its own (a failing statement stops the batch and leaves the
    // earlier ones done, as SQL Server does). Raises ErroServidor (the server's entries mapped
    // to SQL Server's numbers, then 3146); a translation failure before anything ran.
    // `parametros` are bound to the "?" markers (ParametrosLigados); a batch with parameters
    // must be one statement on PostgreSQL.
    Resultado executar(const std::string& lote, const std::vector<base::Valor>& parametros,
                       int32_t segundos);

    // The indexes of table `tabela` (as a statement names it) on the server, by name.
    std::vector<IndiceServidor> indicesDaTabela(const std::string& tabela, int32_t segundos);

    // True once a failure showed that the connection is gone.
    bool perdida() const { return perdida_; }

  private:
    ManipuladorInstrucao novaInstrucao(int32_t segundos);
    [[noreturn]] void falhar(SQLHSTMT h, TipoInstrucao tipo);
    void executarSqlServer(const std::string& lote, const std::vector<base::Valor>& parametros,
                           int32_t segundos, Resultado& r);
    bool acaoPropria(const tsql::Instrucao& s, int32_t segundos);
    void executarPostgres(const tsql::Instrucao& s, const std::vector<base::Valor>& parametros,
                          int32_t segundos, Resultado& r);
    // Answers "SELECT @@ROWCOUNT AS nome" alone on the connection; false for anything else.
    bool contagemSozinha(const tsql::Instrucao& s, Resultado& r);
    // Runs a statement of the engine's own (catalog work); its rows when it has any.
    std::vector<std::vector<base::Valor>> auxiliar(const std::string& sql, int32_t segundos,
                                                   TipoInstrucao tipo);
    bool eRestricaoDeChave(const std::string& mensagem);
    // PostgreSQL: the schema the translation names tables and keys by, read on first use and
    // again after a statement that may have changed it; none when it cannot be read.
    const tsql::EsquemaServidor* esquema(int32_t segundos);

    ManipuladorConexao dbc_;
    Dialeto dialeto_ = Dialeto::SqlServer;
    int32_t contagem_ = 0;                    // @@ROWCOUNT of the connection
    std::set<std::string> identidadeLigada_;  // tables with IDENTITY_INSERT ON
    bool perdida_ = false;
    std::string ajusteDeSessao_;  // the last SET SESSION CHARACTERISTICS run on the connection
    std::optional<tsql::EsquemaServidor> esquema_;
};

// What a connect string names, for messages: its DSN, else its SERVER, else "ODBC".
std::string nomeDaConexao(const std::string& texto);

}  // namespace motor::odbc
