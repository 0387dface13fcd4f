// Apoio: what the engine's tests share: a fresh folder per test with an engine of its own
// (the folder and file helpers are those of the platform's tests).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/DBEngine.h"
#include "platform/os/Apoio.h"

namespace motor::teste {

using ::teste::escrever;
using ::teste::existe;
using ::teste::numeroDoErro;
using ::teste::PastaTemporaria;

// A test with its own folder and engine; `criar` makes a database file in the folder.
class TesteMotor : public ::testing::Test {
  protected:
    std::unique_ptr<Database> criar(const std::string& nome = "Talvo.mdb",
                                    const std::string& conexao = {}) {
        return motor.CreateDatabase(pasta / nome, conexao);
    }
    // Runs each statement on `db`.
    static void executar(Database& db, std::initializer_list<const char*> instrucoes) {
        for (const char* sql : instrucoes) db.Execute(sql, dbFailOnError);
    }

    PastaTemporaria pasta;
    DBEngine motor;
};

}  // namespace motor::teste
