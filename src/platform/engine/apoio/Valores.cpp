// Valores: field values between base::Valor and SQLite.
#include "platform/engine/apoio/Valores.h"

#include <cmath>
#include <limits>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

namespace {
// Picks the narrowest whole-number form: values within int32 stay integers, and the rest become
// double, so 3000000000 comes back as 3000000000.0.
base::Valor numeroLongo(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return base::Valor(static_cast<int32_t>(v));
    // A double holds every integer only up to 2^53; past that, neighbours merge, and
    // 9007199254740993 reads as 9007199254740992.
    return base::Valor(static_cast<double>(v));
}

// A stored value as SQLite hands it out: a result column, or an argument of a function.
struct DeColuna {
    sqlite3_stmt* s;
    int coluna;
    int armazenamento() const { return sqlite3_column_type(s, coluna); }
    int64_t inteiro() const { return sqlite3_column_int64(s, coluna); }
    double real() const { return sqlite3_column_double(s, coluna); }
    std::string texto() const {
        // The text is fetched before its byte count because fetching may convert the value, and
        // the count must describe the converted UTF-8. Building from pointer and length keeps
        // embedded zero bytes.
        const unsigned char* t = sqlite3_column_text(s, coluna);
        return t == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(t),
                                          static_cast<size_t>(sqlite3_column_bytes(s, coluna)));
    }
};

// Offers the same four readers as DeColuna, so lerValorDe compiles for either source without a
// common base class.
struct DeArgumento {
    sqlite3_value* v;
    int armazenamento() const { return sqlite3_value_type(v); }
    int64_t inteiro() const { return sqlite3_value_int64(v); }
    double real() const { return sqlite3_value_double(v); }
    std::string texto() const {
        const unsigned char* t = sqlite3_value_text(v);
        return t == nullptr ? std::string()
                            : std::string(reinterpret_cast<const char*>(t),
                                          static_cast<size_t>(sqlite3_value_bytes(v)));
    }
};

// The declared type decides first; when the stored class does not suit it, the case breaks out and
// the storage class decides below. Text "abc" in a Longo field therefore comes back as text
// instead of failing.
template <class Fonte>
base::Valor lerValorDe(const Fonte& f, int16_t tipo) {
    // Taken once, before any other reader: SQLite leaves the reported type undefined after a
    // conversion.
    int armazenamento = f.armazenamento();
    if (armazenamento == SQLITE_NULL) return base::Valor::nulo();
    bool numero = armazenamento == SQLITE_INTEGER || armazenamento == SQLITE_FLOAT;
    switch (static_cast<TipoCampo>(tipo)) {
        case TipoCampo::Booleano:
            // Read as a real so that a fraction counts: 0.5 is true, where an integer read would
            // cut it to 0.
            if (numero) return base::Valor(f.real() != 0);
            break;
        case TipoCampo::Byte:
        case TipoCampo::Inteiro:
            if (numero) {
                // A stored real loses its fraction here (2.7 gives 2). Byte shares the int16
                // range, so 300 is returned as it is, and 40000 widens to int32 through
                // numeroLongo.
                int64_t v = f.inteiro();
                if (v >= INT16_MIN && v <= INT16_MAX) return base::Valor(static_cast<int16_t>(v));
                return numeroLongo(v);
            }
            break;
        case TipoCampo::Longo:
        case TipoCampo::InteiroGrande:
            // Integers avoid the trip through double; a stored real keeps its fraction, so 2.5 in
            // a Longo field reads as 2.5.
            if (armazenamento == SQLITE_INTEGER) return numeroLongo(f.inteiro());
            if (numero) return base::Valor(f.real());
            break;
        case TipoCampo::Moeda:
            // Moeda counts ten-thousandths: 12.34 becomes 123400. Rounding matters because the
            // product of a binary fraction can land just below the whole number.
            if (numero) return base::Valor(base::Moeda{std::llround(f.real() * 10000.0)});
            break;
        case TipoCampo::Simples:
        case TipoCampo::Duplo:
        case TipoCampo::Decimal:
            if (numero) return base::Valor(f.real());
            break;
        case TipoCampo::Data:
        case TipoCampo::Hora:
            if (numero) return base::Valor(base::DataSerial{f.real()});
            break;
        default:
            break;
    }
    // Also reached by types without a case: 42 stored in a Texto field comes back as the number
    // 42. Blobs end at the text reader.
    if (armazenamento == SQLITE_INTEGER) return numeroLongo(f.inteiro());
    if (armazenamento == SQLITE_FLOAT) return base::Valor(f.real());
    return base::Valor(f.texto());
}
}  // namespace

