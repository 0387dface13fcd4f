// Valores: field values between base::Valor and SQLite.
#include "platform/engine/interno/Valores.h"

#include <cmath>
#include <limits>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/Erros.h"
#include "platform/engine/interno/ErrosMotor.h"

namespace motor::detalhe {

namespace {
std::string textoColuna(sqlite3_stmt* s, int coluna) {
    const unsigned char* t = sqlite3_column_text(s, coluna);
    return t == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(t),
                                      static_cast<size_t>(sqlite3_column_bytes(s, coluna)));
}

base::Valor numeroLongo(int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return base::Valor(static_cast<int32_t>(v));
    return base::Valor(static_cast<double>(v));
}
}  // namespace

base::Valor lerValor(sqlite3_stmt* s, int coluna, int16_t tipo) {
    int armazenamento = sqlite3_column_type(s, coluna);
    if (armazenamento == SQLITE_NULL) return base::Valor::nulo();
    bool numero = armazenamento == SQLITE_INTEGER || armazenamento == SQLITE_FLOAT;
    switch (static_cast<TipoCampo>(tipo)) {
        case TipoCampo::Booleano:
            if (numero) return base::Valor(sqlite3_column_double(s, coluna) != 0);
            break;
        case TipoCampo::Byte:
        case TipoCampo::Inteiro:
            if (numero) {
                int64_t v = sqlite3_column_int64(s, coluna);
                if (v >= INT16_MIN && v <= INT16_MAX) return base::Valor(static_cast<int16_t>(v));
                return numeroLongo(v);
            }
            break;
        case TipoCampo::Longo:
        case TipoCampo::InteiroGrande:
            if (armazenamento == SQLITE_INTEGER)
                return numeroLongo(sqlite3_column_int64(s, coluna));
            if (numero) return base::Valor(sqlite3_column_double(s, coluna));
            break;
        case TipoCampo::Moeda:
            if (numero)
                return base::Valor(
                    base::Moeda{std::llround(sqlite3_column_double(s, coluna) * 10000.0)});
            break;
        case TipoCampo::Simples:
        case TipoCampo::Duplo:
        case TipoCampo::Decimal:
            if (numero) return base::Valor(sqlite3_column_double(s, coluna));
            break;
        case TipoCampo::Data:
        case TipoCampo::Hora:
            if (numero) return base::Valor(base::DataSerial{sqlite3_column_double(s, coluna)});
            break;
        default:
            break;
    }
    if (armazenamento == SQLITE_INTEGER) return numeroLongo(sqlite3_column_int64(s, coluna));
    if (armazenamento == SQLITE_FLOAT) return base::Valor(sqlite3_column_double(s, coluna));
    return base::Valor(textoColuna(s, coluna));
}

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
        default:
            return static_cast<int16_t>(TipoCampo::Texto);
    }
}

base::Valor paraCampo(const base::Valor& valor, const DefinicaoCampo& campo,
                      const base::Regional& r) {
    if (valor.eVazio() || valor.eNulo()) return base::Valor::nulo();
    try {
        switch (static_cast<TipoCampo>(campo.tipo)) {
            case TipoCampo::Booleano:
                return base::Valor(valor.booleano(r));
            case TipoCampo::Byte: {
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
                if (campo.tipo == static_cast<int16_t>(TipoCampo::Texto) && campo.tamanho > 0 &&
                    base::Len(t) > campo.tamanho)
                    throw erroMotor(erro::TextoLongoDemais, campo.nome);
                return base::Valor(std::move(t));
            }
            default:
                return valor;
        }
    } catch (const base::Erro& e) {
        if (e.numero() == erro::TextoLongoDemais || e.numero() == erro::ErroConversao) throw;
        throw erroMotor(erro::ErroConversao, "Campo '" + campo.nome + "'.");
    }
}

}  // namespace motor::detalhe
