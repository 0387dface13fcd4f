// The format builders: Jet's FORMAT on Access, the Transact-SQL conversions on SQL Server.
#include <string>

#include "base/Erro.h"
#include "data/dialect/ConstrutoresSql.h"

namespace dados {

namespace {

// n zeros; a negative count cannot be written and raises error 5.
std::string zeros(int32_t n, const char* construtor) {
    if (n < 0) {
        throw base::Erro(base::erros::ArgumentoInvalido,
                         "Argumento inválido: quantidade negativa (" + std::to_string(n) + ").",
                         std::string("Camada_BaseDados.") + construtor);
    }
    return std::string(static_cast<size_t>(n), '0');
}

// The closing piece of the bimester on SQL Server: the bimester of month m is m/2 rounded up.
constexpr const char* kFimBimestre =
    ")) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 "
    "WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 "
    "END)) ";

// Access: the format piece written after " FORMAT(" + x, for the values that have one.
const char* pecaAccess(int32_t tipo) {
    static const char* const pecas[] = {
        ",'DD') ",
        ",'W') ",
        ",'WW') ",
        ",'MM/DD') ",
        ",'MMDD') ",
        ",'MM') ",
        ",'MM/YYYY') ",
        ",'MMMM/YYYY') ",
        ",'YYYY') ",
        ",'YYYY/MM') ",
        ",'YYYYMM') ",
        nullptr,
        ",'YYYY/Q') ",
        nullptr,
        ",'Q') ",
        ",'Q/YYYY') ",
        ",'DD/MM/YYYY') ",
        ",'YYYY/MM/DD') ",
        ",'DD/MM/YYYY HH:MM:SS') ",
        ",'YYYY/MM/DD HH:MM:SS') ",
        ",'HH') ",
        ",'HH:MM:SS') ",
        ",'0') ",
        ",'STANDARD') ",
        ",'CURRENCY') ",
        ",'MMMM') ",
    };
    return pecas[tipo];
}

std::string formatoAccess(const std::string& x, int32_t tipo) {
    switch (tipo) {
        case 11:
            return " FORMAT(" + x + ",'YYYY/') & CHOOSE(FORMAT(" + x +
                   ",'M'),1,1,2,2,3,3,4,4,5,5,6,6) ";
        case 13:
            return " FORMAT(" + x + ",'YYYY/') & IIF(FORMAT(" + x + ",'Q') <= 2, 1, 2) ";
        case 26:
            return " IIF(FORMAT(" + x + ",'Q') <= 2, 1, 2) ";
        case 27:
            return " CHOOSE(FORMAT(" + x + ",'M'),1,1,2,2,3,3,4,4,5,5,6,6) ";
        default:
            return " FORMAT(" + x + pecaAccess(tipo);
    }
}

std::string formatoSqlServer(const std::string& x, int32_t tipo) {
    const std::string ano = " CONVERT(VARCHAR,DATEPART(YEAR," + x + ")) ";
    const std::string bimestre = "CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH," + x;
    const std::string semestre = "CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER," +
                                 x + ")) <= 2 THEN '1' ELSE '2' END)) ";
    switch (tipo) {
        case 0:
            return " DATEPART(DAY," + x + ") ";
        case 1:
            return " DATEPART(WEEKDAY," + x + ") ";
        case 2:
            return " DATEPART(WEEK," + x + ") ";
        case 3:
            return " RIGHT(CONVERT(VARCHAR," + x + ", 111),5) ";
        case 4:
            return " RIGHT(CONVERT(VARCHAR," + x + ", 112),4) ";
        case 5:
            return " LEFT(CONVERT(VARCHAR," + x + ", 110),2) ";
        case 6:
            return " RIGHT(CONVERT(VARCHAR," + x + ", 103),7) ";
        case 7:
            return " CONVERT(VARCHAR,DATENAME(MONTH," + x + ") + '/' + DATENAME(YEAR," + x + ")) ";
        case 8:
            return ano;
        case 9:
            return " CONVERT(VARCHAR(7)," + x + ", 111) ";
        case 10:
            return " CONVERT(VARCHAR(6)," + x + ", 112) ";
        case 11:
            return " CONVERT(VARCHAR,DATEPART(YEAR," + x + ")) + '/' + " + bimestre + kFimBimestre;
        case 12:
            return " CONVERT(VARCHAR,DATEPART(YEAR," + x +
                   ")) + '/' + CONVERT(VARCHAR,DATEPART(QUARTER," + x + ")) ";
        case 13:
            return " CONVERT(VARCHAR,DATEPART(YEAR," + x + ")) + '/' + " + semestre;
        case 14:
            return " CONVERT(VARCHAR,DATEPART(QUARTER," + x + ")) ";
        case 15:
            return " CONVERT(VARCHAR,DATEPART(QUARTER," + x +
                   ")) + '/' + CONVERT(VARCHAR,DATEPART(YEAR," + x + ")) ";
        case 16:
            return " CONVERT(VARCHAR," + x + ", 103) ";
        case 17:
            return " CONVERT(VARCHAR," + x + ", 111) ";
        case 18:
            return " CONVERT(VARCHAR," + x + ", 103) + ' ' + CONVERT(VARCHAR," + x + ", 08) ";
        case 19:
            return " CONVERT(VARCHAR," + x + ", 111) + ' ' + CONVERT(VARCHAR," + x + ", 08) ";
        case 20:
            return " DATEPART(HOUR," + x + ") ";
        case 21:
            return " CONVERT(VARCHAR," + x + ", 08) ";
        case 22:
            return " CONVERT(INT," + x + ") ";
        case 23:
        case 24:
            return " CONVERT(MONEY," + x + ") ";
        case 25:
            return " DATENAME(MONTH," + x + ") ";
        case 26:
            return " " + semestre;
        case 27:
            return " " + bimestre + kFimBimestre;
        default:
            return {};
    }
}

}  // namespace

std::string ConstrutoresSql::Con_Format(const std::string& vExpressao,
                                        int32_t vTipoFormatacao) const {
    if (vTipoFormatacao < 0 || vTipoFormatacao > 27) return {};
    return eSqlServer() ? formatoSqlServer(vExpressao, vTipoFormatacao)
                        : formatoAccess(vExpressao, vTipoFormatacao);
}

std::string ConstrutoresSql::Con_FormatZero(const std::string& vExpressao,
                                            int16_t vQtdZeros) const {
    const std::string z = zeros(vQtdZeros, "Con_FormatZero");
    if (eSqlServer()) {
        return " SUBSTRING(CONVERT(VARCHAR,'1" + z + "' + " + vExpressao + "),2," +
               std::to_string(vQtdZeros) + ") ";
    }
    return " FORMAT(" + vExpressao + ",'" + z + "') ";
}

std::string ConstrutoresSql::Con_FormatCasasDecimais(const std::string& vExpressao,
                                                     int16_t vQtdCasas) const {
    if (eSqlServer()) {
        return " CAST (" + vExpressao + " AS NUMERIC(12," + std::to_string(vQtdCasas) + ") ) ";
    }
    return " FORMAT(" + vExpressao + ",'0." + zeros(vQtdCasas, "Con_FormatCasasDecimais") + "') ";
}

std::string ConstrutoresSql::Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario,
                                                    int16_t vDivisor) const {
    const std::string z = zeros(vDivisor, "Con_FormatTextoEmValor");
    const std::string d = vDivisor > 0 ? "/1" + z : "";
    if (eSqlServer()) {
        return std::string(vMonetario ? " 'R$' + " : "") + " REPLACE(CAST( CAST(REPLACE(" +
               vExpressao + ", '.', '') AS MONEY)" + d + " AS NUMERIC(10, 2)), '.', ',') ";
    }
    return " FORMAT(" + vExpressao + d + (vMonetario ? ",'CURRENCY') " : ",'STANDARD') ");
}

}  // namespace dados
