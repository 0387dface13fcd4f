// Transact-SQL functions as PostgreSQL expressions: CONVERT and CAST, DATEPART, DATENAME,
// DATEADD, DATEDIFF, CHARINDEX, PATINDEX, LEN, GETDATE, ISNUMERIC, STR, ISNULL, COUNT ...
#include <map>
#include <string_view>

#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc {

namespace {

// The date part a unit name stands for.
std::string unidade(const Token& t) {
    // The values are the names the rest of the file tests for. A unit added here also needs a
    // place in traduzirDateAdd and traduzirDateDiff, whose look-ups with at() throw for a key they
    // lack. Y is the day of the year, not the year, and N is the minute.
    static const std::map<std::string, std::string> nomes = {
        {"YEAR", "YEAR"},  {"YY", "YEAR"},       {"YYYY", "YEAR"},       {"QUARTER", "QUARTER"},
        {"QQ", "QUARTER"}, {"Q", "QUARTER"},     {"MONTH", "MONTH"},     {"MM", "MONTH"},
        {"M", "MONTH"},    {"DAYOFYEAR", "DOY"}, {"DY", "DOY"},          {"Y", "DOY"},
        {"DAY", "DAY"},    {"DD", "DAY"},        {"D", "DAY"},           {"WEEK", "WEEK"},
        {"WK", "WEEK"},    {"WW", "WEEK"},       {"WEEKDAY", "WEEKDAY"}, {"DW", "WEEKDAY"},
        {"HOUR", "HOUR"},  {"HH", "HOUR"},       {"MINUTE", "MINUTE"},   {"MI", "MINUTE"},
        {"N", "MINUTE"},   {"SECOND", "SECOND"}, {"SS", "SECOND"},       {"S", "SECOND"},
    };
    auto it = nomes.find(maiusculas(t.texto));
    // The unit must be a bare word; a quoted 'year' is refused even though its letters match.
    if (t.tipo != TipoToken::Palavra || it == nomes.end()) {
        throw naoTraduzivel("a parte de data " + t.texto);
    }
    return it->second;
}

// PostgreSQL rounds in this cast, so callers whose value may have a fraction to cut apply FLOOR
// first.
std::string inteiro(const std::string& x) {
    return "CAST(" + x + " AS INTEGER)";
}

std::string extrair(const std::string& parte, const std::string& ts) {
    return "EXTRACT(" + parte + " FROM " + ts + ")";
}

std::string parteDaData(const std::string& u, const std::string& ts) {
    // DOW runs from 0 for Sunday to 6 for Saturday; adding 1 gives 1 to 7.
    if (u == "WEEKDAY") return "(" + inteiro(extrair("DOW", ts)) + " + 1)";
    // In a year whose 1 January is a Monday (DOW 1), 6 January gives (6 - 1 + 1) / 7, cut to 0, so
    // week 1; 7 January, a Sunday, gives 7 / 7 = 1, so week 2.
    if (u == "WEEK") {
        // Week 1 holds 1 January; weeks begin on Sunday (SQL Server's English setting).
        return "(" +
               inteiro("FLOOR((" + extrair("DOY", ts) + " - 1 + " +
                       extrair("DOW", "DATE_TRUNC('year', " + ts + ")") + ") / 7)") +
               " + 1)";
    }
    // PostgreSQL's SECOND carries the fraction; without FLOOR, 59.7 would be rounded to 60.
    if (u == "SECOND") return inteiro("FLOOR(" + extrair("SECOND", ts) + ")");
    return inteiro(extrair(u, ts));
}

// Text styles of CONVERT for dates, as to_char patterns.
std::string estiloData(int estilo) {
    // An empty result means that the style has no pattern here; traduzirConvert then decides
    // between a plain conversion and a failure.
    switch (estilo) {
        case 101:
            return "MM/DD/YYYY";
        case 103:
            return "DD/MM/YYYY";
        case 104:
            return "DD.MM.YYYY";
        case 105:
            return "DD-MM-YYYY";
        case 110:
            return "MM-DD-YYYY";
        case 111:
            return "YYYY/MM/DD";
        case 112:
            return "YYYYMMDD";
        case 8:
        case 108:
            return "HH24:MI:SS";
        case 23:
            return "YYYY-MM-DD";
        case 120:
            return "YYYY-MM-DD HH24:MI:SS";
        default:
            return "";
    }
}

bool alvoInteiro(const std::string& tipoPg) {
    return tipoPg == "INTEGER" || tipoPg == "SMALLINT" || tipoPg == "BIGINT";
}

// CAST of `x` to PostgreSQL type `tipoPg`; whole-number types cut the fraction off as SQL
// Server does (PostgreSQL would round).
std::string converter(const std::string& x, const std::string& tipoPg) {
    // 2.7 becomes 2 and -2.7 becomes -2. Going through NUMERIC also lets a text such as '12.9'
    // reach a whole-number type, which a direct cast would refuse.
    if (alvoInteiro(tipoPg)) return "CAST(TRUNC(CAST(" + x + " AS NUMERIC)) AS " + tipoPg + ")";
    return "CAST(" + x + " AS " + tipoPg + ")";
}

// One call being translated: the function's name (upper case) and its arguments.
struct Chamada {
    // The members are references, so a Chamada is good only during the call to funcao that builds
    // it.
    Tradutor& t;
    const std::string& nome;
    const std::vector<Intervalo>& a;

