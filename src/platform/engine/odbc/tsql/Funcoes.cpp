// Transact-SQL functions as PostgreSQL expressions: CONVERT and CAST, DATEPART, DATENAME,
// DATEADD, DATEDIFF, CHARINDEX, PATINDEX, LEN, GETDATE, ISNUMERIC, STR, ISNULL, COUNT ...
#include <map>

#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc::tsql {

namespace {

// The date part a unit name stands for.
std::string unidade(const Token& t) {
    // Keys are upper case, hence the maiusculas() in the lookup. Each value must also have an
    // entry in DATEADD's `passo` and either a branch or a `tempo` entry in DATEDIFF, because both
    // use at(), which throws std::out_of_range on a missing key.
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
    // The token type counts as well as the text: a quoted 'DAY' is refused although its letters
    // are in the table.
    if (t.tipo != TipoToken::Palavra || it == nomes.end()) {
        throw naoTraduzivel("a parte de data " + t.texto);
    }
    return it->second;
}

// PostgreSQL rounds when it casts to INTEGER, so callers whose value may carry a fraction wrap it
// in FLOOR first.
std::string inteiro(const std::string& x) {
    return "CAST(" + x + " AS INTEGER)";
}

std::string extrair(const std::string& parte, const std::string& ts) {
    return "EXTRACT(" + parte + " FROM " + ts + ")";
}

std::string parteDaData(const std::string& u, const std::string& ts) {
    // PostgreSQL's DOW runs from 0 (Sunday) to 6 (Saturday); adding 1 gives 1 to 7. DOW is used
    // because WEEKDAY is not a field EXTRACT knows.
    if (u == "WEEKDAY") return "(" + inteiro(extrair("DOW", ts)) + " + 1)";
    // The weekday of 1 January shifts the day count so that weeks turn over on Sundays. If 1
    // January is a Monday (DOW 1), Saturday the 6th gives (6 - 1 + 1) / 7, floored to 0, so week
    // 1; Sunday the 7th gives 7 / 7 = 1, so week 2.
    if (u == "WEEK") {
        // Week 1 holds 1 January; weeks begin on Sunday (SQL Server's English setting).
        return "(" +
               inteiro("FLOOR((" + extrair("DOY", ts) + " - 1 + " +
                       extrair("DOW", "DATE_TRUNC('year', " + ts + ")") + ") / 7)") +
               " + 1)";
    }
    // EXTRACT(SECOND) includes the fraction; without FLOOR, 59.7 would be rounded to 60 by the
    // cast.
    if (u == "SECOND") return inteiro("FLOOR(" + extrair("SECOND", ts) + ")");
    return inteiro(extrair(u, ts));
}

// Text styles of CONVERT for dates, as to_char patterns.
std::string estiloData(int estilo) {
    // An empty result means that the style has no pattern here, and CONVERT then decides whether
    // to refuse it. A new case takes effect in both directions: TO_CHAR for text targets and
    // TO_TIMESTAMP for timestamp targets.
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
    // TRUNC cuts towards zero, so 2.7 becomes 2 and -2.7 becomes -2. The inner cast to NUMERIC
    // lets TRUNC work on a text expression too.
    if (alvoInteiro(tipoPg)) return "CAST(TRUNC(CAST(" + x + " AS NUMERIC)) AS " + tipoPg + ")";
    return "CAST(" + x + " AS " + tipoPg + ")";
}

}  // namespace

// Expects `n` in upper case, since the lookup is exact. The list also holds names that funcao()
// has no branch for, such as COALESCE, ABS and SUM.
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

