// OrigemDiario: whose run a journal records (the database, the workstation and user), so that an
// undo applies a journal only to the database it was written for, and the window offers only
// this workstation's runs when several share one journal folder.
#pragma once

#include <cstdint>
#include <string>

#include "base/Regional.h"
#include "base/Valor.h"

namespace atualizador {

struct OrigemDiario {
    // A database file: its absolute path. A server: its connect items that name the server and
    // the database ("SERVER=loja;DATABASE=talvo", or "DSN=talvo").
    std::string banco;
    // A database file: what identifies it whatever its name ("device:inode"); empty for a server.
    std::string arquivo;
    std::string estacao;  // the workstation's host name
    std::string usuario;  // the operating-system user who ran it
    // The run's place among the runs of its journal folder (1 + the highest there when its
    // journal was made): the last run is the one with the highest, whatever the clocks say.
    // 0 for a journal made before journals recorded it.
    int64_t ordem = 0;
    base::DataSerial inicio{};  // when the run started, on its workstation's clock
};

// The origin of a run on the database file `caminho`, by this workstation and user; its order
// is set when the journal is made.
OrigemDiario origemDoArquivo(const std::string& caminho, base::DataSerial inicio);
// The origin of a run on the server that the link `conexao` ("ODBC;...") reaches.
OrigemDiario origemDoServidor(const std::string& conexao, base::DataSerial inicio);

// True when both name one database: the same server items (compared without regard to case),
// or for database files the same path or the same file (a copy restored in its place keeps the
// path; a file moved keeps its identity).
bool mesmoBanco(const OrigemDiario& a, const OrigemDiario& b);

// The workstation's text in messages: "18/12/2026 18:00:00 na estação caixa1 (usuário maria)".
std::string descricaoDaOrigem(const OrigemDiario& origem, const base::Regional& regional);

}  // namespace atualizador
