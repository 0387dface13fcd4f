// ArquivoSemSomas: a database file as the engine made them before the page checksums, and the
// byte changes the checksum tests make.
#pragma once

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sql/Traducao.h"

namespace teste {

// Writes at `destino` the tables, indexes and rows of the database file `origem` with plain
// SQLite, whose pages reserve no bytes: a file of the engine's format without checksums.
inline void copiarSemSomas(const std::string& origem, const std::string& destino) {
    sqlite3* c = nullptr;
    sqlite3_open(destino.c_str(), &c);
    motor::sql::registrarFuncoes(c, base::Regional::brasileiro(),
                                 [] { return base::DataSerial{}; });
    auto executar = [c](const std::string& sql) {
        char* mensagem = nullptr;
        if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &mensagem) == SQLITE_OK) return;
        const std::string texto = mensagem ? mensagem : sql;
        sqlite3_free(mensagem);
        throw std::runtime_error(texto);
    };
    auto citado = [](const std::string& nome) {
        std::string r = "\"";
        for (char ch : nome) r += ch == '"' ? std::string("\"\"") : std::string(1, ch);
        return r + "\"";
    };
    try {
        executar("ATTACH '" + origem + "' AS origem");
        executar("PRAGMA main.application_id = " + std::to_string(motor::detalhe::idAplicacao));
        executar("BEGIN");
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(c,
                           "SELECT type, name, sql FROM origem.sqlite_schema WHERE sql IS NOT "
                           "NULL AND name NOT LIKE 'sqlite_%' ORDER BY type = 'index'",
                           -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string tipo = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const std::string nome = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            executar(reinterpret_cast<const char*>(sqlite3_column_text(s, 2)));
            if (tipo == "table")
                executar("INSERT INTO main." + citado(nome) + " SELECT * FROM origem." +
                         citado(nome));
        }
        sqlite3_finalize(s);
        executar("COMMIT");
    } catch (...) {
        sqlite3_close(c);
        throw;
    }
    sqlite3_close(c);
}

// The bytes `b` with the byte at `posicao` changed.
inline std::string comByteMudado(std::string b, size_t posicao) {
    b.at(posicao) = static_cast<char>(b[posicao] ^ 0x01);
    return b;
}

}  // namespace teste
