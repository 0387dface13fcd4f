// Valor: the variant of the original runtime (Empty, Null, Boolean, Integer, Long, Double,
// Currency, Date, Text) and its conversions.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "base/Regional.h"

namespace base {

enum class TipoValor { Vazio, Nulo, Booleano, Inteiro, Longo, Duplo, Moeda, Data, Texto };

// A Currency amount: a count of ten-thousandths (four decimal places, exact).
struct Moeda {
    int64_t decimosMilesimos = 0;
    bool operator==(const Moeda&) const = default;
};

// A Date: days since 30/12/1899 with the time of day as the fraction.
struct DataSerial {
    double dias = 0;
    bool operator==(const DataSerial&) const = default;
};

// Conversions raise Erro with the runtime's numbers: 13 (type mismatch) for a text that is not
// a number or a date, 94 (invalid use of Null) for Null where a value is needed, 6 (overflow)
// for a number outside the target's range. Empty converts as 0, "" or False (and as the serial
// 0 to a date).
class Valor {
  public:
    Valor() = default;  // Empty
    static Valor nulo();
    Valor(bool b);
    Valor(int16_t i);
    Valor(int32_t l);
    Valor(double d);
    Valor(Moeda m);
    Valor(DataSerial d);
    Valor(std::string s);
    Valor(const char* s);

    TipoValor tipo() const;
    bool eVazio() const { return tipo() == TipoValor::Vazio; }
    bool eNulo() const { return tipo() == TipoValor::Nulo; }
    bool eNumerico() const;  // Boolean, Integer, Long, Double, Currency

    // CStr: numbers with the regional decimal separator and no thousands separator, a Double
    // with up to 15 significant digits (12,5; -0,25; 1E+20; see TextoNumero), a Currency with
    // up to four decimals; True/False as the settings' texts ("Verdadeiro"/"Falso"); dates as
    // TextoData writes them (31/01/2024, with " HH:MM:SS" when the time is not midnight, a time
    // alone as "HH:MM:SS"). Empty gives "". Null raises 94.
    std::string texto(const Regional& r) const;
    // CDbl: a text is read by LerNumero with the regional separators (under Brazilian settings
    // "12.5" is 125, the dot being the thousands separator); True is -1; a date is its serial.
    double duplo(const Regional& r) const;
    // CInt / CLng: rounded half to even, as the runtime does; out of range raises 6.
    int16_t inteiro(const Regional& r) const;
    int32_t longo(const Regional& r) const;
    // CCur: rounded half to even to four decimal places; out of range raises 6.
    Moeda moeda(const Regional& r) const;
    // CBool: a number is True when not 0; the texts "True"/"False" and the settings' texts
    // ("Verdadeiro"/"Falso"), in any case and with blanks around, and numbers written as text
    // are accepted.
    bool booleano(const Regional& r) const;
    // CDate: a text as LerData reads it (the settings' order, optionally with a time of day);
    // a number is taken as a serial (outside 01/01/100 to 31/12/9999 raises 6).
    DataSerial data(const Regional& r) const;

    // Exact equality of kind and value (not the runtime's loose comparison).
    bool operator==(const Valor& outro) const = default;

  private:
    struct VazioT {
        bool operator==(const VazioT&) const = default;
    };
    struct NuloT {
        bool operator==(const NuloT&) const = default;
    };
    std::variant<VazioT, NuloT, bool, int16_t, int32_t, double, Moeda, DataSerial, std::string> v_;
};

}  // namespace base
