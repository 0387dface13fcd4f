// A second process for the engine's tests. "segurar ARQUIVO exclusivo|compartilhado" opens the
// file, writes "A" (or "E <number>") and a line break, and holds it until a line arrives on
// standard input, then closes it and writes "F". "atualizar ARQUIVO [N]" adds rows 1, 2, 3 ...
// one Execute each and sets CONTADOR to the number with a second Execute, writing after each
// pair the number and the last number whose pair DBEngine::Idle has committed (with N, Idle
// runs after every N-th pair; without, never), until it is killed. "escrever ARQUIVO" commits,
// over and over until it is killed, a change of the last row of T (N, S) as soon as it can lock
// the file, through a SQLite connection that never waits, writing "A" after its first commit.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

#include "base/Erro.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/armazenamento/VfsSomas.h"

namespace {

int escreverSempre(const char* arquivo) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(arquivo, &c, SQLITE_OPEN_READWRITE, motor::detalhe::vfsSomas()) !=
        SQLITE_OK)
        return 1;
    // Its pages reach the file at once, without a journal's syncs first.
    sqlite3_exec(c, "PRAGMA journal_mode = MEMORY; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    for (long vez = 1;; ++vez) {
        while (sqlite3_exec(c, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK)
            usleep(50);
        const std::string mudanca = "UPDATE T SET S = 'escrita " + std::to_string(vez) +
                                    "' WHERE N = (SELECT MAX(N) FROM T)";
        if (sqlite3_exec(c, mudanca.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 1;
        if (vez == 1) std::cout << "A" << std::endl;
        usleep(500);  // room for the others to take their locks
    }
}

int tentarTravar(const char* arquivo) {
    sqlite3* c = nullptr;
    if (sqlite3_open_v2(arquivo, &c, SQLITE_OPEN_READWRITE, motor::detalhe::vfsSomas()) !=
        SQLITE_OK)
        return 1;
    const int rc = sqlite3_exec(c, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    std::cout << (rc == SQLITE_BUSY ? "ocupado" : rc == SQLITE_OK ? "travou" : "erro") << std::endl;
    sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(c);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    std::string modo = argv[1];
    motor::DBEngine motor;
    try {
        if (modo == "segurar") {
            bool exclusivo = argc > 3 && std::string(argv[3]) == "exclusivo";
            auto db = motor.OpenDatabase(argv[2], exclusivo);
            std::cout << "A" << std::endl;
            std::string linha;
            std::getline(std::cin, linha);
            db->Close();
            std::cout << "F" << std::endl;
            return 0;
        }
        if (modo == "escrever") return escreverSempre(argv[2]);
        if (modo == "tentar") return tentarTravar(argv[2]);
        if (modo == "atualizar") {
            auto db = motor.OpenDatabase(argv[2]);
            const int gravarACada = argc > 3 ? std::stoi(argv[3]) : 0;
            int gravado = 0;
            for (int i = 1;; ++i) {
                db->Execute("INSERT INTO LINHAS (N) VALUES (" + std::to_string(i) + ")",
                            motor::dbFailOnError);
                db->Execute("UPDATE CONTADOR SET N = " + std::to_string(i), motor::dbFailOnError);
                if (gravarACada > 0 && i % gravarACada == 0) {
                    motor.Idle();
                    gravado = i;
                }
                std::cout << i << " " << gravado << std::endl;
            }
        }
    } catch (const base::Erro& e) {
        std::cout << "E " << e.numero() << std::endl;
        return 1;
    }
    return 2;
}
