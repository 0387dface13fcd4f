// Reading a result set: column descriptions as engine types, and values as base::Valor.
#include <sqlext.h>

#include <charconv>
#include <cmath>

#include "base/Datas.h"
#include "platform/engine/odbc/Manipuladores.h"
#include "platform/engine/odbc/Resultado.h"

namespace motor::odbc {

namespace {

struct Descricao {
    Coluna coluna;
    SQLSMALLINT tipoSql = 0;
    SQLSMALLINT casas = 0;
};

// The engine's type for an ODBC column type: texts up to 255 characters are Texto, longer
// ones Memo; a NUMERIC(19,4) (SQL Server's money) is Moeda.
Coluna comoColuna(std::string nome, SQLSMALLINT tipo, SQLULEN tamanho, SQLSMALLINT casas) {
    Coluna c{std::move(nome), TipoCampo::Texto, 0};
    switch (tipo) {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
            if (tamanho > 0 && tamanho <= 255) {
                c.tamanho = static_cast<int32_t>(tamanho);
            } else {
                c.tipo = TipoCampo::Memo;
            }
            break;
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR:
            c.tipo = TipoCampo::Memo;
            break;
        case SQL_BIT:
            c.tipo = TipoCampo::Booleano;
            c.tamanho = 1;
            break;
        case SQL_TINYINT:
            c.tipo = TipoCampo::Byte;
            c.tamanho = 1;
            break;
        case SQL_SMALLINT:
            c.tipo = TipoCampo::Inteiro;
            c.tamanho = 2;
            break;
        case SQL_INTEGER:
            c.tipo = TipoCampo::Longo;
            c.tamanho = 4;
            break;
        case SQL_BIGINT:
            c.tipo = TipoCampo::InteiroGrande;
            c.tamanho = 8;
            break;
        case SQL_REAL:
            c.tipo = TipoCampo::Simples;
            c.tamanho = 4;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
            c.tipo = TipoCampo::Duplo;
            c.tamanho = 8;
            break;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            c.tipo = tamanho == 19 && casas == 4 ? TipoCampo::Moeda : TipoCampo::Decimal;
            c.tamanho = c.tipo == TipoCampo::Moeda ? 8 : 17;
            break;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_TYPE_TIME:
        case SQL_DATE:
        case SQL_TIMESTAMP:
        case SQL_TIME:
            c.tipo = TipoCampo::Data;
            c.tamanho = 8;
            break;
        case SQL_GUID:
            c.tipo = TipoCampo::Guid;
            c.tamanho = 16;
            break;
        case SQL_BINARY:
        case SQL_VARBINARY:
            c.tipo = TipoCampo::Binario;
            c.tamanho = static_cast<int32_t>(tamanho);
            break;
        case SQL_LONGVARBINARY:
            c.tipo = TipoCampo::ObjetoLongo;
            break;
        default:
            c.tamanho = 255;
            break;
    }
    return c;
}

// A whole text (or binary) value, read in pieces. Returns false for Null.
bool lerTexto(SQLHSTMT h, SQLUSMALLINT n, bool binario, std::string& saida,
              const std::function<void()>& falhou) {
    saida.clear();
    std::basic_string<SQLWCHAR> largo;
    SQLWCHAR pedaco[2048];
    while (true) {
        SQLLEN ind = 0;
        SQLRETURN rc =
            SQLGetData(h, n, binario ? SQL_C_BINARY : SQL_C_WCHAR, pedaco, sizeof pedaco, &ind);
        if (rc == SQL_NO_DATA) break;
        if (!sucesso(rc)) falhou();
        if (ind == SQL_NULL_DATA) return false;
        size_t util = sizeof pedaco - (binario ? 0 : sizeof(SQLWCHAR));
        size_t lidos = (ind == SQL_NO_TOTAL || static_cast<size_t>(ind) > util)
                           ? util
                           : static_cast<size_t>(ind);
        if (binario) {
            saida.append(reinterpret_cast<const char*>(pedaco), lidos);
        } else {
            largo.append(pedaco, lidos / sizeof(SQLWCHAR));
        }
        if (rc == SQL_SUCCESS) break;
    }
    if (!binario) saida = deLargo(largo.data(), largo.size());
    return true;
}

// The serial of an ODBC timestamp (negative days carry the time of day backwards, as the
// engine's dates do).
base::DataSerial serial(const SQL_TIMESTAMP_STRUCT& t) {
    double dia = base::DateSerial(t.year, t.month, t.day);
    double hora = (t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction / 1e9) / 86400.0;
    return base::DataSerial{dia < 0 ? dia - hora : dia + hora};
}

base::Valor lerValor(SQLHSTMT h, SQLUSMALLINT n, const Descricao& d,
                     const std::function<void()>& falhou) {
    SQLLEN ind = 0;
    auto pegar = [&](SQLSMALLINT tipoC, void* destino, SQLLEN tamanho) {
        if (!sucesso(SQLGetData(h, n, tipoC, destino, tamanho, &ind))) falhou();
        return ind != SQL_NULL_DATA;
    };
    switch (d.coluna.tipo) {
        case TipoCampo::Booleano: {
            unsigned char b = 0;
            return pegar(SQL_C_BIT, &b, 0) ? base::Valor(b != 0) : base::Valor::nulo();
        }
        case TipoCampo::Byte:
        case TipoCampo::Inteiro: {
            SQLSMALLINT v = 0;
            return pegar(SQL_C_SSHORT, &v, 0) ? base::Valor(static_cast<int16_t>(v))
                                              : base::Valor::nulo();
        }
        case TipoCampo::Longo: {
            SQLINTEGER v = 0;
            return pegar(SQL_C_SLONG, &v, 0) ? base::Valor(static_cast<int32_t>(v))
                                             : base::Valor::nulo();
        }
        case TipoCampo::InteiroGrande: {
            SQLBIGINT v = 0;
            if (!pegar(SQL_C_SBIGINT, &v, 0)) return base::Valor::nulo();
            if (v >= INT32_MIN && v <= INT32_MAX) return base::Valor(static_cast<int32_t>(v));
            return base::Valor(static_cast<double>(v));
        }
        case TipoCampo::Simples:
        case TipoCampo::Duplo: {
            double v = 0;
            return pegar(SQL_C_DOUBLE, &v, 0) ? base::Valor(v) : base::Valor::nulo();
        }
        case TipoCampo::Moeda:
        case TipoCampo::Decimal: {
            char texto[64] = {};
            if (!pegar(SQL_C_CHAR, texto, sizeof texto)) return base::Valor::nulo();
            std::string_view s(texto);
            if (d.coluna.tipo == TipoCampo::Moeda) {
                // Exact: the digits as ten-thousandths.
                bool negativo = !s.empty() && s[0] == '-';
                if (negativo) s.remove_prefix(1);
                size_t ponto = s.find('.');
                std::string inteiros(s.substr(0, ponto));
                std::string casas =
                    ponto == std::string_view::npos ? "" : std::string(s.substr(ponto + 1));
                casas = (casas + "0000").substr(0, 4);
                int64_t v = 0;
                std::string digitos = inteiros + casas;
                std::from_chars(digitos.data(), digitos.data() + digitos.size(), v);
                return base::Valor(base::Moeda{negativo ? -v : v});
            }
            double v = 0;
            std::from_chars(s.data(), s.data() + s.size(), v);
            return base::Valor(v);
        }
        case TipoCampo::Data: {
            SQL_TIMESTAMP_STRUCT t{};
            if (d.tipoSql == SQL_TYPE_TIME || d.tipoSql == SQL_TIME) {
                SQL_TIME_STRUCT h2{};
                if (!pegar(SQL_C_TYPE_TIME, &h2, 0)) return base::Valor::nulo();
                return base::Valor(
                    base::DataSerial{(h2.hour * 3600.0 + h2.minute * 60.0 + h2.second) / 86400.0});
            }
            if (!pegar(SQL_C_TYPE_TIMESTAMP, &t, 0)) return base::Valor::nulo();
            return base::Valor(serial(t));
        }
        default: {
            std::string s;
            bool binario =
                d.coluna.tipo == TipoCampo::Binario || d.coluna.tipo == TipoCampo::ObjetoLongo;
            return lerTexto(h, n, binario, s, falhou) ? base::Valor(std::move(s))
                                                      : base::Valor::nulo();
        }
    }
}

}  // namespace

ConjuntoLinhas lerConjunto(SQLHSTMT h, const std::map<std::string, std::string>& grafias,
                           const std::function<void()>& falhou) {
    SQLSMALLINT n = 0;
    if (!sucesso(SQLNumResultCols(h, &n))) falhou();
    std::vector<Descricao> descricoes;
    ConjuntoLinhas r;
    for (SQLUSMALLINT i = 1; i <= n; ++i) {
        SQLWCHAR nome[256] = {};
        SQLSMALLINT tamanhoNome = 0, tipo = 0, casas = 0, nulo = 0;
        SQLULEN tamanho = 0;
        if (!sucesso(
                SQLDescribeColW(h, i, nome, 256, &tamanhoNome, &tipo, &tamanho, &casas, &nulo))) {
            falhou();
        }
        std::string texto = deLargo(nome, std::min<SQLSMALLINT>(tamanhoNome, 255));
        auto g = grafias.find(texto);
        if (g != grafias.end()) texto = g->second;
        descricoes.push_back(Descricao{comoColuna(texto, tipo, tamanho, casas), tipo, casas});
        r.colunas.push_back(descricoes.back().coluna);
    }
    while (true) {
        SQLRETURN rc = SQLFetch(h);
        if (rc == SQL_NO_DATA) break;
        if (!sucesso(rc)) falhou();
        std::vector<base::Valor> linha;
        linha.reserve(descricoes.size());
        for (SQLUSMALLINT i = 0; i < descricoes.size(); ++i) {
            linha.push_back(lerValor(h, static_cast<SQLUSMALLINT>(i + 1), descricoes[i], falhou));
        }
        r.linhas.push_back(std::move(linha));
    }
    return r;
}

}  // namespace motor::odbc
