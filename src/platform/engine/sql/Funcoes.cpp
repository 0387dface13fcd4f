// Funcoes: argument reading and results of the registered functions, the look-up of Access
// function names, and the common entry point that turns failures into SQLite errors.
#include "platform/engine/sql/Funcoes.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "base/Erro.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql {

namespace {

// The switch in duplo relies on [[noreturn]]: its Null case has no break or return and would
// otherwise run on into the integer case.
[[noreturn]] void usoInvalidoDeNulo() {
    throw base::Erro(base::erros::UsoInvalidoDeNulo, "Uso inválido de Nulo.", "motor.sql");
}

}  // namespace

// Only keeps the pointers SQLite passes in, which are good for the length of one call, so a
// Chamada must not outlive the function it was built for.
Chamada::Chamada(sqlite3_context* ctx, int quantos, sqlite3_value** args)
    : ctx_(ctx), quantos_(quantos), args_(args) {}

bool Chamada::nulo(int i) const {
    return sqlite3_value_type(args_[i]) == SQLITE_NULL;
}

bool Chamada::algumNulo() const {
    for (int i = 0; i < quantos_; ++i)
        if (nulo(i)) return true;
    return false;
}

bool Chamada::nuloSeAlgumNulo() {
    if (!algumNulo()) return false;
    resultadoNulo();
    return true;
}

void Chamada::exigirNaoNulo(int i) const {
    if (nulo(i)) usoInvalidoDeNulo();
}

bool Chamada::numerico(int i) const {
    const int t = sqlite3_value_type(args_[i]);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Valid only where the function's user data is a Registrado, the same cast chamarFuncao makes.
const Contexto& Chamada::contexto() const {
    return *static_cast<const Registrado*>(sqlite3_user_data(ctx_))->contexto;
}

base::Valor Chamada::valor(int i) const {
    switch (sqlite3_value_type(args_[i])) {
        case SQLITE_NULL:
            return base::Valor::nulo();
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_value_int64(args_[i]);
            // SQLite integers have 64 bits and a Long has 32: 8 stays a Long, while 3000000000
            // becomes a Double, which is exact only up to 2^53.
            if (v >= INT32_MIN && v <= INT32_MAX) return base::Valor(static_cast<int32_t>(v));
            return base::Valor(static_cast<double>(v));
        }
        case SQLITE_FLOAT:
            return base::Valor(sqlite3_value_double(args_[i]));
        default: {
            // Text and blobs both arrive here. The text is fetched before its byte count because
            // fetching may convert the value, and the count must be that of the UTF-8 form.
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(args_[i]));
            return base::Valor(std::string(p ? p : "", sqlite3_value_bytes(args_[i])));
        }
    }
}

double Chamada::duplo(int i) const {
    switch (sqlite3_value_type(args_[i])) {
        case SQLITE_NULL:
            usoInvalidoDeNulo();
        case SQLITE_INTEGER:
            return static_cast<double>(sqlite3_value_int64(args_[i]));
        case SQLITE_FLOAT:
            return sqlite3_value_double(args_[i]);
        default:
            return valor(i).duplo(regional());
    }
}

int32_t Chamada::longo(int i) const {
    if (nulo(i)) usoInvalidoDeNulo();
    // A whole number within range is itself (the usual LEFT(x, 8)); the rest is converted.
    if (sqlite3_value_type(args_[i]) == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_value_int64(args_[i]);
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    }
    // Reals, texts and integers beyond 32 bits go through Valor, which does the rounding and range
    // handling; such an integer gets there as a Double.
    return valor(i).longo(regional());
}

std::string Chamada::texto(int i) const {
    if (nulo(i)) usoInvalidoDeNulo();
    if (sqlite3_value_type(args_[i]) == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(args_[i]));
        return std::string(p ? p : "", sqlite3_value_bytes(args_[i]));
    }
    return valor(i).texto(regional());
}

double Chamada::serial(int i) const {
    if (nulo(i)) usoInvalidoDeNulo();
    if (numerico(i)) return duplo(i);
    if (sqlite3_value_type(args_[i]) != SQLITE_TEXT) return valor(i).data(regional()).dias;
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(args_[i]));
    const std::string_view texto(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(args_[i])));
    // A memo of one entry, mutable because the context is reached as const. Two date texts used in
    // turn replace each other and are read again each time.
    auto& ultima = contexto().ultimaData;
    // The text is converted before the assignment, so a text that raises leaves the earlier entry
    // whole.
    if (!ultima || ultima->texto != texto)
        ultima = Contexto::DataLida{std::string(texto), valor(i).data(regional()).dias};
    return ultima->serial;
}

