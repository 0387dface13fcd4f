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
// for a number outside the target's range. Empty converts as 0, "" or False.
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

    // CStr: numbers with the regional decimal separator and no thousands separator
    // (12,5; -0,25; 1E+20 as the runtime writes it), True/False as "Verdadeiro"/"Falso",
    // dates day first as the settings order them, with " HH:MM:SS" when the time is not
    // midnight (a time alone is written "HH:MM:SS"). Null raises 94.
    std::string texto(const Regional& r) const;
    // CDbl: a text is read with the regional decimal and thousands separators; True is -1.
    double duplo(const Regional& r) const;
    // CInt / CLng: rounded half to even, as the runtime does; out of range raises 6.
    int16_t inteiro(const Regional& r) const;
    int32_t longo(const Regional& r) const;
    // CCur: rounded to four decimal places.
    Moeda moeda(const Regional& r) const;
    // CBool: a number is True when not 0; the texts "True"/"False", "Verdadeiro"/"Falso"
    // (any case) and numbers written as text are accepted.
    bool booleano(const Regional& r) const;
    // CDate: a date text in the settings' order, optionally with a time of day; a number is
    // taken as a serial.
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
