// Binding values to the markers of a statement.
#include "platform/engine/odbc/Parametros.h"

#include <sqlext.h>

#include "base/Datas.h"
#include "platform/engine/odbc/Manipuladores.h"

namespace motor::odbc {

namespace {

// The calendar fields of a day serial.
SQL_TIMESTAMP_STRUCT campos(double serial) {
    base::PartesData p = base::Partes(serial);
    SQL_TIMESTAMP_STRUCT t{};
    t.year = static_cast<SQLSMALLINT>(p.ano);
    t.month = static_cast<SQLUSMALLINT>(p.mes);
    t.day = static_cast<SQLUSMALLINT>(p.dia);
    t.hour = static_cast<SQLUSMALLINT>(p.hora);
    t.minute = static_cast<SQLUSMALLINT>(p.minuto);
    t.second = static_cast<SQLUSMALLINT>(p.segundo);
    return t;
}

}  // namespace

ParametrosLigados::ParametrosLigados(SQLHSTMT h, const std::vector<base::Valor>& valores,
                                     const std::function<void()>& falhou) {
    // Reserved up front: the driver keeps the addresses until the statement runs.
    inteiros_.reserve(valores.size());
    duplos_.reserve(valores.size());
    datas_.reserve(valores.size());
    indicadores_.reserve(valores.size());
    for (size_t i = 0; i < valores.size(); ++i) {
        const base::Valor& v = valores[i];
        auto n = static_cast<SQLUSMALLINT>(i + 1);
        SQLRETURN rc = SQL_SUCCESS;
        switch (v.tipo()) {
            case base::TipoValor::Vazio:
            case base::TipoValor::Nulo:
                indicadores_.push_back(SQL_NULL_DATA);
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr,
                                      0, &indicadores_.back());
                break;
            case base::TipoValor::Booleano:
            case base::TipoValor::Inteiro:
            case base::TipoValor::Longo: {
                base::Regional r = base::Regional::brasileiro();
                inteiros_.push_back(v.tipo() == base::TipoValor::Booleano ? (v.booleano(r) ? 1 : 0)
                                                                          : v.longo(r));
                indicadores_.push_back(0);
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0,
                                      &inteiros_.back(), 0, &indicadores_.back());
                break;
            }
            case base::TipoValor::Duplo:
                duplos_.push_back(v.duplo(base::Regional::brasileiro()));
                indicadores_.push_back(0);
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                      &duplos_.back(), 0, &indicadores_.back());
                break;
            case base::TipoValor::Moeda: {
                int64_t m = v.moeda(base::Regional::brasileiro()).decimosMilesimos;
                uint64_t a = m < 0 ? static_cast<uint64_t>(-(m + 1)) + 1 : static_cast<uint64_t>(m);
                std::string casas = std::to_string(a % 10000);
                decimais_.push_back((m < 0 ? "-" : "") + std::to_string(a / 10000) + "." +
                                    std::string(4 - casas.size(), '0') + casas);
                indicadores_.push_back(static_cast<SQLLEN>(decimais_.back().size()));
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 19, 4,
                                      decimais_.back().data(), indicadores_.back(),
                                      &indicadores_.back());
                break;
            }
            case base::TipoValor::Data:
                datas_.push_back(campos(v.data(base::Regional::brasileiro()).dias));
                indicadores_.push_back(0);
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                                      SQL_TYPE_TIMESTAMP, 23, 3, &datas_.back(), 0,
                                      &indicadores_.back());
                break;
            case base::TipoValor::Texto: {
                textos_.push_back(paraLargo(v.texto(base::Regional::brasileiro())));
                auto bytes = static_cast<SQLLEN>(textos_.back().size() * sizeof(SQLWCHAR));
                indicadores_.push_back(bytes);
                SQLULEN tamanho = std::max<SQLULEN>(textos_.back().size(), 1);
                rc = SQLBindParameter(h, n, SQL_PARAM_INPUT, SQL_C_WCHAR,
                                      tamanho > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR, tamanho, 0,
                                      textos_.back().data(), bytes, &indicadores_.back());
                break;
            }
        }
        if (!sucesso(rc)) falhou();
    }
}

}  // namespace motor::odbc