    // Here `k` is a token's position in the statement, while in `arg`, `ts` and `unidadeDe` it is
    // the number of an argument, from 0.
    const Token& token(size_t k) const { return t[k]; }
    // Translates the argument anew at each call. An expression used twice in the output is
    // therefore written, and may be evaluated, twice.
    std::string arg(size_t k) const { return t.trecho(a[k]); }
    // Argument k as a timestamp.
    std::string ts(size_t k) const { return "CAST(" + arg(k) + " AS TIMESTAMP)"; }
    std::string unidadeDe(size_t k) const { return unidade(token(a[k].first)); }
};

std::string traduzirConvert(const Chamada& c) {
    size_t j = c.a[0].first;
    // Asked before `tipo` moves `j` past the type.
    const bool texto = c.t.tipoTexto(j);
    const std::string alvo = c.t.tipo(j, c.a[0].second);
    // Tokens left over after the type mean that the first argument was not just a type.
    if (j != c.a[0].second) throw naoTraduzivel("o tipo de CONVERT");
    const std::string x = c.arg(1);
    if (c.a.size() < 3) return converter(x, alvo);
    // The style must be one literal of at most three digits, since the pattern is chosen during
    // translation. This also keeps the stoi below from failing or overflowing: 1.5 is short enough
    // but is refused for its point, and a variable or a signed number is refused too.
    if (c.a[2].second != c.a[2].first + 1 || c.token(c.a[2].first).tipo != TipoToken::Numero ||
        c.token(c.a[2].first).texto.size() > 3 || !inteiroSemSinal(c.token(c.a[2].first).texto)) {
        throw naoTraduzivel("o estilo de CONVERT");
    }
    const int estilo = std::stoi(c.token(c.a[2].first).texto);
    const std::string padrao = estiloData(estilo);
    // A text target with a date style formats a date: CONVERT(VARCHAR(10), d, 120) formats date
    // and time, then keeps the first 10 characters, which are the date.
    if (texto && !padrao.empty()) {
        std::string r = "TO_CHAR(CAST(" + x + " AS TIMESTAMP), '" + padrao + "')";
        // VARCHAR(n) keeps the first n characters, as SQL Server does.
        const size_t abre = alvo.find('(');
        // Takes what stands between the parentheses: in VARCHAR(10) the "(" is at 7 and the size
        // is 11, so 11 - 7 - 2 = 2 characters, "10", are copied. This relies on the type ending
        // with ")".
        if (abre != std::string::npos) {
            r = "LEFT(" + r + ", " + alvo.substr(abre + 1, alvo.size() - abre - 2) + ")";
        }
        return r;
    }
    // A search held to position 0 is a test of the prefix, so a type with a precision, such as
    // TIMESTAMP(3), matches too. Here the style says how to read the text: with 103, 31/12/2020 is
    // day first.
    if (alvo.rfind("TIMESTAMP", 0) == 0 && !padrao.empty()) {
        return "CAST(TO_TIMESTAMP(" + x + ", '" + padrao + "') AS " + alvo + ")";
    }
    // What remains is a style that shaped nothing. Styles 0 to 2 fall back to the plain
    // conversion; a date style on another kind of target, or a higher style without a pattern,
    // fails rather than being silently ignored.
    if (!padrao.empty() || estilo > 2)
        throw naoTraduzivel("o estilo " + std::to_string(estilo) + " de CONVERT");
    return converter(x, alvo);
}

// CAST arrives as one argument, since no comma separates the value from its type, and is split
// here at its AS.
std::string traduzirCast(const Chamada& c) {
    int nivel = 0;
    for (size_t k = c.a[0].first; k < c.a[0].second; ++k) {
        if (eSimbolo(c.token(k), "(")) ++nivel;
        if (eSimbolo(c.token(k), ")")) --nivel;
        // Only an AS outside parentheses counts. In CAST(CAST(a AS INT) AS MONEY) the inner AS is
        // at depth 1 and stays part of the value.
        if (nivel == 0 && e(c.token(k), "AS")) {
            const std::string x = c.t.trecho(c.a[0].first, k);
            size_t j = k + 1;
            const std::string alvo = c.t.tipo(j, c.a[0].second);
            // The type must reach exactly to the end of the argument.
            if (j != c.a[0].second) throw naoTraduzivel("o tipo de CAST");
            return converter(x, alvo);
        }
    }
    throw naoTraduzivel("CAST sem AS");
}

std::string traduzirDateName(const Chamada& c) {
    const std::string u = c.unidadeDe(0);
    // FM removes the blanks that to_char would pad the name with; without the TM prefix the names
    // are English whatever the server's locale.
    if (u == "MONTH") return "TO_CHAR(" + c.ts(1) + ", 'FMMonth')";
    if (u == "WEEKDAY") return "TO_CHAR(" + c.ts(1) + ", 'FMDay')";
    return "CAST(" + parteDaData(u, c.ts(1)) + " AS VARCHAR)";
}

std::string traduzirDateAdd(const Chamada& c) {
    const std::string u = c.unidadeDe(0);
    static const std::map<std::string, std::string> passo = {
        {"YEAR", "1 year"},     {"QUARTER", "3 months"}, {"MONTH", "1 month"}, {"DOY", "1 day"},
        {"DAY", "1 day"},       {"WEEKDAY", "1 day"},    {"WEEK", "7 days"},   {"HOUR", "1 hour"},
        {"MINUTE", "1 minute"}, {"SECOND", "1 second"}};
    // TRUNC makes the count whole, so 1.9 adds one step. DATEADD(QUARTER, 2, d) becomes two times
    // 3 months, and a negative count moves the date back.
    return "(" + c.ts(2) + " + TRUNC(" + c.arg(1) + ") * INTERVAL '" + passo.at(u) + "')";
}

// Counts the boundaries crossed from the first date to the second, not the time elapsed: from 31
// December to 1 January is one YEAR. The result is negative when the second date is earlier.
std::string traduzirDateDiff(const Chamada& c) {
    const std::string u = c.unidadeDe(0);
    const std::string x = c.ts(1), y = c.ts(2);
    auto dif = [&](const std::string& parte) {
        return "(" + extrair(parte, y) + " - " + extrair(parte, x) + ")";
    };
    if (u == "DAY" || u == "DOY" || u == "WEEKDAY") {
        // Subtracting two DATE values gives a whole number of days, with the time of day already
        // dropped.
        return "(CAST(" + y + " AS DATE) - CAST(" + x + " AS DATE))";
    }
    if (u == "YEAR") return inteiro(dif("YEAR"));
    // From the fourth quarter to the first of the next year: 1 * 4 + (1 - 4) = 1. Months work the
    // same way with 12.
    if (u == "QUARTER") return inteiro("(" + dif("YEAR") + " * 4 + " + dif("QUARTER") + ")");
    if (u == "MONTH") return inteiro("(" + dif("YEAR") + " * 12 + " + dif("MONTH") + ")");
    if (u == "WEEK") {
        // Moves a date back to the Sunday that begins its week. Two Sundays are a multiple of 7
        // days apart, so the division leaves no remainder: Saturday to the next day is one week.
        auto domingo = [&](const std::string& d) {
            return "(CAST(" + d + " AS DATE) - " + inteiro(extrair("DOW", d)) + ")";
        };
        return "((" + domingo(y) + " - " + domingo(x) + ") / 7)";
    }
    // Only these three units get this far, the others having returned above.
    static const std::map<std::string, std::pair<std::string, std::string>> tempo = {
        {"HOUR", {"hour", "3600"}}, {"MINUTE", {"minute", "60"}}, {"SECOND", {"second", "1"}}};
    const std::string& corte = tempo.at(u).first;
    const std::string& segundos = tempo.at(u).second;
    // Both times are cut to the unit before subtracting, so 10:59 to 11:01 is one HOUR: 3600
    // seconds over 3600.
    auto epoca = [&](const std::string& d) {
        return extrair("EPOCH", "DATE_TRUNC('" + corte + "', " + d + ")");
    };
    return inteiro("ROUND((" + epoca(y) + " - " + epoca(x) + ") / " + segundos + ")");
}

std::string traduzirCharIndex(const Chamada& c) {
    // Both sides are lowered so that the search disregards case. STRPOS takes the searched text
    // first, the reverse of CHARINDEX.
    const std::string s = "LOWER(CAST(" + c.arg(0) + " AS TEXT))";
    const std::string x = "LOWER(CAST(" + c.arg(1) + " AS TEXT))";
    if (c.a.size() == 2) return "STRPOS(" + x + ", " + s + ")";
    // A start of zero or less searches from the first character.
    const std::string inicio = "GREATEST(" + c.arg(2) + ", 1)";
    const std::string pos = "STRPOS(SUBSTRING(" + x + " FROM " + inicio + "), " + s + ")";
    // The position found counts from the start of the cut text, so the start is added back: for
    // 'a' in 'banana' from 3, 'nana' gives 2, and 2 + 3 - 1 = 4. A 0 must stay 0, hence the CASE.
    return "(CASE WHEN " + pos + " = 0 THEN 0 ELSE " + pos + " + " + inicio + " - 1 END)";
}

std::string traduzirPatIndex(const Chamada& c) {
    const Token& p = c.token(c.a[0].first);
    // The pattern is turned into a regular expression during translation, so it has to be a single
    // literal.
    if (c.a[0].second != c.a[0].first + 1 || p.tipo != TipoToken::Texto) {
        throw naoTraduzivel("PATINDEX com um padrão que não é um texto");
    }
    // A view into the token's own text: trimming it leaves the token as it was.
    std::string_view padrao = p.texto;
    const bool livreInicio = !padrao.empty() && padrao.front() == '%';
    if (livreInicio) padrao.remove_prefix(1);
    const bool livreFim = !padrao.empty() && padrao.back() == '%';
    if (livreFim) padrao.remove_suffix(1);
    const std::string x = "CAST(" + c.arg(1) + " AS TEXT)";
    const std::string re = padraoComoRegex(padrao, false, !livreFim);
    // Without a leading % the pattern can match only at the first character, so the answer is 1 or
    // 0.
    if (!livreInicio) return "(CASE WHEN " + x + " ~* " + literal("^" + re) + " THEN 1 ELSE 0 END)";
    // SUBSTRING returns the first group, which is the shortest text before the match; its length
    // plus 1 is the position. For '%an%' in 'banana' the group is 'b', giving 2. No match gives
    // Null, which COALESCE turns into 0.
    return "COALESCE(LENGTH(SUBSTRING(" + x + " FROM " + literal("^(.*?)(" + re + ")") +
           ")) + 1, 0)";
}

std::string traduzirStr(const Chamada& c) {
    // Left out, the width is 10 and the decimals 0: STR(3.7) gives nine blanks and a 4.
    const std::string tamanho = c.a.size() > 1 ? c.arg(1) : "10";
    const std::string casas = c.a.size() > 2 ? c.arg(2) : "0";
    return "LPAD(CAST(ROUND(CAST(" + c.arg(0) + " AS NUMERIC), " + casas + ") AS TEXT), " +
           tamanho + ")";
}

std::string traduzirRound(const Chamada& c) {
    // ROUND(x, 2) rounds, while ROUND(x, 2, 1) cuts the digits off. The choice is made during
    // translation. The cast to NUMERIC is needed because PostgreSQL has no ROUND or TRUNC with a
    // number of places for DOUBLE PRECISION.
    const bool cortar = c.a.size() == 3 && c.arg(2) != "0";
    return std::string(cortar ? "TRUNC" : "ROUND") + "(CAST(" + c.arg(0) + " AS NUMERIC), " +
           c.arg(1) + ")";
}

std::string traduzirCount(const Chamada& c) {
    std::string lista;
    for (size_t k = 0; k < c.a.size(); ++k) lista += (lista.empty() ? "" : ", ") + c.arg(k);
    const std::string r = "COUNT(" + lista + ")";
    return c.nome == "COUNT" ? "CAST(" + r + " AS INTEGER)" : r;  // SQL Server's COUNT is int
}

// SQL Server turns a number or a date given to a text function into text.
std::string traduzirFuncaoDeTexto(const Chamada& c) {
    // Only the first argument is cast; the positions and lengths of SUBSTRING must stay numbers.
    std::string lista = "CAST(" + (c.a.empty() ? std::string() : c.arg(0)) + " AS TEXT)";
    for (size_t k = 1; k < c.a.size(); ++k) lista += ", " + c.arg(k);
    return minusculas(c.nome) + "(" + lista + ")";
}

// The largest size_t, so as a maximum it sets no limit.
constexpr size_t kQuantos = static_cast<size_t>(-1);

// Each function that needs translating: its name, the counts of arguments it takes, and its
// PostgreSQL form. A name not listed is written as it stands.
struct Traducao {
    const char* nome;
    // Both bounds are inclusive, and `funcao` checks them before calling `traduzir`, which is what
    // lets a translation index its required arguments without checking.
    size_t minimo;
    size_t maximo;
    // A plain function pointer: the lambdas in the table convert to it only because they capture
    // nothing.
    std::string (*traduzir)(const Chamada&);
};

// clang-format off
const Traducao kTraducoes[] = {
    {"CONVERT", 2, 3, traduzirConvert},
    {"CAST", 1, 1, traduzirCast},
    {"DATEPART", 2, 2, [](const Chamada& c) { return parteDaData(c.unidadeDe(0), c.ts(1)); }},
    {"YEAR", 1, 1, [](const Chamada& c) { return parteDaData("YEAR", c.ts(0)); }},
    {"MONTH", 1, 1, [](const Chamada& c) { return parteDaData("MONTH", c.ts(0)); }},
    {"DAY", 1, 1, [](const Chamada& c) { return parteDaData("DAY", c.ts(0)); }},
    {"DATENAME", 2, 2, traduzirDateName},
    {"DATEADD", 3, 3, traduzirDateAdd},
    {"DATEDIFF", 3, 3, traduzirDateDiff},
    {"CHARINDEX", 2, 3, traduzirCharIndex},
    {"PATINDEX", 2, 2, traduzirPatIndex},
    {"LEN", 1, 1, [](const Chamada& c) { return "LENGTH(RTRIM(CAST(" + c.arg(0) + " AS TEXT)))"; }},
    {"DATALENGTH", 1, 1, [](const Chamada& c) { return "OCTET_LENGTH(" + c.arg(0) + ")"; }},
    {"GETDATE", 0, 0, [](const Chamada&) { return std::string("LOCALTIMESTAMP(3)"); }},
    {"ISNUMERIC", 1, 1, [](const Chamada& c) {
         // Accepts a sign, digits with an optional point, and an exponent: '-12.', '.5' and
         // '1.5e3' give 1, '1,5' gives 0. A Null makes the test Null, so the ELSE gives 0.
         return "(CASE WHEN CAST(" + c.arg(0) +
                " AS TEXT) ~ '^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' "
                "THEN 1 ELSE 0 END)";
     }},
    {"ISDATE", 1, 1, [](const Chamada& c) {
         // Calls a helper that sqlApoio creates, so those statements must have run on the same
         // connection first.
         return "pg_temp.motor_isdate(CAST(" + c.arg(0) + " AS TEXT))";
     }},
    {"STR", 1, 3, traduzirStr},
    {"ISNULL", 2, 2, [](const Chamada& c) { return "COALESCE(" + c.arg(0) + ", " + c.arg(1) + ")"; }},
    {"IIF", 3, 3, [](const Chamada& c) {
         return "(CASE WHEN " + c.arg(0) + " THEN " + c.arg(1) + " ELSE " + c.arg(2) + " END)";
     }},
    {"ROUND", 2, 3, traduzirRound},
    {"LEFT", 2, 2, [](const Chamada& c) { return "left(CAST(" + c.arg(0) + " AS TEXT), " + c.arg(1) + ")"; }},
    {"RIGHT", 2, 2, [](const Chamada& c) { return "right(CAST(" + c.arg(0) + " AS TEXT), " + c.arg(1) + ")"; }},
    {"COUNT", 0, kQuantos, traduzirCount},
    {"COUNT_BIG", 0, kQuantos, traduzirCount},
    {"REPLACE", 0, kQuantos, traduzirFuncaoDeTexto},
    {"LTRIM", 0, kQuantos, traduzirFuncaoDeTexto},
    {"RTRIM", 0, kQuantos, traduzirFuncaoDeTexto},
    {"UPPER", 0, kQuantos, traduzirFuncaoDeTexto},
    {"LOWER", 0, kQuantos, traduzirFuncaoDeTexto},
    {"SUBSTRING", 0, kQuantos, traduzirFuncaoDeTexto},
    {"REPLICATE", 2, 2, [](const Chamada& c) { return "REPEAT(" + c.arg(0) + ", " + c.arg(1) + ")"; }},
    {"SPACE", 1, 1, [](const Chamada& c) { return "REPEAT(' ', " + c.arg(0) + ")"; }},
    {"CHAR", 1, 1, [](const Chamada& c) { return "CHR(" + c.arg(0) + ")"; }},
    {"CEILING", 1, 1, [](const Chamada& c) { return "CEIL(" + c.arg(0) + ")"; }},
    {"NEWID", 0, 0, [](const Chamada&) { return std::string("gen_random_uuid()"); }},
};
// clang-format on

}  // namespace

