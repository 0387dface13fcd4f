// Apoio: what the engine's tests share: a fresh folder per test with an engine of its own,
// small file helpers, and the number of the error a call raises.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"

namespace motor::teste {

class PastaTemporaria {
  public:
    PastaTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "motor-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp falhou");
        caminho_ = modelo;
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    ~PastaTemporaria() {
        std::error_code ignorado;
        std::filesystem::remove_all(caminho_, ignorado);
    }
    std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }

  private:
    std::string caminho_;
};

inline void escrever(const std::string& caminho, const std::string& conteudo) {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo << conteudo;
}

inline bool existe(const std::string& caminho) {
    return std::filesystem::exists(caminho);
}

// The number of the base::Erro the call raises, or 0 when it raises none.
template <typename F>
int numeroDoErro(F&& chamada) {
    try {
        chamada();
    } catch (const base::Erro& e) {
        return e.numero();
    }
    return 0;
}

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
