// FuncoesNumero: the engine's conversions (CDBL, CINT, CSTR ...), number functions (INT, FIX,
// VAL, ISNUMERIC ...), CHOOSE and NZ, and the operators /, \, MOD and ^.
#include <cmath>
#include <limits>

#include "base/Erro.h"
#include "base/Formato.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::sql {

namespace {

[[noreturn]] void divisaoPorZero() {
    throw base::Erro(11, "Divisão por zero.", "motor.sql");
}

[[noreturn]] void estouro() {
    throw base::Erro(base::erros::Overflow, "Estouro de capacidade.", "motor.sql");
}

// A whole number as the result: an integer when it is one, else a real.
void resultadoInteiroOuReal(Chamada& c, double d) {
    if (d >= -9.0e15 && d <= 9.0e15)
        c.resultadoInteiro(static_cast<int64_t>(d));
    else
        c.resultado(d);
}

// The operand of \ and MOD: rounded half to even to a whole number.
int64_t inteiroArredondado(Chamada& c, int i) {
    const double d = std::nearbyint(c.duplo(i));
    if (!(d >= -9.2e18 && d <= 9.2e18)) estouro();
    return static_cast<int64_t>(d);
}

void cdbl(Chamada& c) {
    c.resultado(c.duplo(0));
}
void cint(Chamada& c) {
    c.exigirNaoNulo(0);
    c.resultadoInteiro(c.valor(0).inteiro(c.regional()));
}
void clng(Chamada& c) {
    c.resultadoInteiro(c.longo(0));
}

void csng(Chamada& c) {
    const double d = c.duplo(0);
    if (std::fabs(d) > std::numeric_limits<float>::max()) estouro();
    c.resultado(static_cast<double>(static_cast<float>(d)));
}

void ccur(Chamada& c) {
    c.exigirNaoNulo(0);
    c.resultado(static_cast<double>(c.valor(0).moeda(c.regional()).decimosMilesimos) / 10000.0);
}

void cstr(Chamada& c) {
    c.resultadoTexto(c.texto(0));
}

void cbool(Chamada& c) {
    c.exigirNaoNulo(0);
    c.resultadoBooleano(c.valor(0).booleano(c.regional()));
}

void int_(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    resultadoInteiroOuReal(c, std::floor(c.duplo(0)));
}

void fix(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    resultadoInteiroOuReal(c, std::trunc(c.duplo(0)));
}

void abs_(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    if (sqlite3_value_type(c.bruto(0)) == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_value_int64(c.bruto(0));
        if (v == std::numeric_limits<sqlite3_int64>::min()) estouro();
        c.resultadoInteiro(v < 0 ? -v : v);
        return;
    }
    c.resultado(std::fabs(c.duplo(0)));
}

void sgn(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const double d = c.duplo(0);
    c.resultadoInteiro(d > 0 ? 1 : (d < 0 ? -1 : 0));
}

// VAL: the number at the start of a text; a number stays as it is.
void val(Chamada& c) {
    c.exigirNaoNulo(0);
    if (c.numerico(0)) {
        c.resultado(c.duplo(0));
        return;
    }
    c.resultado(base::Val(c.texto(0)));
}

// jet_num(x): x as a number for a comparison with a number; a text that is no number raises 13.
void num(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    if (sqlite3_value_type(c.bruto(0)) == SQLITE_INTEGER) {
        sqlite3_result_value(c.ctx(), c.bruto(0));
        return;
    }
    c.resultado(c.duplo(0));
}

void isnumeric(Chamada& c) {
    c.resultadoBooleano(base::IsNumeric(c.valor(0), c.regional()));
}

// NZ(x [, seNulo]): x, or seNulo (a zero-length text when not given) when x is Null.
void nz(Chamada& c) {
    if (!c.nulo(0)) {
        sqlite3_result_value(c.ctx(), c.bruto(0));
        return;
    }
    if (c.quantos() == 2)
        sqlite3_result_value(c.ctx(), c.bruto(1));
    else
        c.resultadoTexto("");
}

// CHOOSE(indice, a, b, ...): the choice of the index's whole part; Null outside 1..n.
void choose(Chamada& c) {
    c.exigirNaoNulo(0);
    const double indice = std::trunc(c.duplo(0));
    if (indice < 1 || indice > c.quantos() - 1) {
        c.resultadoNulo();
        return;
    }
    sqlite3_result_value(c.ctx(), c.bruto(static_cast<int>(indice)));
}

void div(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const double divisor = c.duplo(1);
    if (divisor == 0) divisaoPorZero();
    c.resultado(c.duplo(0) / divisor);
}

// A Long result of Long operands that leaves the Long's range overflows (6), as the desktop
// engine's integer arithmetic does: -(-2147483648), -2147483648 \ -1.
bool longo(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

void divint(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int64_t a = inteiroArredondado(c, 0);
    const int64_t b = inteiroArredondado(c, 1);
    if (b == 0) divisaoPorZero();
    if (longo(a) && longo(b) && !longo(a / b)) estouro();
    c.resultadoInteiro(a / b);
}

void neg(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    if (sqlite3_value_type(c.bruto(0)) != SQLITE_INTEGER) {
        c.resultado(-c.duplo(0));
        return;
    }
    const int64_t v = sqlite3_value_int64(c.bruto(0));
    if (v == std::numeric_limits<int32_t>::min() || v == std::numeric_limits<int64_t>::min())
        estouro();
    c.resultadoInteiro(-v);
}

void mod(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int64_t a = inteiroArredondado(c, 0);
    const int64_t b = inteiroArredondado(c, 1);
    if (b == 0) divisaoPorZero();
    c.resultadoInteiro(a % b);
}

void pot(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const double base = c.duplo(0);
    const double expoente = c.duplo(1);
    if (base < 0 && expoente != std::trunc(expoente))
        throw base::Erro(base::erros::ArgumentoInvalido,
                         "Chamada de procedimento ou argumento inválido em ^.", "motor.sql");
    c.resultado(std::pow(base, expoente));
}

constexpr FuncaoJet tabela[] = {
    {"CDBL", "cdbl", 1, 1, true, true, cdbl},
    {"CINT", "cint", 1, 1, true, true, cint},
    {"CLNG", "clng", 1, 1, true, true, clng},
    {"CSNG", "csng", 1, 1, true, true, csng},
    {"CCUR", "ccur", 1, 1, true, true, ccur},
    {"CSTR", "cstr", 1, 1, false, true, cstr},
    {"CBOOL", "cbool", 1, 1, true, true, cbool},
    {"INT", "int", 1, 1, true, true, int_},
    {"FIX", "fix", 1, 1, true, true, fix},
    {"ABS", "abs", 1, 1, true, true, abs_},
    {"SGN", "sgn", 1, 1, true, true, sgn},
    {"VAL", "val", 1, 1, true, true, val},
    {"ISNUMERIC", "isnumeric", 1, 1, true, true, isnumeric},
    {"NZ", "nz", 1, 2, false, true, nz},
    {"CHOOSE", "choose", 2, -1, false, true, choose},
    {"", "num", 1, 1, true, true, num},
    {"", "div", 2, 2, true, true, div},
    {"", "divint", 2, 2, true, true, divint},
    {"", "neg", 1, 1, true, true, neg},
    {"", "mod", 2, 2, true, true, mod},
    {"", "pot", 2, 2, true, true, pot},
};

}  // namespace

std::span<const FuncaoJet> funcoesNumero() {
    return tabela;
}

}  // namespace motor::sql
