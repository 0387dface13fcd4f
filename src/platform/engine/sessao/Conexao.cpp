// Conexao: the settings and functions of every connection of the engine.
#include "platform/engine/sessao/Conexao.h"

#include <ctime>
#include <functional>

#include "base/Datas.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::detalhe {

namespace {

base::DataSerial agoraLocal() {
    std::time_t t = std::time(nullptr);
    std::tm partes{};
    localtime_r(&t, &partes);
    return base::DataSerial{
        base::DateSerial(partes.tm_year + 1900, partes.tm_mon + 1, partes.tm_mday) +
        base::TimeSerial(partes.tm_hour, partes.tm_min, partes.tm_sec)};
}

}  // namespace

ConexaoSqlite conectar(const std::string& caminho, int modo) {
    sqlite3* bruta = nullptr;
    int rc = sqlite3_open_v2(caminho.c_str(), &bruta, modo | SQLITE_OPEN_NOMUTEX, vfsSomas());
    // The handle goes to its owner before rc is tested, because sqlite3_open_v2 usually gives one
    // even when it fails.
    ConexaoSqlite c(bruta);
    if (rc != SQLITE_OK) throw erroSqlite(c.get(), rc);
    sqlite3_extended_result_codes(c.get(), 1);
    return c;
}

void registrarNaConexao(sqlite3* c, const EstadoMotor& estado) {
    sqlite3_busy_timeout(c, estado.esperaMs);
    sql::registrarFuncoes(c, estado.regional, agoraLocal);
}

void configurar(sqlite3* c, const EstadoMotor& estado, bool somenteLeitura) {
    registrarNaConexao(c, estado);
    // A negative cache_size is a size in KiB; a positive one would count pages.
    if (estado.cacheKb > 0)
        executarSql(c, "PRAGMA cache_size = -" + std::to_string(estado.cacheKb));
    // Setting the journal mode may write to the file, so a read-only connection skips it.
    if (!somenteLeitura) executarSql(c, std::string("PRAGMA journal_mode = ") + modoJornal);
    executarSql(c, std::string("PRAGMA synchronous = ") + modoSincrono);
}

}  // namespace motor::detalhe
