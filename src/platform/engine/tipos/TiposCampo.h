// Field type codes and attribute flags of the engine's object model.
#pragma once

#include <cstdint>

namespace motor {

// Type codes as the engine reports them in Field.Type.
enum class TipoCampo : int16_t {
    Booleano = 1,      // YESNO
    Byte = 2,          // BYTE
    Inteiro = 3,       // SHORT, SMALLINT, INTEGER2 (16-bit)
    Longo = 4,         // LONG, INTEGER, INT (32-bit); COUNTER is Longo with AutoIncremento
    Moeda = 5,         // CURRENCY, MONEY
    Simples = 6,       // SINGLE, REAL
    Duplo = 7,         // DOUBLE, FLOAT, NUMBER
    Data = 8,          // DATETIME, DATE, TIME
    Binario = 9,       // BINARY
    Texto = 10,        // TEXT(n), CHAR, VARCHAR
    ObjetoLongo = 11,  // LONGBINARY, OLEOBJECT
    Memo = 12,         // MEMO, LONGTEXT
    Guid = 15,
    InteiroGrande = 16,
    Decimal = 20,
    Hora = 22,
};

// Field.Attributes flags.
namespace atributo_campo {
inline constexpr int32_t TamanhoFixo = 0x1;
inline constexpr int32_t TamanhoVariavel = 0x2;
inline constexpr int32_t AutoIncremento = 0x10;
inline constexpr int32_t Atualizavel = 0x20;
}  // namespace atributo_campo

// TableDef.Attributes flags.
namespace atributo_tabela {
inline constexpr int32_t Sistema = static_cast<int32_t>(0x80000002);
inline constexpr int32_t Oculta = 0x1;
inline constexpr int32_t VinculadaOdbc = 0x20000000;
inline constexpr int32_t Vinculada = 0x40000000;
}  // namespace atributo_tabela

// Recordset kinds and options.
inline constexpr int dbOpenTable = 1;
inline constexpr int dbOpenDynaset = 2;
inline constexpr int dbOpenSnapshot = 4;
inline constexpr int dbSeeChanges = 512;
inline constexpr int dbFailOnError = 128;

}  // namespace motor
