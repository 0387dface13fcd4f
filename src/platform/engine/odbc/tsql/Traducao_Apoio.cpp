// Apoio: the helpers a translated statement may call, created in the session's pg_temp (they
// last as long as the connection and are seen by it alone).
#include <utility>

#include "platform/engine/odbc/tsql/Traducao.h"

namespace motor::odbc {

namespace {

std::vector<std::string> criar() {
    std::vector<std::string> r = {
        // ISDATE: 1 when the text reads as a date and time (month first, as SQL Server's
        // English settings read it), 0 otherwise, Null included.
        "CREATE FUNCTION pg_temp.motor_isdate(t TEXT) RETURNS INTEGER LANGUAGE plpgsql STABLE AS "
        "$$BEGIN IF t IS NULL THEN RETURN 0; END IF; PERFORM CAST(t AS TIMESTAMP); RETURN 1; "
        "EXCEPTION WHEN OTHERS THEN RETURN 0; END$$",
        // = and <> on texts without regard to case, accents kept (SQL Server's CI_AS).
        "CREATE COLLATION pg_temp.motor_ci (provider = icu, locale = 'und-u-ks-level2', "
        "deterministic = false)",
        "CREATE FUNCTION pg_temp.motor_mais(TEXT, TEXT) RETURNS TEXT LANGUAGE sql IMMUTABLE "
        "STRICT AS 'SELECT $1 || $2'",
        "CREATE OPERATOR pg_temp.+ (LEFTARG = TEXT, RIGHTARG = TEXT, FUNCTION = "
        "pg_temp.motor_mais)",
    };
    // + and - of numbers keep the operands' type; a date plus or minus a number moves it by
    // that many days.
    for (const auto& [op, nome] : {std::pair{"+", "mais"}, std::pair{"-", "menos"}}) {
        for (const char* tipo : {"SMALLINT", "INTEGER", "BIGINT", "NUMERIC", "DOUBLE PRECISION"}) {
            std::string f = std::string("pg_temp.motor_") + nome;
            r.push_back("CREATE FUNCTION " + f + "(" + tipo + ", " + tipo + ") RETURNS " + tipo +
                        " LANGUAGE sql IMMUTABLE STRICT AS 'SELECT $1 " + op + " $2'");
            r.push_back(std::string("CREATE OPERATOR pg_temp.") + op + " (LEFTARG = " + tipo +
                        ", RIGHTARG = " + tipo + ", FUNCTION = " + f + ")");
        }
        for (const char* tipo : {"INTEGER", "NUMERIC", "DOUBLE PRECISION"}) {
            std::string f = std::string("pg_temp.motor_data_") + nome;
            r.push_back("CREATE FUNCTION " + f + "(TIMESTAMP, " + tipo +
                        ") RETURNS TIMESTAMP LANGUAGE sql IMMUTABLE STRICT AS 'SELECT $1 " + op +
                        " $2 * INTERVAL ''1 day'''");
            r.push_back(std::string("CREATE OPERATOR pg_temp.") + op +
                        " (LEFTARG = TIMESTAMP, RIGHTARG = " + tipo + ", FUNCTION = " + f + ")");
        }
    }
    return r;
}

}  // namespace

const std::vector<std::string>& sqlApoio() {
    static const std::vector<std::string> r = criar();
    return r;
}

}  // namespace motor::odbc
