// The format builders: Jet's FORMAT on Access, the Transact-SQL conversions on SQL Server.
#include <iterator>
#include <string>
#include <string_view>

#include "base/Erro.h"
#include "data/dialect/ConstrutoresSql.h"

namespace dados {

namespace {

// n zeros; a negative count cannot be written and raises error 5.
std::string zeros(int32_t n, const char* construtor) {
    // The test has to precede the cast: size_t is unsigned, and a negative count would turn into
    // an enormous length.
    if (n < 0) {
        throw base::Erro(base::erros::ArgumentoInvalido,
                         "Argumento inválido: quantidade negativa (" + std::to_string(n) + ").",
                         std::string("Camada_BaseDados.") + construtor);
    }
    return std::string(static_cast<size_t>(n), '0');
}

// Each code's text on Access and on SQL Server, {x} standing for the expression. The bimester
// of month m is m/2 rounded up; the semester follows from the quarter.
struct Formato {
    // Not read when a format is written, since Con_Format picks the row by its position. It is
    // there for the compile-time check below, which ties position and code together.
    int32_t codigo;
    // A template may hold the marker more than once, so the expression is then repeated in the
    // statement. CHOOSE counts from 1, so May (5) picks the fifth value of 1,1,2,2,3,3, which is
    // bimester 3.
    const char* access;
    // The third argument of CONVERT is a date style whose text is then cut to size. Style 103
    // writes 5 March 2024 as 05/03/2024, and RIGHT with 7 leaves 03/2024; style 112 writes
    // 20240305, and VARCHAR(6) keeps 202403. Changing a style means checking the cut as well.
    const char* sqlServer;
};

// clang-format off
constexpr Formato kFormatos[] = {
    {formato::Dia,
     " FORMAT({x},'DD') ",
     " DATEPART(DAY,{x}) "},
    {formato::DiaDaSemana,
     " FORMAT({x},'W') ",
     " DATEPART(WEEKDAY,{x}) "},
    {formato::SemanaDoAno,
     " FORMAT({x},'WW') ",
     " DATEPART(WEEK,{x}) "},
    {formato::MesDia,
     " FORMAT({x},'MM/DD') ",
     " RIGHT(CONVERT(VARCHAR,{x}, 111),5) "},
    {formato::MesDiaJuntos,
     " FORMAT({x},'MMDD') ",
     " RIGHT(CONVERT(VARCHAR,{x}, 112),4) "},
    {formato::Mes,
     " FORMAT({x},'MM') ",
     " LEFT(CONVERT(VARCHAR,{x}, 110),2) "},
    {formato::MesAno,
     " FORMAT({x},'MM/YYYY') ",
     " RIGHT(CONVERT(VARCHAR,{x}, 103),7) "},
    {formato::NomeMesAno,
     " FORMAT({x},'MMMM/YYYY') ",
     " CONVERT(VARCHAR,DATENAME(MONTH,{x}) + '/' + DATENAME(YEAR,{x})) "},
    {formato::Ano,
     " FORMAT({x},'YYYY') ",
     " CONVERT(VARCHAR,DATEPART(YEAR,{x})) "},
    {formato::AnoMes,
     " FORMAT({x},'YYYY/MM') ",
     " CONVERT(VARCHAR(7),{x}, 111) "},
    {formato::AnoMesJuntos,
     " FORMAT({x},'YYYYMM') ",
     " CONVERT(VARCHAR(6),{x}, 112) "},
    {formato::AnoBimestre,
     " FORMAT({x},'YYYY/') & CHOOSE(FORMAT({x},'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
     " CONVERT(VARCHAR,DATEPART(YEAR,{x})) + '/' + CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,{x})) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
    {formato::AnoTrimestre,
     " FORMAT({x},'YYYY/Q') ",
     " CONVERT(VARCHAR,DATEPART(YEAR,{x})) + '/' + CONVERT(VARCHAR,DATEPART(QUARTER,{x})) "},
    {formato::AnoSemestre,
     " FORMAT({x},'YYYY/') & IIF(FORMAT({x},'Q') <= 2, 1, 2) ",
     " CONVERT(VARCHAR,DATEPART(YEAR,{x})) + '/' + CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,{x})) <= 2 THEN '1' ELSE '2' END)) "},
    {formato::Trimestre,
     " FORMAT({x},'Q') ",
     " CONVERT(VARCHAR,DATEPART(QUARTER,{x})) "},
    {formato::TrimestreAno,
     " FORMAT({x},'Q/YYYY') ",
     " CONVERT(VARCHAR,DATEPART(QUARTER,{x})) + '/' + CONVERT(VARCHAR,DATEPART(YEAR,{x})) "},
    {formato::DiaMesAno,
     " FORMAT({x},'DD/MM/YYYY') ",
     " CONVERT(VARCHAR,{x}, 103) "},
    {formato::AnoMesDia,
     " FORMAT({x},'YYYY/MM/DD') ",
     " CONVERT(VARCHAR,{x}, 111) "},
    {formato::DiaMesAnoHora,
     " FORMAT({x},'DD/MM/YYYY HH:MM:SS') ",
     " CONVERT(VARCHAR,{x}, 103) + ' ' + CONVERT(VARCHAR,{x}, 08) "},
    {formato::AnoMesDiaHora,
     " FORMAT({x},'YYYY/MM/DD HH:MM:SS') ",
     " CONVERT(VARCHAR,{x}, 111) + ' ' + CONVERT(VARCHAR,{x}, 08) "},
    {formato::Hora,
     " FORMAT({x},'HH') ",
     " DATEPART(HOUR,{x}) "},
    {formato::HoraMinutoSegundo,
     " FORMAT({x},'HH:MM:SS') ",
     " CONVERT(VARCHAR,{x}, 08) "},
    {formato::Inteiro,
     " FORMAT({x},'0') ",
     " CONVERT(INT,{x}) "},
    {formato::NumeroPadrao,
     " FORMAT({x},'STANDARD') ",
     " CONVERT(MONEY,{x}) "},
    {formato::Moeda,
     " FORMAT({x},'CURRENCY') ",
     " CONVERT(MONEY,{x}) "},
    {formato::NomeMes,
     " FORMAT({x},'MMMM') ",
     " DATENAME(MONTH,{x}) "},
    {formato::Semestre,
     " IIF(FORMAT({x},'Q') <= 2, 1, 2) ",
     " CONVERT(VARCHAR,(CASE WHEN CONVERT(VARCHAR,DATEPART(QUARTER,{x})) <= 2 THEN '1' ELSE '2' END)) "},
    {formato::Bimestre,
     " CHOOSE(FORMAT({x},'M'),1,1,2,2,3,3,4,4,5,5,6,6) ",
     " CONVERT(VARCHAR,(CASE CONVERT(VARCHAR,DATEPART(MONTH,{x})) WHEN 1 THEN 1 WHEN 2 THEN 1 WHEN 3 THEN 2 WHEN 4 THEN 2 WHEN 5 THEN 3 WHEN 6 THEN 3 WHEN 7 THEN 4 WHEN 8 THEN 4 WHEN 9 THEN 5 WHEN 10 THEN 5 WHEN 11 THEN 6 WHEN 12 THEN 6 END)) "},
};
// clang-format on

constexpr bool formatosEmOrdem() {
    // Runs in the compiler. A row inserted, dropped or moved out of order makes some index differ
    // from its code.
    for (size_t i = 0; i < std::size(kFormatos); ++i)
        if (kFormatos[i].codigo != static_cast<int32_t>(i)) return false;
    // The loop alone would accept a table that stops early, as the rows present would still match;
    // comparing the size with Ultimo catches a missing last row.
    return std::size(kFormatos) == formato::Ultimo + 1;
}
// Without this guarantee Con_Format could use the template of another code, or read past the
// table. A new code needs its row at the same position and an updated Ultimo.
static_assert(formatosEmOrdem(), "one row per code, in the codes' order");

// The template with every {x} replaced by the expression (the expression itself is not looked
// into).
std::string preencher(const char* modelo, const std::string& x) {
    constexpr std::string_view marca = "{x}";
    std::string texto;
    // A view over the template text: the loop shortens the view from the front and copies no
    // template characters except into the result.
    std::string_view resto = modelo;
    // Each search covers just the template still to be read, not the text already written. An
    // expression that itself contains the marker is therefore not expanded again, and the loop
    // ends.
    for (size_t p = resto.find(marca); p != std::string_view::npos; p = resto.find(marca)) {
        texto.append(resto.substr(0, p)).append(x);
        resto.remove_prefix(p + marca.size());
    }
    // Adds what follows the last marker, or the whole template if it has none.
    return texto.append(resto);
}

}  // namespace

std::string ConstrutoresSql::Con_Format(const std::string& vExpressao,
                                        int32_t vTipoFormatacao) const {
    // Must stay ahead of the indexing below. A caller sees an unknown code as an empty text and
    // not as an error.
    if (vTipoFormatacao < formato::Primeiro || vTipoFormatacao > formato::Ultimo) return {};
    const Formato& f = kFormatos[vTipoFormatacao];
    return preencher(eSqlServer() ? f.sqlServer : f.access, vExpressao);
}

std::string ConstrutoresSql::Con_FormatZero(const std::string& vExpressao,
                                            int16_t vQtdZeros) const {
    // Built before the dialect is looked at, so a negative count raises the error on both.
    const std::string z = zeros(vQtdZeros, "Con_FormatZero");
    if (eSqlServer()) {
        // The leading 1 keeps the zeros alive through the addition. For 42 and three zeros, '1000'
        // + 42 is the number 1042, and three characters from the second give 042. This needs a
        // numeric expression, not negative and with no more digits than vQtdZeros.
        return " SUBSTRING(CONVERT(VARCHAR,'1" + z + "' + " + vExpressao + "),2," +
               std::to_string(vQtdZeros) + ") ";
    }
    return " FORMAT(" + vExpressao + ",'" + z + "') ";
}

std::string ConstrutoresSql::Con_FormatCasasDecimais(const std::string& vExpressao,
                                                     int16_t vQtdCasas) const {
    if (eSqlServer()) {
        // The scale comes out of the twelve digits in total: with 2 decimals, ten digits remain
        // before the point. The count is not tested here, so it must be a scale the server
        // accepts, from 0 to 12.
        return " CAST (" + vExpressao + " AS NUMERIC(12," + std::to_string(vQtdCasas) + ") ) ";
    }
    return " FORMAT(" + vExpressao + ",'0." + zeros(vQtdCasas, "Con_FormatCasasDecimais") + "') ";
}

std::string ConstrutoresSql::Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario,
                                                    int16_t vDivisor) const {
    const std::string z = zeros(vDivisor, "Con_FormatTextoEmValor");
    // vDivisor counts zeros and is not the divisor itself: 2 gives "/100", and 0 leaves the
    // division out.
    const std::string d = vDivisor > 0 ? "/1" + z : "";
    if (eSqlServer()) {
        // Works from the inside out. With '12.345' and vDivisor 2, the points go first (12345),
        // the MONEY value is divided by 100 (123.45), NUMERIC fixes two decimals, and the outer
        // REPLACE gives the text 123,45. Points must go before the cast, because MONEY would read
        // them as decimal. NUMERIC(10, 2) leaves room for eight digits before the comma.
        return std::string(vMonetario ? " 'R$' + " : "") + " REPLACE(CAST( CAST(REPLACE(" +
               vExpressao + ", '.', '') AS MONEY)" + d + " AS NUMERIC(10, 2)), '.', ',') ";
    }
    // CURRENCY and STANDARD are named formats of Access, which takes the separators and the
    // currency sign from the machine's regional settings.
    return " FORMAT(" + vExpressao + d + (vMonetario ? ",'CURRENCY') " : ",'STANDARD') ");
}

}  // namespace dados