// Kept apart from kTraducoes because it also holds names that are written as they stand, such as
// ABS and SUM. The look-up is exact, so `n` must be in upper case.
bool Tradutor::funcaoConhecida(const std::string& n) {
    static const std::set<std::string> nomes = {
        "CONVERT",   "CAST",       "DATEPART", "DATENAME",  "DATEADD",   "DATEDIFF", "CHARINDEX",
        "PATINDEX",  "LEN",        "GETDATE",  "ISNUMERIC", "ISDATE",    "ASCII",    "STR",
        "SUBSTRING", "LEFT",       "RIGHT",    "LTRIM",     "RTRIM",     "UPPER",    "LOWER",
        "REPLACE",   "ISNULL",     "COALESCE", "NULLIF",    "ABS",       "ROUND",    "FLOOR",
        "CEILING",   "POWER",      "SQRT",     "COUNT",     "SUM",       "AVG",      "MIN",
        "MAX",       "YEAR",       "MONTH",    "DAY",       "REPLICATE", "SPACE",    "CHAR",
        "IIF",       "DATALENGTH", "NEWID",    "COUNT_BIG", "EXISTS"};
    return nomes.count(n) > 0;
}

bool Tradutor::funcaoDeTexto(const std::string& n, const std::vector<Token>& t, size_t abre) {
    static const std::set<std::string> texto = {
        "LTRIM",   "RTRIM",    "TRIM", "UPPER",     "LOWER", "SUBSTRING", "LEFT",  "RIGHT",
        "REPLACE", "DATENAME", "STR",  "REPLICATE", "SPACE", "CHAR",      "CONCAT"};
    if (texto.count(n)) return true;
    if (n == "CONVERT") {
        static const std::set<std::string> tipos = {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR"};
        // For CONVERT the answer depends on the type, which is the token right after the "(" at
        // `abre`. CAST, whose type comes last, is not recognised here.
        return abre + 1 < t.size() && tipos.count(maiusculas(t[abre + 1].texto));
    }
    return false;
}

std::string Tradutor::funcao(const std::string& n, const std::vector<Intervalo>& a) {
    for (const Traducao& f : kTraducoes) {
        if (n != f.nome) continue;
        // A listed name with the wrong number of arguments fails here instead of reaching the
        // server untranslated.
        if (a.size() < f.minimo || a.size() > f.maximo) {
            throw naoTraduzivel(n + " com " + std::to_string(a.size()) + " argumentos");
        }
        return f.traduzir(Chamada{*this, n, a});
    }
    return "";
}

}  // namespace motor::odbc
