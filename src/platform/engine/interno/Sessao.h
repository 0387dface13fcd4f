// Sessao: what an open database is inside the engine: its SQLite connection, its hold on the
// lock file, the engine state it reports errors to. Every object that came from a Database
// shares it, so that it can tell when the database was closed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Valor.h"
#include "platform/engine/Erros.h"
#include "platform/engine/interno/ArquivoBloqueio.h"
#include "platform/engine/interno/Segredos.h"
#include "platform/engine/interno/Sqlite.h"
#include "platform/engine/odbc/Servidores.h"

namespace motor::detalhe {

// The engine-wide settings and the error list.
struct EstadoMotor {
    Errors erros;
    int32_t cacheKb = 0;  // 0: SQLite's own
    int32_t esperaMs = 5000;
    base::Regional regional = base::Regional::brasileiro();
    std::function<base::DataSerial()> relogio;
    // The connections to the servers of pass-through queries and linked tables.
    odbc::Servidores servidores;
};

class Sessao {
  public:
    Sessao(std::shared_ptr<EstadoMotor> estado, std::string caminho, ConexaoSqlite conexao,
           std::unique_ptr<ArquivoBloqueio> bloqueio, bool exclusivo, bool somenteLeitura);
    ~Sessao();

    // The connection; raises 3420 once closed.
    sqlite3* db() const;
    bool aberta() const { return conexao_ != nullptr; }
    void verificarAberta() const;
    // Rolls back an unfinished transaction, closes the connection and lets go of the lock file.
    void fechar();

    const std::string& caminho() const { return caminho_; }
    bool exclusivo() const { return exclusivo_; }
    bool somenteLeitura() const { return somenteLeitura_; }
    EstadoMotor& estado() const { return *estado_; }
    const base::Regional& regional() const { return estado_->regional; }

    // Runs `f` in one write transaction (BEGIN IMMEDIATE ... COMMIT; rolled back when `f`
    // raises). Inside a transaction already running, `f` runs in a savepoint of its own.
    // Raises 3027 on a read-only opening.
    void escrever(const std::function<void()>& f);

    // A catalog write put off until the next write of this session, the next read of the
    // stored query definitions (gravarAdiadas) or the close; a later one with the same key
    // replaces it. For what is set before every use (a pass-through definition's SQL and
    // time-out), which would otherwise cost a write of the file per use. `escrita` gets the
    // key of the file's secrets as they are when it runs.
    void adiar(const std::string& chave, std::function<void(sqlite3*, const Segredos&)> escrita);
    // Writes what was put off, in one transaction.
    void gravarAdiadas();

    // The connect text of table `nome` ("" for a local table), nothing when no table has that
    // name. Read with a statement kept prepared, since every Execute asks.
    std::optional<std::string> conexaoDaTabela(std::string_view nome);

    // Records the error as the engine's error list and returns it, for `throw`.
    base::Erro registrar(const base::Erro& e) const;

    // The key of the passwords inside connect texts (none for a file without a password).
    const Segredos& segredos() const { return segredos_; }
    void definirSegredos(Segredos segredos) { segredos_ = std::move(segredos); }

    int32_t registrosAfetados = 0;

  private:
    std::shared_ptr<EstadoMotor> estado_;
    std::string caminho_;
    ConexaoSqlite conexao_;
    std::unique_ptr<ArquivoBloqueio> bloqueio_;
    std::unique_ptr<Instrucao> conexaoTabela_;
    std::vector<std::pair<std::string, std::function<void(sqlite3*, const Segredos&)>>> adiadas_;
    Segredos segredos_;
    bool exclusivo_;
    bool somenteLeitura_;
};

// Runs `f`; a base::Erro it raises is recorded in the engine's error list on its way up. A
// server's failure leaves all its entries, the driver's and the server's first (a wrong
// password, an unknown driver, a refused connection), then the engine's 3146 or 3151.
template <class F>
auto comRegistro(EstadoMotor& estado, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const odbc::ErroServidor& e) {
        std::vector<Error> lista;
        for (const auto& entrada : e.entradas())
            lista.emplace_back(entrada.numero, entrada.descricao);
        estado.erros.Definir(std::move(lista));
        throw;
    } catch (const base::Erro& e) {
        estado.erros.Definir({Error(e.numero(), e.descricao(), e.origem())});
        throw;
    }
}

}  // namespace motor::detalhe