// Tells whether a call yields text. For most names the name settles it; CONVERT depends on its
// target type, the token right after the opening parenthesis at index `abre`.
bool Tradutor::funcaoDeTexto(const std::string& n, const std::vector<Token>& t, size_t abre) {
    static const std::set<std::string> texto = {
        "LTRIM",   "RTRIM",    "TRIM", "UPPER",     "LOWER", "SUBSTRING", "LEFT",  "RIGHT",
        "REPLACE", "DATENAME", "STR",  "REPLICATE", "SPACE", "CHAR",      "CONCAT"};
    if (texto.count(n)) return true;
    if (n == "CONVERT") {
        static const std::set<std::string> tipos = {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR"};
        return abre + 1 < t.size() && tipos.count(maiusculas(t[abre + 1].texto));
    }
    return false;
}

// Builds the PostgreSQL text for a call to `n`, given in upper case. Each element of `a` is a
// half-open range of token indexes, one per argument. A call that a branch cannot express throws
// naoTraduzivel; an empty result means that no branch matched.
std::string Tradutor::funcao(const std::string& n, const std::vector<Intervalo>& a) {
    // Both limits are inclusive. It must run before a branch indexes `a`, as nothing else checks
    // that the argument exists.
    auto exigir = [&](size_t minimo, size_t maximo) {
        if (a.size() < minimo || a.size() > maximo) {
            throw naoTraduzivel(n + " com " + std::to_string(a.size()) + " argumentos");
        }
    };
    // The cast lets date functions accept a date written as a string. The result is SQL text, so
    // using it twice repeats the whole argument in the output.
    auto ts = [&](const Intervalo& i) { return "CAST(" + trecho(i) + " AS TIMESTAMP)"; };
    if (n == "CONVERT") {
        exigir(2, 3);
        size_t j = a[0].first;
        // Has to be asked while `j` is still on the first token of the type, because tipo() moves
        // `j` past what it reads.
        bool texto = tipoTexto(j);
        std::string alvo = tipo(j, a[0].second);
        // Tokens left over after the type mean it was not fully understood, so the call is
        // refused.
        if (j != a[0].second) throw naoTraduzivel("o tipo de CONVERT");
        std::string x = trecho(a[1]);
        if (a.size() == 3) {
            // The pattern is chosen during translation, so the style must be a single unsigned
            // number token, not a column or an expression. The limit of three characters also
            // keeps std::stoi within range.
            if (a[2].second != a[2].first + 1 || (*this)[a[2].first].tipo != TipoToken::Numero ||
                (*this)[a[2].first].texto.size() > 3 ||
                !inteiroSemSinal((*this)[a[2].first].texto)) {
                throw naoTraduzivel("o estilo de CONVERT");
            }
            int estilo = std::stoi((*this)[a[2].first].texto);
            std::string padrao = estiloData(estilo);
            if (texto && !padrao.empty()) {
                std::string r = "TO_CHAR(CAST(" + x + " AS TIMESTAMP), '" + padrao + "')";
                // VARCHAR(n) keeps the first n characters, as SQL Server does.
                size_t abre = alvo.find('(');
                // The length is cut out of the type text: for VARCHAR(10), `abre` is 7 and the
                // substring of 11 - 7 - 2 = 2 characters is "10". With style 120 that keeps only
                // the date, YYYY-MM-DD.
                if (abre != std::string::npos) {
                    r = "LEFT(" + r + ", " + alvo.substr(abre + 1, alvo.size() - abre - 2) + ")";
                }
                return r;
            }
            // A prefix test, so a type with a precision such as TIMESTAMP(3) matches too. The
            // outer cast is needed because TO_TIMESTAMP returns a value with time zone.
            if (alvo.rfind("TIMESTAMP", 0) == 0 && !padrao.empty()) {
                return "CAST(TO_TIMESTAMP(" + x + ", '" + padrao + "') AS " + alvo + ")";
            }
            // Styles 0 to 2 go on to the plain cast. A style with a pattern but a target that is
            // neither text nor timestamp is refused rather than silently ignored.
            if (!padrao.empty() || estilo > 2)
                throw naoTraduzivel("o estilo " + std::to_string(estilo) + " de CONVERT");
        }
        return converter(x, alvo);
    }
    if (n == "CAST") {
        exigir(1, 1);
        // CAST arrives as one argument, since AS is not a comma. Tracking the depth skips the AS
        // of an inner call: in CAST(CAST(x AS INT) AS VARCHAR) only the second AS is at level 0.
        int nivel = 0;
        for (size_t k = a[0].first; k < a[0].second; ++k) {
            if (eSimbolo((*this)[k], "(")) ++nivel;
            if (eSimbolo((*this)[k], ")")) --nivel;
            if (nivel == 0 && e((*this)[k], "AS")) {
                std::string x = trecho(a[0].first, k);
                size_t j = k + 1;
                std::string alvo = tipo(j, a[0].second);
                if (j != a[0].second) throw naoTraduzivel("o tipo de CAST");
                return converter(x, alvo);
            }
        }
        throw naoTraduzivel("CAST sem AS");
    }
    if (n == "DATEPART") {
        exigir(2, 2);
        // The date part is a keyword, so its token is read directly instead of being translated by
        // trecho() as an expression.
        return parteDaData(unidade((*this)[a[0].first]), ts(a[1]));
    }
    if (n == "YEAR" || n == "MONTH" || n == "DAY") {
        exigir(1, 1);
        return parteDaData(n, ts(a[0]));
    }
    if (n == "DATENAME") {
        exigir(2, 2);
        std::string u = unidade((*this)[a[0].first]);
        // FM removes the blanks with which TO_CHAR would otherwise pad the name: "May", not "May"
        // followed by six spaces.
        if (u == "MONTH") return "TO_CHAR(" + ts(a[1]) + ", 'FMMonth')";
        if (u == "WEEKDAY") return "TO_CHAR(" + ts(a[1]) + ", 'FMDay')";
        return "CAST(" + parteDaData(u, ts(a[1])) + " AS VARCHAR)";
    }
    if (n == "DATEADD") {
        exigir(3, 3);
        std::string u = unidade((*this)[a[0].first]);
        static const std::map<std::string, std::string> passo = {
            {"YEAR", "1 year"},    {"QUARTER", "3 months"}, {"MONTH", "1 month"},
            {"DOY", "1 day"},      {"DAY", "1 day"},        {"WEEKDAY", "1 day"},
            {"WEEK", "7 days"},    {"HOUR", "1 hour"},      {"MINUTE", "1 minute"},
            {"SECOND", "1 second"}};
        // TRUNC drops the fraction of the count, so adding 1.9 days adds one day. A negative count
        // moves the date back.
        return "(" + ts(a[2]) + " + TRUNC(" + trecho(a[1]) + ") * INTERVAL '" + passo.at(u) + "')";
    }
    if (n == "DATEDIFF") {
        exigir(3, 3);
        std::string u = unidade((*this)[a[0].first]);
        std::string x = ts(a[1]), y = ts(a[2]);
        auto dif = [&](const std::string& parte) {
            return "(" + extrair(parte, y) + " - " + extrair(parte, x) + ")";
        };
        // Subtracting two DATEs gives whole days in PostgreSQL. Dropping the time first counts
        // midnights crossed: 23:59 to 00:01 the next day is 1.
        if (u == "DAY" || u == "DOY" || u == "WEEKDAY") {
            return "(CAST(" + y + " AS DATE) - CAST(" + x + " AS DATE))";
        }
        if (u == "YEAR") return inteiro(dif("YEAR"));
        // Years are turned into quarters before the quarter numbers are compared: from Q4 to Q1 of
        // the next year is 1 * 4 + (1 - 4) = 1. Months work alike: November to February is 1 * 12
        // + (2 - 11) = 3.
        if (u == "QUARTER") return inteiro("(" + dif("YEAR") + " * 4 + " + dif("QUARTER") + ")");
        if (u == "MONTH") return inteiro("(" + dif("YEAR") + " * 12 + " + dif("MONTH") + ")");
        if (u == "WEEK") {
            // Moves a date back to the Sunday that begins its week. Two Sundays lie a multiple of
            // 7 days apart, so the division by 7 is exact, and Saturday to the next day counts as
            // 1.
            auto domingo = [&](const std::string& d) {
                return "(CAST(" + d + " AS DATE) - " + inteiro(extrair("DOW", d)) + ")";
            };
            return "((" + domingo(y) + " - " + domingo(x) + ") / 7)";
        }
        static const std::map<std::string, std::pair<std::string, std::string>> tempo = {
            {"HOUR", {"hour", "3600"}}, {"MINUTE", {"minute", "60"}}, {"SECOND", {"second", "1"}}};
        const std::string& corte = tempo.at(u).first;
        const std::string& segundos = tempo.at(u).second;
        // Truncating both ends before subtracting counts boundaries crossed, not elapsed time:
        // 10:59 to 11:01 is 1 hour (11:00 - 10:00 = 3600 s) and 2 minutes.
        auto epoca = [&](const std::string& d) {
            return extrair("EPOCH", "DATE_TRUNC('" + corte + "', " + d + ")");
        };
        return inteiro("ROUND((" + epoca(y) + " - " + epoca(x) + ") / " + segundos + ")");
    }
    if (n == "CHARINDEX") {
        exigir(2, 3);
        std::string s = "LOWER(CAST(" + trecho(a[0]) + " AS TEXT))";
        std::string x = "LOWER(CAST(" + trecho(a[1]) + " AS TEXT))";
        // STRPOS takes the searched text first and the sought text second, the reverse of
        // CHARINDEX.
        if (a.size() == 2) return "STRPOS(" + x + ", " + s + ")";
        std::string inicio = "GREATEST(" + trecho(a[2]) + ", 1)";
        std::string pos = "STRPOS(SUBSTRING(" + x + " FROM " + inicio + "), " + s + ")";
        // The position found in the cut text is moved back to the full text, while 0 must stay 0.
        // For 'a' in 'banana' from 3, 'nana' gives 2, and 2 + 3 - 1 = 4.
        return "(CASE WHEN " + pos + " = 0 THEN 0 ELSE " + pos + " + " + inicio + " - 1 END)";
    }
    if (n == "PATINDEX") {
        exigir(2, 2);
        const Token& p = (*this)[a[0].first];
        // The pattern is turned into a regular expression during translation, so it has to be a
        // single string literal.
        if (a[0].second != a[0].first + 1 || p.tipo != TipoToken::Texto) {
            throw naoTraduzivel("PATINDEX com um padrão que não é um texto");
        }
        std::string_view padrao = p.texto;
        bool livreInicio = !padrao.empty() && padrao.front() == '%';
        if (livreInicio) padrao.remove_prefix(1);
        // Emptiness is tested again because removing the leading % may have left nothing, and
        // back() needs at least one character.
        bool livreFim = !padrao.empty() && padrao.back() == '%';
        if (livreFim) padrao.remove_suffix(1);
        std::string x = "CAST(" + trecho(a[1]) + " AS TEXT)";
        std::string re = padraoComoRegex(padrao, false, !livreFim);
        // Without a leading % the match can only begin at the first character, so the answer is 1
        // or 0.
        if (!livreInicio)
            return "(CASE WHEN " + x + " ~* " + literal("^" + re) + " THEN 1 ELSE 0 END)";
        // SUBSTRING with a regular expression returns its first group, here the shortest text
        // before the match. For '%an%' in 'banana' that is 'b', so 1 + 1 = 2. No match gives NULL,
        // which COALESCE turns into 0.
        return "COALESCE(LENGTH(SUBSTRING(" + x + " FROM " + literal("^(.*?)(" + re + ")") +
               ")) + 1, 0)";
    }
    if (n == "LEN") {
        exigir(1, 1);
        // LEN leaves trailing spaces out of the count, so RTRIM comes before LENGTH: 'ab  ' gives
        // 2.
        return "LENGTH(RTRIM(CAST(" + trecho(a[0]) + " AS TEXT)))";
    }
    if (n == "DATALENGTH") {
        exigir(1, 1);
        return "OCTET_LENGTH(" + trecho(a[0]) + ")";
    }
    if (n == "GETDATE") {
        exigir(0, 0);
        return "LOCALTIMESTAMP(3)";
    }
    if (n == "ISNUMERIC") {
        exigir(1, 1);
        // At least one digit is required, so ' -1.5e3 ' and '.5' pass while '' and '.' do not. A
        // NULL makes the condition unknown and falls to ELSE 0.
        return "(CASE WHEN CAST(" + trecho(a[0]) +
               " AS TEXT) ~ '^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' THEN 1 "
               "ELSE 0 END)";
    }
    if (n == "ISDATE") {
        throw naoTraduzivel("ISDATE (o PostgreSQL não tem um teste de data que não falhe)");
    }
    if (n == "STR") {
        exigir(1, 3);
        // A missing length is 10 and missing decimals are 0: STR(3.7) becomes '4' padded on the
        // left to ten characters.
        std::string tamanho = a.size() > 1 ? trecho(a[1]) : "10";
        std::string casas = a.size() > 2 ? trecho(a[2]) : "0";
        return "LPAD(CAST(ROUND(CAST(" + trecho(a[0]) + " AS NUMERIC), " + casas + ") AS TEXT), " +
               tamanho + ")";
    }
    if (n == "ISNULL") {
        exigir(2, 2);
        return "COALESCE(" + trecho(a[0]) + ", " + trecho(a[1]) + ")";
    }
    if (n == "IIF") {
        exigir(3, 3);
        return "(CASE WHEN " + trecho(a[0]) + " THEN " + trecho(a[1]) + " ELSE " + trecho(a[2]) +
               " END)";
    }
    if (n == "ROUND") {
        exigir(2, 3);
        // The choice is made from the translated text of the third argument: ROUND(2.78, 1, 1)
        // becomes TRUNC and gives 2.7. The cast to NUMERIC is needed because PostgreSQL has the
        // two-argument ROUND and TRUNC only for that type.
        bool cortar = a.size() == 3 && trecho(a[2]) != "0";
        return std::string(cortar ? "TRUNC" : "ROUND") + "(CAST(" + trecho(a[0]) +
               " AS NUMERIC), " + trecho(a[1]) + ")";
    }
    if (n == "LEFT" || n == "RIGHT") {
        exigir(2, 2);
        return minusculas(n) + "(CAST(" + trecho(a[0]) + " AS TEXT), " + trecho(a[1]) + ")";
    }
    if (n == "COUNT" || n == "COUNT_BIG") {
        std::string lista;
        for (const Intervalo& i : a) lista += (lista.empty() ? "" : ", ") + trecho(i);
        std::string r = "COUNT(" + lista + ")";
        // PostgreSQL's COUNT returns BIGINT, which suits COUNT_BIG as it is.
        return n == "COUNT" ? "CAST(" + r + " AS INTEGER)" : r;  // SQL Server's COUNT is int
    }
    if (n == "REPLACE" || n == "LTRIM" || n == "RTRIM" || n == "UPPER" || n == "LOWER" ||
        n == "SUBSTRING") {
        // SQL Server turns a number or a date given to a text function into text.
        std::string lista = "CAST(" + (a.empty() ? std::string() : trecho(a[0])) + " AS TEXT)";
        // Only the first argument is cast to text; the rest must keep their type, such as the
        // numeric start and length of SUBSTRING.
        for (size_t k = 1; k < a.size(); ++k) lista += ", " + trecho(a[k]);
        return minusculas(n) + "(" + lista + ")";
    }
    if (n == "REPLICATE") {
        exigir(2, 2);
        return "REPEAT(" + trecho(a[0]) + ", " + trecho(a[1]) + ")";
    }
    if (n == "SPACE") {
        exigir(1, 1);
        return "REPEAT(' ', " + trecho(a[0]) + ")";
    }
    if (n == "CHAR") {
        exigir(1, 1);
        return "CHR(" + trecho(a[0]) + ")";
    }
    if (n == "CEILING") {
        exigir(1, 1);
        return "CEIL(" + trecho(a[0]) + ")";
    }
    if (n == "NEWID") {
        exigir(0, 0);
        return "gen_random_uuid()";
    }
    // Known names without a branch, such as COALESCE or SUM, end here. The branches above return
    // non-empty text or throw, so the empty string cannot be confused with a translation.
    return "";
}

}  // namespace motor::odbc::tsql
