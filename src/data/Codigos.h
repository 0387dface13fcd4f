// Codigos: the numbers the layer's interface speaks in, by name: the kind of database in
// TipoBancoDados, the value kinds of the field/value list, the codes of Con_Format and the
// time-outs the layer and its callers pass to the server.
#pragma once

#include <cstdint>

namespace dados {

// TipoBancoDados. Any other value is an unknown kind, for which the operations do nothing.
inline constexpr int32_t kTipoAccess = 0;
inline constexpr int32_t kTipoSqlServer = 1;

constexpr bool eAccess(int32_t tipoBanco) {
    return tipoBanco == kTipoAccess;
}
constexpr bool eSqlServer(int32_t tipoBanco) {
    return tipoBanco == kTipoSqlServer;
}

// vTipo of EDITAR_CampoValor: how a value is written into the statement.
namespace tipo_valor {
inline constexpr int32_t Texto = 0;     // a quoted text literal
inline constexpr int32_t Numero = 1;    // a number or an SQL expression, written unchanged
inline constexpr int32_t Decimal = 2;   // a decimal number with a decimal point
inline constexpr int32_t Data = 3;      // a date without its time of day
inline constexpr int32_t DataHora = 4;  // a date with its time of day
inline constexpr int32_t Booleano = 5;  // the dialect's truth value
inline constexpr int32_t Outro = 6;     // any other engine type: as Numero
}  // namespace tipo_valor

// vTipoFormatacao of Con_Format, 0 to 27.
namespace formato {
inline constexpr int32_t Dia = 0;
inline constexpr int32_t DiaDaSemana = 1;
inline constexpr int32_t SemanaDoAno = 2;
inline constexpr int32_t MesDia = 3;
inline constexpr int32_t MesDiaJuntos = 4;
inline constexpr int32_t Mes = 5;
inline constexpr int32_t MesAno = 6;
inline constexpr int32_t NomeMesAno = 7;
inline constexpr int32_t Ano = 8;
inline constexpr int32_t AnoMes = 9;
inline constexpr int32_t AnoMesJuntos = 10;
inline constexpr int32_t AnoBimestre = 11;
inline constexpr int32_t AnoTrimestre = 12;
inline constexpr int32_t AnoSemestre = 13;
inline constexpr int32_t Trimestre = 14;
inline constexpr int32_t TrimestreAno = 15;
inline constexpr int32_t DiaMesAno = 16;
inline constexpr int32_t AnoMesDia = 17;
inline constexpr int32_t DiaMesAnoHora = 18;
inline constexpr int32_t AnoMesDiaHora = 19;
inline constexpr int32_t Hora = 20;
inline constexpr int32_t HoraMinutoSegundo = 21;
inline constexpr int32_t Inteiro = 22;
inline constexpr int32_t NumeroPadrao = 23;
inline constexpr int32_t Moeda = 24;
inline constexpr int32_t NomeMes = 25;
inline constexpr int32_t Semestre = 26;
inline constexpr int32_t Bimestre = 27;
inline constexpr int32_t Primeiro = Dia;
inline constexpr int32_t Ultimo = Bimestre;
}  // namespace formato

// ODBC time-outs in seconds.
namespace tempo {
inline constexpr int16_t Consulta = 270;     // queries and commands: the default
inline constexpr int16_t Configuracao = 10;  // the configuration table read by the opening
inline constexpr int16_t Curto = 3;          // an UPDATE by key, and any query during a transaction
}  // namespace tempo

}  // namespace dados