base::Valor lerValor(sqlite3_stmt* s, int coluna, int16_t tipo) {
    return lerValorDe(DeColuna{s, coluna}, tipo);
}

base::Valor lerValor(sqlite3_value* v, int16_t tipo) {
    return lerValorDe(DeArgumento{v}, tipo);
}

// Judges the current row's value, so the answer can differ between rows. The int32 limit matches
// numeroLongo: 5 shows as Longo, 3000000000 as Duplo.
int16_t tipoPorArmazenamento(sqlite3_stmt* s, int coluna) {
    switch (sqlite3_column_type(s, coluna)) {
        case SQLITE_INTEGER: {
            int64_t v = sqlite3_column_int64(s, coluna);
            return static_cast<int16_t>(v >= INT32_MIN && v <= INT32_MAX ? TipoCampo::Longo
                                                                         : TipoCampo::Duplo);
        }
        case SQLITE_FLOAT:
            return static_cast<int16_t>(TipoCampo::Duplo);
        case SQLITE_BLOB:
            return static_cast<int16_t>(TipoCampo::ObjetoLongo);
        // NULL lands here too, so a column whose current value is NULL shows as Texto.
        default:
            return static_cast<int16_t>(TipoCampo::Texto);
    }
}

base::Valor paraCampo(const base::Valor& valor, const DefinicaoCampo& campo,
                      const base::Regional& r) {
    // Done before the switch, so no conversion sees Empty or Null, whatever the field's type.
    if (valor.eVazio() || valor.eNulo()) return base::Valor::nulo();
    try {
        switch (static_cast<TipoCampo>(campo.tipo)) {
            case TipoCampo::Booleano:
                return base::Valor(valor.booleano(r));
            case TipoCampo::Byte: {
                // Converted as int16 first, then narrowed to 0..255: both -1 and 256 raise. The
                // result stays int16, the form lerValorDe gives for a Byte.
                int16_t v = valor.inteiro(r);
                if (v < 0 || v > 255) throw erroMotor(erro::ErroConversao, campo.nome);
                return base::Valor(v);
            }
            case TipoCampo::Inteiro:
                return base::Valor(valor.inteiro(r));
            case TipoCampo::Longo:
                return base::Valor(valor.longo(r));
            case TipoCampo::Moeda:
                return base::Valor(valor.moeda(r));
            case TipoCampo::Simples:
            case TipoCampo::Duplo:
            case TipoCampo::Decimal:
                return base::Valor(valor.duplo(r));
            case TipoCampo::Data:
            case TipoCampo::Hora:
                return base::Valor(valor.data(r));
            case TipoCampo::Texto:
            case TipoCampo::Memo: {
                std::string t = valor.texto(r);
                // Memo shares the conversion but has no limit, and a tamanho of 0 disables the
                // check. With tamanho 10, a length of 10 passes and 11 raises.
                if (campo.tipo == static_cast<int16_t>(TipoCampo::Texto) && campo.tamanho > 0 &&
                    base::Len(t) > campo.tamanho)
                    throw erroMotor(erro::TextoLongoDemais, campo.nome);
                return base::Valor(std::move(t));
            }
            default:
                return valor;
        }
    } catch (const base::Erro& e) {
        // These two numbers pass through untouched, so a text that is too long is not reported as
        // a failed conversion. Other base::Erro failures become ErroConversao with the field's
        // name, which the conversions do not know.
        if (e.numero() == erro::TextoLongoDemais || e.numero() == erro::ErroConversao) throw;
        throw erroMotor(erro::ErroConversao, "Campo '" + campo.nome + "'.");
    }
}

}  // namespace motor::detalhe