void Chamada::exigirCabe(size_t bytes) const {
    // Passing -1 reads the limit without changing it.
    const int limite = sqlite3_limit(sqlite3_context_db_handle(ctx_), SQLITE_LIMIT_LENGTH, -1);
    if (bytes > static_cast<size_t>(limite))
        throw base::Erro(14,
                         "Espaço para textos esgotado: o texto passaria do limite de " +
                             std::to_string(limite) + " bytes.",
                         "motor.sql");
}

void Chamada::resultadoNulo() {
    sqlite3_result_null(ctx_);
}

void Chamada::resultado(double d) {
    // SQLite would turn a NaN into NULL without a word, and an infinity would travel on as a
    // value. Checking here covers callers such as div: 1e308 / 0.1 ends as Overflow.
    if (!std::isfinite(d))
        throw base::Erro(base::erros::Overflow, "Estouro de capacidade.", "motor.sql");
    sqlite3_result_double(ctx_, d);
}

void Chamada::resultadoInteiro(int64_t i) {
    sqlite3_result_int64(ctx_, i);
}

void Chamada::resultadoTexto(std::string_view s) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, needed because callers pass temporaries that
    // die when the call returns.
    sqlite3_result_text64(ctx_, s.data(), s.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void Chamada::resultadoBooleano(bool b) {
    sqlite3_result_int(ctx_, b ? -1 : 0);
}

void Chamada::resultado(const base::Valor& v) {
    switch (v.tipo()) {
        case base::TipoValor::Nulo:
            resultadoNulo();
            return;
        case base::TipoValor::Vazio:
            resultadoTexto("");
            return;
        case base::TipoValor::Texto:
            resultadoTexto(v.texto(regional()));
            return;
        case base::TipoValor::Booleano:
            resultadoBooleano(v.booleano(regional()));
            return;
        case base::TipoValor::Inteiro:
        case base::TipoValor::Longo:
            resultadoInteiro(v.longo(regional()));
            return;
        default:
            // The remaining types leave as reals and so pass the finite check of the double
            // overload.
            resultado(v.duplo(regional()));
            return;
    }
}

void reportarErro(sqlite3_context* ctx, int32_t numero, std::string_view descricao) {
    // erroDeFuncao parses this exact shape, for example "JET94: Uso inválido de Nulo.", so the two
    // must change together.
    const std::string mensagem = "JET" + std::to_string(numero) + ": " + std::string(descricao);
    sqlite3_result_error(ctx, mensagem.c_str(), static_cast<int>(mensagem.size()));
}

void chamarFuncao(sqlite3_context* ctx, int quantos, sqlite3_value** args) {
    // No exception may cross into SQLite: each becomes the failure of the statement.
    try {
        Chamada chamada(ctx, quantos, args);
        static_cast<const Registrado*>(sqlite3_user_data(ctx))->implementacao(chamada);
    } catch (const base::Erro& e) {
        reportarErro(ctx, e.numero(), e.descricao());
    } catch (const std::bad_alloc&) {
        // Caught ahead of std::exception, its base class, and reported without building a message,
        // which would itself need memory.
        sqlite3_result_error_nomem(ctx);
    } catch (const std::exception& e) {
        reportarErro(ctx, base::erros::ArgumentoInvalido, e.what());
    }
}

const FuncaoJet* procurarFuncao(std::string_view nomeMaiusculo) {
    // The comparison is exact, so the caller must upper-case the name. Entries with an empty name,
    // such as num or div, are skipped, and funcoesComparacao is not searched.
    for (auto grupo : {funcoesTexto(), funcoesNumero(), funcoesData()})
        for (const FuncaoJet& f : grupo)
            if (!f.nomeJet.empty() && nomeMaiusculo == f.nomeJet) return &f;
    return nullptr;
}

std::optional<base::Erro> erroDeFuncao(std::string_view mensagemSqlite) {
    // For "JET94: x" the digits end at i = 5, ": " follows, and the description starts at 7. The
    // bound i < 9 takes at most six digits, so numero cannot overflow; a seventh digit fails the
    // ": " test and gives nullopt, as does a message with no digits.
    if (mensagemSqlite.substr(0, 3) != "JET") return std::nullopt;
    size_t i = 3;
    int32_t numero = 0;
    while (i < mensagemSqlite.size() && mensagemSqlite[i] >= '0' && mensagemSqlite[i] <= '9' &&
           i < 9)
        numero = numero * 10 + (mensagemSqlite[i++] - '0');
    if (i == 3 || mensagemSqlite.substr(i, 2) != ": ") return std::nullopt;
    return base::Erro(numero, std::string(mensagemSqlite.substr(i + 2)), "motor.sql");
}

}  // namespace motor::sql
