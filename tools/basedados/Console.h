// Console: the commands of basedados, the console for people who look after database files.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace basedados {

// Runs one command line (without the program's name):
//   criar ARQUIVO                 makes an empty database file
//   sql ARQUIVO [INSTRUÇÃO]       runs one statement, or one per line of `entrada`
//   importar ARQUIVO TABELA CSV   adds the CSV's rows to an existing table
//   tabelas ARQUIVO               lists the table and query definitions
//   vincular ARQUIVO "ODBC;..." [TABELA ...]
//                                 links the server's tables (all, or those named)
//   instalacao-servidor ARQUIVO "ODBC;..."
//                                 makes a new shared file with links to every server table
//   converter ORIGEM DESTINO      makes the Access file ORIGEM a new database file DESTINO
//   desfazer ARQUIVO DIARIO [--forcar]
//                                 undoes the update run of a journal on the database of the
//                                 file (its own products, or the server's through its links);
//                                 a journal of another database only with --forcar
//   verificar ARQUIVO             checks the file's page checksums and integrity, a line per
//                                 problem (returns 2 when it finds any)
// `senha` is the database password (the TALVO_SENHA setting), nothing when unset;
// `senhaServidor` the server's (TALVO_SENHA_SERVIDOR), added to the connect text as PWD=. Query
// rows go to `saida` as CSV with a header line, other statements write their rows affected. Returns
// 0; on failure writes "Erro N: description" to `erros` (then, for a server, every entry of its
// error list) and returns 1.
int executar(const std::vector<std::string>& argumentos, std::istream& entrada, std::ostream& saida,
             std::ostream& erros, const std::optional<std::string>& senha,
             const std::optional<std::string>& senhaServidor = std::nullopt);

}  // namespace basedados
