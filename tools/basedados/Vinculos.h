// Vinculos: the console's commands that tie a database file to a server: linking server tables,
// and making a new shared file for a server installation.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/DBEngine.h"

namespace basedados {

// The connect text to store: `texto` ("ODBC;..." without PWD=, which would show in the list of
// processes) with ";PWD=" and the server password (TALVO_SENHA_SERVIDOR) when there is one.
// Raises 3001 for a text that is not "ODBC;..." or that carries PWD=.
std::string conexaoComSenha(const std::string& texto, const std::optional<std::string>& senha);

// Links the server tables `nomes` (all of the server's tables when empty) into `db`, each named
// as the system names its tables (TABELA_PRO, also when the server reports tabela_pro), with the
// fields the server reports. A link of that name is replaced; a local table of that name is not
// (3010). Names the server does not have are refused (3011) before anything changes. A password
// in `conexao` needs a file with a password (3031 otherwise): it is kept there encrypted. Writes
// "vinculo;NOME;TABELA NO SERVIDOR" per link.
void vincular(motor::Database& db, bool arquivoComSenha, const std::string& conexao,
              const std::vector<std::string>& nomes, std::ostream& saida);

// Makes the new file `arquivo` with the password `senha` (required) and links of every server
// table; the server must have TABELA_CONFIG and TABELA_PRO. On any failure the file is removed.
void instalacaoServidor(motor::DBEngine& motor, const std::string& arquivo,
                        const std::optional<std::string>& senha, const std::string& conexao,
                        std::ostream& saida);

// True when the file opens only with its password.
bool temSenha(motor::DBEngine& motor, const std::string& arquivo);

}  // namespace basedados
