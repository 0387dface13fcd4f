// bench_motor: single-row UPDATEs by key through Database::Execute beside the same UPDATEs as a
// prepared SQLite statement on the same file with the same journal mode, synchronous setting
// and grouping of implicit transactions, in one run; prints both times and their ratio. With
// "modos" it times the prepared loop, one transaction per UPDATE, under each journal mode and
// synchronous setting instead (the figures behind the engine's choice, docs/durabilidade.md).
//
//   bench_motor [ATUALIZACOES]      default 100000
//   bench_motor modos [ATUALIZACOES] default 2000
//   bench_motor funcoes [LINHAS]     default 1000000: LEFT and the JET comparison beside
//                                    SQLite's substr and comparisons (BenchFuncoes.h)
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/Erro.h"
#include "bench/GrupoImplicito.h"
#include "bench/engine/BenchFuncoes.h"
#include "platform/engine/DBEngine.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/engine/sql/Traducao.h"

namespace {

constexpr int produtos = 10000;

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

void sqlite(sqlite3* c, const std::string& sql) {
    char* erro = nullptr;
    if (sqlite3_exec(c, sql.c_str(), nullptr, nullptr, &erro) != SQLITE_OK) {
        std::string texto = erro != nullptr ? erro : "?";
        sqlite3_free(erro);
        throw std::runtime_error(sql + ": " + texto);
    }
}

// The code the i-th UPDATE of loop `laco` writes. The two loops write different codes, so that
// every UPDATE changes its row (SQLite writes nothing for a row set to the value it holds).
std::string codigo(int laco, int i) {
    std::string numero = std::to_string(100000 + i % 100000).substr(1);
    return std::string(1, static_cast<char>('A' + laco % 26)) + numero;
}

// The key of the i-th product, a text as the shop's product keys are.
std::string chave(int i) {
    return std::to_string(1 + i % produtos);
}

// A database file with the product table as the shop's, and its rows.
void preparar(motor::DBEngine& motor, const std::string& arquivo) {
    std::filesystem::remove(arquivo);
    auto db = motor.CreateDatabase(arquivo);
    db->Execute(
        "CREATE TABLE TABELA_PRO (CODIGO TEXT(20) CONSTRAINT PK PRIMARY KEY, NCM TEXT(20), "
        "CCLASSTRIB TEXT(6), DESCRICAO TEXT(120), DATA_ATUALIZADO DATETIME, DATA_QVR DATETIME, "
        "DATA_WEB DATETIME)",
        motor::dbFailOnError);
    db->BeginTrans();
    for (int i = 0; i < produtos; ++i)
        db->Execute("INSERT INTO TABELA_PRO (CODIGO, NCM, CCLASSTRIB, DESCRICAO) VALUES ('" +
                        chave(i) + "', '22030000', '000000', 'Produto " + chave(i) + "')",
                    motor::dbFailOnError);
    db->CommitTrans();
}

// UPDATEs number `de` to `ate` - 1 through Execute, the engine's pending group committed at the
// end (DBEngine::Idle), as the raw loop commits its last one.
double porExecute(motor::DBEngine& motor, motor::Database& db, int de, int ate) {
    auto inicio = Relogio::now();
    for (int i = de; i < ate; ++i) {
        // The update run's UPDATE as the data layer writes it.
        db.Execute("UPDATE TABELA_PRO SET cClassTrib = '" + codigo(1, i) +
                       "', DATA_ATUALIZADO =  CDBL(CVDATE('18/12/2026')) , DATA_QVR =  "
                       "CDBL(CVDATE('18/12/2026')) , DATA_WEB =  CDBL(CVDATE('18/12/2026'))  "
                       "WHERE Codigo = '" +
                       chave(i) + "'",
                   motor::dbFailOnError);
        if (db.RecordsAffected() != 1) throw std::runtime_error("UPDATE sem linha");
    }
    motor.Idle();
    return segundosDesde(inicio);
}

// The same UPDATE prepared once on a plain SQLite connection (through the engine's VFS, so that
// the pages' checksums are written as the engine writes them), each run in its own transaction.
class Preparado {
  public:
    Preparado(const std::string& arquivo, const char* jornal, const char* sincrono) {
        sqlite3* bruta = nullptr;
        if (sqlite3_open_v2(arquivo.c_str(), &bruta, SQLITE_OPEN_READWRITE,
                            motor::detalhe::vfsSomas()) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open_v2");
        c_.reset(bruta);
        motor::sql::registrarFuncoes(bruta, base::Regional::brasileiro(),
                                     [] { return base::DataSerial{46374}; });
        sqlite(bruta, std::string("PRAGMA journal_mode = ") + jornal);
        sqlite(bruta, std::string("PRAGMA synchronous = ") + sincrono);
        sqlite3_busy_timeout(bruta, 5000);
        const char* sql =
            "UPDATE \"TABELA_PRO\" SET \"CCLASSTRIB\" = ?1, \"DATA_ATUALIZADO\" = ?2, "
            "\"DATA_QVR\" = ?2, \"DATA_WEB\" = ?2 WHERE \"CODIGO\" = ?3";
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(bruta, sql, -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(bruta));
        s_.reset(s);
    }
    // UPDATEs number `de` to `ate` - 1, writing the codes of loop `laco`: each in its own
    // transaction, or committed in groups as the engine commits its implicit transactions (the
    // last group at the end).
    double rodar(int de, int ate, int laco = 2, bool emGrupos = true) {
        auto inicio = Relogio::now();
        bench::GrupoImplicito grupo(c_.get());
        for (int i = de; i < ate; ++i) {
            if (emGrupos) grupo.antes();
            std::string novo = codigo(laco, i);
            const std::string k = chave(i);
            sqlite3_bind_text(s_.get(), 1, novo.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(s_.get(), 2, 46374.0);
            sqlite3_bind_text(s_.get(), 3, k.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(s_.get()) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(c_.get()));
            sqlite3_reset(s_.get());
            if (emGrupos) grupo.depois();
        }
        grupo.gravar();
        return segundosDesde(inicio);
    }

  private:
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> c_{nullptr, sqlite3_close_v2};
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> s_{nullptr, sqlite3_finalize};
};

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc > 1 && std::string(argv[1]) == "funcoes")
            return bench::medirFuncoes(argc > 2 ? std::stoi(argv[2]) : 1000000, 9);
        bool modos = argc > 1 && std::string(argv[1]) == "modos";
        int atualizacoes = modos ? 2000 : 100000;
        if (argc > (modos ? 2 : 1)) atualizacoes = std::stoi(argv[modos ? 2 : 1]);
        std::string arquivo = (std::filesystem::temp_directory_path() / "bench_motor.mdb").string();
        motor::DBEngine motor;
        preparar(motor, arquivo);
        if (modos) {
            std::printf("%d UPDATEs preparados, um por transação\n", atualizacoes);
            int laco = 2;
            for (const char* jornal : {"DELETE", "TRUNCATE", "WAL"}) {
                for (const char* sincrono : {"FULL", "NORMAL"}) {
                    Preparado preparado(arquivo, jornal, sincrono);
                    preparado.rodar(0, atualizacoes / 10, ++laco, false);
                    double s = preparado.rodar(0, atualizacoes, ++laco, false);
                    std::printf("journal_mode=%-8s synchronous=%-6s %8.3f s  %8.1f us/UPDATE\n",
                                jornal, sincrono, s, s * 1e6 / atualizacoes);
                }
            }
        } else {
            using motor::detalhe::modoJornal;
            using motor::detalhe::modoSincrono;
            // Both run in alternating blocks on the same file at the same time, so that the disk's
            // moods (its flushes are far from steady on shared machines) fall on both alike.
            Preparado preparado(arquivo, modoJornal, modoSincrono);
            auto db = motor.OpenDatabase(arquivo);
            // Blocks of one group each: every block ends with a commit on both sides.
            constexpr int bloco = motor::detalhe::instrucoesPorGrupo;
            porExecute(motor, *db, 0, bloco / 10);
            preparado.rodar(0, bloco / 10);
            double execute = 0, bruto = 0;
            for (int de = 0; de < atualizacoes; de += bloco) {
                int ate = std::min(atualizacoes, de + bloco);
                execute += porExecute(motor, *db, de, ate);
                bruto += preparado.rodar(de, ate);
            }
            std::printf(
                "%d UPDATEs por chave, journal_mode=%s synchronous=%s, em grupos de até %d "
                "instruções ou %lld ms\n",
                atualizacoes, modoJornal, modoSincrono, motor::detalhe::instrucoesPorGrupo,
                static_cast<long long>(motor::detalhe::duracaoGrupo.count()));
            std::printf("Database::Execute        %8.3f s  %8.1f us/UPDATE\n", execute,
                        execute * 1e6 / atualizacoes);
            std::printf("SQLite preparado         %8.3f s  %8.1f us/UPDATE\n", bruto,
                        bruto * 1e6 / atualizacoes);
            std::printf("razão Execute/preparado  %8.2f\n", execute / bruto);
        }
        std::filesystem::remove(arquivo);
        return 0;
    } catch (const base::Erro& e) {
        std::fprintf(stderr, "Erro %d: %s\n", e.numero(), e.descricao().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
