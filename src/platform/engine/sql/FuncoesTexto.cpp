// FuncoesTexto: the engine's text functions (LEFT, MID, INSTR, UCASE, CHR ...) and the text
// operators & and + , counted in characters.
#include <algorithm>
#include <array>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/sql/Colacao.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::sql {

namespace {

[[noreturn]] void argumentoInvalido(std::string_view funcao) {
    throw base::Erro(
        base::erros::ArgumentoInvalido,
        "Chamada de procedimento ou argumento inválido em " + std::string(funcao) + ".",
        "motor.sql");
}

// Characters 0x80-0x9F of the Windows code page the engine's Asc and Chr use; the rest of
// 0-255 is Latin-1.
constexpr std::array<char32_t, 32> ansi80a9F = {
    0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

std::string caractereAnsi(int32_t codigo) {
    if (codigo < 0 || codigo > 255) argumentoInvalido("CHR");
    if (codigo >= 0x80 && codigo <= 0x9F) return base::Utf8De(ansi80a9F[codigo - 0x80]);
    return base::Utf8De(static_cast<char32_t>(codigo));
}

int32_t codigoAnsi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int32_t>(c);
    for (size_t i = 0; i < ansi80a9F.size(); ++i)
        if (ansi80a9F[i] == c) return static_cast<int32_t>(0x80 + i);
    return '?';
}

void left(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int32_t n = c.longo(1);
    if (n < 0) argumentoInvalido("LEFT");
    // A text whose first n characters are plain ASCII (codes, NCMs): its first n bytes, taken
    // where SQLite holds them.
    if (sqlite3_value_type(c.bruto(0)) == SQLITE_TEXT) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(c.bruto(0)));
        const auto k =
            std::min(static_cast<size_t>(sqlite3_value_bytes(c.bruto(0))), static_cast<size_t>(n));
        if (std::all_of(p, p + k, [](char b) { return static_cast<unsigned char>(b) < 0x80; })) {
            c.resultadoTexto({p, k});
            return;
        }
    }
    c.resultadoTexto(base::Left(c.texto(0), n));
}

// The key of the engine's order (chaveDeOrdem), for the private indexes of a connection.
void chave(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(chaveDeOrdem(c.texto(0)));
}

void right(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int32_t n = c.longo(1);
    if (n < 0) argumentoInvalido("RIGHT");
    c.resultadoTexto(base::Right(c.texto(0), n));
}

void mid(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int32_t inicio = c.longo(1);
    if (inicio < 1) argumentoInvalido("MID");
    if (c.quantos() == 2) {
        c.resultadoTexto(base::Mid(c.texto(0), inicio));
        return;
    }
    const int32_t tamanho = c.longo(2);
    if (tamanho < 0) argumentoInvalido("MID");
    c.resultadoTexto(base::Mid(c.texto(0), inicio, tamanho));
}

void len(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoInteiro(base::Len(c.texto(0)));
}

// INSTR([inicio,] texto, procurado [, comparacao]): without regard to case, as the engine's
// text comparison is, unless comparacao is 0 (binary).
void instr(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const bool comInicio = c.quantos() >= 3;
    const int32_t inicio = comInicio ? c.longo(0) : 1;
    if (inicio < 1) argumentoInvalido("INSTR");
    const int base0 = comInicio ? 1 : 0;
    std::string texto = c.texto(base0);
    std::string procurado = c.texto(base0 + 1);
    const bool binario = c.quantos() == 4 && c.longo(3) == 0;
    if (!binario) {
        texto = base::UCase(texto);
        procurado = base::UCase(procurado);
    }
    c.resultadoInteiro(base::InStr(inicio, texto, procurado));
}

void ucase(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::UCase(c.texto(0)));
}

void lcase(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::LCase(c.texto(0)));
}

void trim(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::Trim(c.texto(0)));
}

void ltrim(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::LTrim(c.texto(0)));
}

void rtrim(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    c.resultadoTexto(base::RTrim(c.texto(0)));
}

void space(Chamada& c) {
    const int32_t n = c.longo(0);
    if (n < 0) argumentoInvalido("SPACE");
    c.exigirCabe(static_cast<size_t>(n));
    c.resultadoTexto(std::string(static_cast<size_t>(n), ' '));
}

