// The engine's error texts, and the translation of SQLite's results into engine errors.
#pragma once

#include <sys/types.h>

#include <sqlite3.h>

#include <cstdint>
#include <string>

#include "base/Erro.h"
#include "platform/engine/apoio/Erros.h"

namespace motor::detalhe {

// The engine's error `numero` with its Portuguese description; `detalhe` (a name, a path) is
// put into the description where the text has a place for it.
base::Erro erroMotor(int32_t numero, const std::string& detalhe = {});

// Raises 3024 naming what `caminho` is when its mode `modo` is not a regular file's (a pipe, a
// socket, a device): opening one would wait or read what is no database.
void exigirArquivoComum(const std::string& caminho, mode_t modo);

// 3027 for a write on an Access file, whose text names the file and tells how to convert it.
base::Erro erroSomenteLeituraAccess(const std::string& caminho);
// 3027 for a file opened read-only because its folder cannot be written: names the folder.
base::Erro erroSomenteLeituraPasta(const std::string& caminho);

// 3343 for the file `caminho` that is not of the kind an operation reads, with the reason
// (`motivo`, a full sentence after the file's name: "é um banco de dados do Access ...").
base::Erro erroFormato(const std::string& caminho, const std::string& motivo);

// The engine's error for a SQLite failure `codigo` (extended result code) on `conexao`: 3022
// for a unique key, 3314/3315/3163 for the field rules, 3260/3218 for busy and locked,
// 3043 for I/O, 3049 for a damaged file, 3343 for not a database, a registered function's own
// error, 3078/3061/3010 for unknown tables, unknown columns and existing tables, and otherwise
// 3075 with SQLite's message.
base::Erro erroSqlite(sqlite3* conexao, int codigo);

// 3043 for a database file that another program deleted or moved while it was open: writing on
// would write into nothing (or into a file under another name).
base::Erro erroArquivoMovido(sqlite3* conexao);
// Raises erroArquivoMovido when the main file of `conexao` is no longer where it was opened.
void exigirNoLugar(sqlite3* conexao);
// Runs `f`; a busy file (3260) it meets is raised as `numero` instead, with `objeto` in the
// description, as the desktop engine names it: 3211 for a schema change of a table in use,
// 3218 for a statement that meets locked rows.
template <class F>
void ocupadoComo(int32_t numero, const std::string& objeto, F&& f) {
    try {
        f();
    } catch (const base::Erro& e) {
        if (e.numero() != erro::BaseBloqueada) throw;
        throw erroMotor(numero, objeto);
    }
}

}  // namespace motor::detalhe
