// GrupoImplicito: the raw loops of the benchmarks commit their statements in groups as the
// engine commits its implicit transactions (the same statement count and age), so that a lower
// bound runs at the engine's durability.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

#include "platform/engine/sessao/Sessao.h"

namespace bench {

class GrupoImplicito {
  public:
    explicit GrupoImplicito(sqlite3* c) : c_(c) {}
    ~GrupoImplicito() {
        if (aberto_) sqlite3_exec(c_, "COMMIT", nullptr, nullptr, nullptr);
    }
    GrupoImplicito(const GrupoImplicito&) = delete;
    GrupoImplicito& operator=(const GrupoImplicito&) = delete;

    // Before a statement: begins the group when none is open.
    void antes() {
        if (aberto_) return;
        executar("BEGIN IMMEDIATE");
        aberto_ = true;
        instrucoes_ = 0;
        inicio_ = std::chrono::steady_clock::now();
    }
    // After it: commits the group when it is full or old.
    void depois() {
        ++instrucoes_;
        vencer();
    }
    // Before a read: commits the group when it is old.
    void vencer() {
        if (aberto_ && (instrucoes_ >= motor::detalhe::instrucoesPorGrupo ||
                        std::chrono::steady_clock::now() - inicio_ >= motor::detalhe::duracaoGrupo))
            gravar();
    }
    void gravar() {
        if (!aberto_) return;
        executar("COMMIT");
        aberto_ = false;
    }

  private:
    void executar(const char* sql) {
        if (sqlite3_exec(c_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(c_));
    }

    sqlite3* c_;
    bool aberto_ = false;
    int instrucoes_ = 0;
    std::chrono::steady_clock::time_point inicio_;
};

}  // namespace bench