// STRING(n, caractere): the first character of a text, or the character of a code.
void string(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const int32_t n = c.longo(0);
    if (n < 0) argumentoInvalido("STRING");
    std::string um;
    if (c.numerico(1)) {
        um = caractereAnsi(c.longo(1) % 256);
    } else {
        const std::string s = c.texto(1);
        if (s.empty()) argumentoInvalido("STRING");
        um = s.substr(0, base::LerCaractere(s, 0).bytes);
    }
    c.exigirCabe(um.size() * static_cast<size_t>(n));
    std::string r;
    r.reserve(um.size() * static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) r += um;
    c.resultadoTexto(r);
}

void chr(Chamada& c) {
    c.resultadoTexto(caractereAnsi(c.longo(0)));
}

void asc(Chamada& c) {
    const std::string s = c.texto(0);
    if (s.empty()) argumentoInvalido("ASC");
    c.resultadoInteiro(codigoAnsi(base::LerCaractere(s, 0).codigo));
}

// STR: the number with a decimal point, a blank in front when not negative and no zero before
// the point (Str(0,5) is " .5").
void str(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    base::Regional ponto;
    ponto.separadorDecimal = ".";
    ponto.separadorMilhar = ",";
    std::string s = base::Valor(c.duplo(0)).texto(ponto);
    const bool negativo = !s.empty() && s[0] == '-';
    const size_t digitos = negativo ? 1 : 0;
    if (s.compare(digitos, 2, "0.") == 0) s.erase(digitos, 1);
    c.resultadoTexto(negativo ? s : " " + s);
}

// a & b: texts joined; a Null side counts as "", both Null give Null.
void concat(Chamada& c) {
    if (c.nulo(0) && c.nulo(1)) {
        c.resultadoNulo();
        return;
    }
    std::string r = c.nulo(0) ? std::string() : c.texto(0);
    if (!c.nulo(1)) r += c.texto(1);
    c.resultadoTexto(r);
}

// a + b when neither side is known to be a number: two texts are joined, otherwise the sum.
// Null on either side gives Null.
void soma(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    if (!c.numerico(0) && !c.numerico(1)) {
        c.resultadoTexto(c.texto(0) + c.texto(1));
        return;
    }
    if (sqlite3_value_type(c.bruto(0)) == SQLITE_INTEGER &&
        sqlite3_value_type(c.bruto(1)) == SQLITE_INTEGER) {
        long long r = 0;
        if (!__builtin_add_overflow(sqlite3_value_int64(c.bruto(0)),
                                    sqlite3_value_int64(c.bruto(1)), &r)) {
            c.resultadoInteiro(r);
            return;
        }
    }
    c.resultado(c.duplo(0) + c.duplo(1));
}

constexpr FuncaoJet tabela[] = {
    {"", "chave", 1, 1, false, true, chave},         {"LEFT", "left", 2, 2, false, true, left},
    {"RIGHT", "right", 2, 2, false, true, right},    {"MID", "mid", 2, 3, false, true, mid},
    {"LEN", "len", 1, 1, true, true, len},           {"INSTR", "instr", 2, 4, true, true, instr},
    {"UCASE", "ucase", 1, 1, false, true, ucase},    {"LCASE", "lcase", 1, 1, false, true, lcase},
    {"TRIM", "trim", 1, 1, false, true, trim},       {"LTRIM", "ltrim", 1, 1, false, true, ltrim},
    {"RTRIM", "rtrim", 1, 1, false, true, rtrim},    {"SPACE", "space", 1, 1, false, true, space},
    {"STRING", "string", 2, 2, false, true, string}, {"CHR", "chr", 1, 1, false, true, chr},
    {"ASC", "asc", 1, 1, true, true, asc},           {"STR", "str", 1, 1, false, true, str},
    {"", "concat", 2, 2, false, true, concat},       {"", "soma", 2, 2, false, true, soma},
};

}  // namespace

std::span<const FuncaoJet> funcoesTexto() {
    return tabela;
}

}  // namespace motor::sql
