// ConstrutoresSql: the Con_ builders that write one SQL piece as Access or SQL Server syntax.
#pragma once

#include <cstdint>
#include <string>

#include "base/Valor.h"
#include "data/dialect/Dialeto.h"

namespace dados {

// The builders read the dialect they were made with and nothing else; they touch no database
// and change no argument. Most results begin and end with one blank.
class ConstrutoresSql {
  public:
    explicit ConstrutoresSql(const Dialeto& dialeto) : dialeto_(dialeto) {}

    std::string Con_Boolean(bool vTrue) const;
    std::string Con_Not(const std::string& vCampo) const;
    std::string Con_IsNull(const std::string& vExpressao, bool vNot = false) const;
    std::string Con_IIf(const std::string& vExpressao, const std::string& vParteVerdadeira,
                        const std::string& vParteFalsa, bool vNaoFinalizar = false) const;
    // A date (day first, optionally with the time of day) as a literal of the dialect.
    // Raises base::Erro 13 when the text must be rewritten and is not a date.
    std::string Con_DataHora(const std::string& vExpressao, bool vComHora, bool vComFormatacao,
                             bool vComApostrofe, bool vSoHora = false) const;
    // The same literal, written (vComFormatacao) from the date's serial itself.
    std::string Con_DataHoraSerial(double serial, bool vComHora, bool vComApostrofe) const;
    // A date value or column without its time of day; no blank at either end.
    std::string Con_Data(const std::string& vExpressao, const std::string& vAlias = {}) const;
    std::string Con_IsDate(const std::string& vExpressao) const;
    // A number as a numeric literal with a decimal point; raises base::Erro 94 on Null.
    std::string Con_Valor(const base::Valor& vValor, bool vDivisao = false) const;
    std::string Con_Texto(const std::string& vExpressao) const;
    std::string Con_Inteiro(const std::string& vExpressao) const;
    std::string Con_Val(const std::string& vExpressao) const;
    std::string Con_ASC(const std::string& vExpressao) const;
    std::string Con_Trim(const std::string& vExpressao) const;
    std::string Con_Ucase(const std::string& vExpressao) const;
    std::string Con_Str(const std::string& vExpressao) const;
    std::string Con_Money(const std::string& vExpressao) const;
    // Access wildcards "*" and "?" as SQL Server's "%" and "_"; unchanged on Access.
    std::string Con_CaracterEspecial(const std::string& vExpressao) const;
    std::string Con_Mid(const std::string& vExpressao, const std::string& vStart,
                        const std::string& vLength) const;
    std::string Con_InStr(const std::string& vExpressao, const std::string& vProcurarPor,
                          int16_t vStart = 0) const;
    std::string Con_IsNumeric(const std::string& vExpressao, bool vNumerico = true) const;
    // vTipoDiferenca 0 days, 1 months, 2 years; any other value gives an empty text.
    std::string Con_DateDiff(int32_t vTipoDiferenca, const std::string& vData1,
                             const std::string& vData2) const;
    std::string Con_DateAdd(int32_t vTipoDiferenca, const std::string& vData1,
                            const std::string& vData2) const;
    std::string Con_Now() const;
    std::string Con_Idioma() const;

    // Formatting of dates, times and numbers. Con_Format answers an empty text outside 0..27;
    // a negative count of zeros (or of decimals on Access, or a negative divisor) raises
    // base::Erro 5.
    std::string Con_Format(const std::string& vExpressao, int32_t vTipoFormatacao) const;
    std::string Con_FormatZero(const std::string& vExpressao, int16_t vQtdZeros) const;
    std::string Con_FormatCasasDecimais(const std::string& vExpressao, int16_t vQtdCasas) const;
    std::string Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario = false,
                                       int16_t vDivisor = 0) const;

  private:
    bool eSqlServer() const { return dialeto_.eSqlServer(); }

    Dialeto dialeto_;
};

}  // namespace dados
