// Transact-SQL data types as PostgreSQL's (NVARCHAR, MONEY, DATETIME, BIT, TINYINT, FLOAT ...).
#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc {

namespace {

bool umDe(const std::string& m, std::initializer_list<std::string_view> nomes) {
    for (std::string_view n : nomes) {
        if (m == n) return true;
    }
    return false;
}

}  // namespace

// Unlike tipo, this doesn't check i against an end, so the caller must pass the index of an
// existing token.
bool Tradutor::tipoTexto(size_t i) const {
    if (t_[i].tipo != TipoToken::Palavra && t_[i].tipo != TipoToken::NomeEntre) return false;
    return umDe(maiusculas(t_[i].texto), {"VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "NTEXT"});
}

// Reads one type starting at i and leaves i just past it, parentheses included: NVARCHAR(50) moves
// i four tokens and gives VARCHAR(50). The name may be a plain word or a delimited one. When it
// throws after reading the name, i has already moved.
std::string Tradutor::tipo(size_t& i, size_t fim) {
    if (i >= fim || (t_[i].tipo != TipoToken::Palavra && t_[i].tipo != TipoToken::NomeEntre)) {
        throw naoTraduzivel("um tipo de dado era esperado");
    }
    std::string m = maiusculas(t_[i].texto);
    ++i;
    // The size in parentheses: numbers, or MAX.
    std::vector<std::string> tamanho;
    if (i < fim && eSimbolo(t_[i], "(")) {
        size_t f = fechamento(i, fim);
        for (const Intervalo& a : separarVirgulas(i + 1, f)) {
            // Each size must be a single token, so an expression such as 10+2 is refused.
            if (a.second != a.first + 1) throw naoTraduzivel("o tamanho do tipo " + m);
            std::string parte = maiusculas(t_[a.first].texto);
            if (parte != "MAX" && !inteiroSemSinal(parte))
                throw naoTraduzivel("o tamanho do tipo " + m);
            tamanho.push_back(std::move(parte));
        }
        i = f + 1;
    }
    bool maximo = !tamanho.empty() && tamanho[0] == "MAX";
    // Puts the sizes read back on another base name: 10 and 2 on NUMERIC give NUMERIC(10,2). With
    // no sizes the base stands alone.
    auto comTamanho = [&](const std::string& base) {
        if (tamanho.empty()) return base;
        std::string r = base + "(" + tamanho[0];
        for (size_t k = 1; k < tamanho.size(); ++k) r += "," + tamanho[k];
        return r + ")";
    };
    // PostgreSQL has no VARCHAR(MAX); TEXT is its unbounded string.
    if (umDe(m, {"VARCHAR", "NVARCHAR"})) return maximo ? "TEXT" : comTamanho("VARCHAR");
    if (umDe(m, {"CHAR", "NCHAR"})) return comTamanho("CHAR");
    if (umDe(m, {"TEXT", "NTEXT"})) return "TEXT";
    if (m == "MONEY") return "NUMERIC(19,4)";
    if (m == "SMALLMONEY") return "NUMERIC(10,4)";
    if (m == "DATETIME") return "TIMESTAMP(3)";
    if (m == "SMALLDATETIME") return "TIMESTAMP(0)";
    if (m == "DATETIME2") return comTamanho("TIMESTAMP");
    if (m == "DATE") return "DATE";
    if (m == "TIME") return comTamanho("TIME");
    // PostgreSQL has no one-byte integer, and SMALLINT holds TINYINT's 0 to 255. BIT stays a
    // number too, so comparing it with 0 or 1 still works, which BOOLEAN would not allow.
    if (umDe(m, {"BIT", "TINYINT", "SMALLINT"})) return "SMALLINT";
    if (umDe(m, {"INT", "INTEGER"})) return "INTEGER";
    if (m == "BIGINT") return "BIGINT";
    if (m == "REAL") return "REAL";
    if (m == "FLOAT") {
        // FLOAT(24) gives REAL; FLOAT(53) and a bare FLOAT give DOUBLE PRECISION. The length test
        // comes before stoi so that a long run of digits can't overflow it.
        bool simples = !tamanho.empty() && tamanho[0].size() <= 2 && tamanho[0] != "MAX" &&
                       std::stoi(tamanho[0]) <= 24;
        return simples ? "REAL" : "DOUBLE PRECISION";
    }
    // A bare NUMERIC in PostgreSQL keeps any scale, whereas T-SQL rounds to 18 digits and no
    // decimals, so that default is spelled out.
    if (umDe(m, {"DECIMAL", "NUMERIC"}))
        return tamanho.empty() ? "NUMERIC(18,0)" : comTamanho("NUMERIC");
    if (m == "UNIQUEIDENTIFIER") return "UUID";
    // BYTEA takes no length, so any size read is dropped.
    if (umDe(m, {"VARBINARY", "BINARY", "IMAGE"})) return "BYTEA";
    throw naoTraduzivel("o tipo " + m);
}

}  // namespace motor::odbc
