// Registro: puts the JET collation, the jet_ functions and the FIRST/LAST aggregates on one
// connection.
#include <memory>

#include "base/Erro.h"
#include "platform/engine/sql/Colacao.h"
#include "platform/engine/sql/Funcoes.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql {

namespace {

// sqlite3_errmsg tells of the connection's latest call, so this must run right after the call that
// failed, with no other SQLite call on the connection in between.
[[noreturn]] void falharRegistro(sqlite3* conexao, std::string_view oQue) {
    throw base::Erro(3035,
                     "Não foi possível preparar a conexão (" + std::string(oQue) +
                         "): " + sqlite3_errmsg(conexao),
                     "motor.sql");
}

// SQLite hands the two texts over with their lengths in bytes and no promise of a closing zero, so
// the views are built from the lengths.
int compararColacao(void*, int n1, const void* a, int n2, const void* b) {
    return compararTextos(std::string_view(static_cast<const char*>(a), static_cast<size_t>(n1)),
                          std::string_view(static_cast<const char*>(b), static_cast<size_t>(n2)));
}

// SQLite calls this when the function is replaced, when the connection closes or when the
// registration fails. Each call frees one Registrado, and with it that function's share of the
// common Contexto.
void apagarRegistrado(void* p) {
    std::unique_ptr<Registrado>(static_cast<Registrado*>(p));
}

// FIRST / LAST: the value of the first / last row of the group, Null included.
struct Guardado {
    // A copy owned by the group, made with sqlite3_value_dup; the next kept row or the end of the
    // group frees it.
    sqlite3_value* valor;
    bool visto;
};

template <bool Ultimo>
void passoPrimeiroUltimo(sqlite3_context* ctx, int, sqlite3_value** args) {
    // SQLite gives the same block for every row of a group and fills it with zeros the first time,
    // so `valor` starts null and `visto` false without a constructor.
    auto* g = static_cast<Guardado*>(sqlite3_aggregate_context(ctx, sizeof(Guardado)));
    if (g == nullptr) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    // For the rows Null, 5, 7 FIRST stops here from the second row on and keeps the Null, while
    // LAST replaces its value each time and ends with 7.
    if (g->visto && !Ultimo) return;
    // Freeing a null pointer does nothing, so the first row needs no case of its own. The argument
    // is valid only during this call, hence the copy.
    sqlite3_value_free(g->valor);
    g->valor = sqlite3_value_dup(args[0]);
    g->visto = true;
}

void fimPrimeiroUltimo(sqlite3_context* ctx) {
    // Size 0 asks for the block without creating one: a group without rows has none and gives
    // Null.
    auto* g = static_cast<Guardado*>(sqlite3_aggregate_context(ctx, 0));
    if (g == nullptr || g->valor == nullptr) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite takes its own copy of the result, so the kept value can be freed right after.
    sqlite3_result_value(ctx, g->valor);
    sqlite3_value_free(g->valor);
    g->valor = nullptr;
}

}  // namespace

void registrarFuncoes(sqlite3* conexao, const base::Regional& regional,
                      std::function<base::DataSerial()> agora) {
    if (sqlite3_create_collation_v2(conexao, nomeColacao, SQLITE_UTF8, nullptr, compararColacao,
                                    nullptr) != SQLITE_OK)
        falharRegistro(conexao, nomeColacao);
    // A double-quoted word is always a name: a misspelled column fails instead of reading as
    // a text.
    sqlite3_db_config(conexao, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(conexao, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);

    // One Contexto serves all the functions registered in the loop and lives until SQLite has
    // freed the last Registrado that shares it.
    auto contexto = std::make_shared<const Contexto>(Contexto{regional, std::move(agora), {}});
    for (auto grupo : {funcoesTexto(), funcoesNumero(), funcoesData(), funcoesComparacao()}) {
        // A function with a fixed number of arguments is registered with that number, and SQLite
        // refuses any other. One with a range is registered with -1, which accepts any number, so
        // SQLite does not check the range.
        for (const FuncaoJet& f : grupo) {
            const std::string nome = "jet_" + std::string(f.nomeSqlite);
            auto dados = std::make_unique<Registrado>(Registrado{contexto, f.implementacao});
            // The deterministic flag lets SQLite reuse a result for equal arguments, so a function
            // whose result can change between calls must not be marked with it.
            const int opcoes = SQLITE_UTF8 | (f.deterministica ? SQLITE_DETERMINISTIC : 0);
            // sqlite3_create_function_v2 takes the user data even when it fails.
            if (sqlite3_create_function_v2(
                    conexao, nome.c_str(), f.maximoArgs == f.minimoArgs ? f.minimoArgs : -1, opcoes,
                    dados.release(), chamarFuncao, nullptr, nullptr, apagarRegistrado) != SQLITE_OK)
                falharRegistro(conexao, nome);
        }
    }
    const int agregado = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_function_v2(conexao, "jet_first", 1, agregado, nullptr, nullptr,
                                   passoPrimeiroUltimo<false>, fimPrimeiroUltimo,
                                   nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(conexao, "jet_last", 1, agregado, nullptr, nullptr,
                                   passoPrimeiroUltimo<true>, fimPrimeiroUltimo,
                                   nullptr) != SQLITE_OK)
        falharRegistro(conexao, "FIRST/LAST");
}

}  // namespace motor::sql
