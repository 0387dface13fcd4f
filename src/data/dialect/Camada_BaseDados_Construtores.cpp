// The SQL builders of the layer: each writes its piece through ConstrutoresSql in the dialect
// of the open database.
#include "data/Camada_BaseDados.h"

namespace dados {

std::string Camada_BaseDados::Con_Boolean(bool vTrue) const {
    return sql().Con_Boolean(vTrue);
}

std::string Camada_BaseDados::Con_Not(const std::string& vCampo) const {
    return sql().Con_Not(vCampo);
}

std::string Camada_BaseDados::Con_IsNull(const std::string& vExpressao, bool vNot) const {
    return sql().Con_IsNull(vExpressao, vNot);
}

std::string Camada_BaseDados::Con_IIf(const std::string& vExpressao,
                                      const std::string& vParteVerdadeira,
                                      const std::string& vParteFalsa, bool vNaoFinalizar) const {
    return sql().Con_IIf(vExpressao, vParteVerdadeira, vParteFalsa, vNaoFinalizar);
}

std::string Camada_BaseDados::Con_DataHora(const std::string& vExpressao, bool vComHora,
                                           bool vComFormatacao, bool vComApostrofe,
                                           bool vSoHora) const {
    return sql().Con_DataHora(vExpressao, vComHora, vComFormatacao, vComApostrofe, vSoHora);
}

std::string Camada_BaseDados::Con_Data(const std::string& vExpressao,
                                       const std::string& vAlias) const {
    return sql().Con_Data(vExpressao, vAlias);
}

std::string Camada_BaseDados::Con_IsDate(const std::string& vExpressao) const {
    return sql().Con_IsDate(vExpressao);
}

std::string Camada_BaseDados::Con_Valor(const base::Valor& vValor, bool vDivisao) const {
    return sql().Con_Valor(vValor, vDivisao);
}

std::string Camada_BaseDados::Con_Texto(const std::string& vExpressao) const {
    return sql().Con_Texto(vExpressao);
}

std::string Camada_BaseDados::Con_Inteiro(const std::string& vExpressao) const {
    return sql().Con_Inteiro(vExpressao);
}

std::string Camada_BaseDados::Con_Val(const std::string& vExpressao) const {
    return sql().Con_Val(vExpressao);
}

std::string Camada_BaseDados::Con_ASC(const std::string& vExpressao) const {
    return sql().Con_ASC(vExpressao);
}

std::string Camada_BaseDados::Con_Trim(const std::string& vExpressao) const {
    return sql().Con_Trim(vExpressao);
}

std::string Camada_BaseDados::Con_Ucase(const std::string& vExpressao) const {
    return sql().Con_Ucase(vExpressao);
}

std::string Camada_BaseDados::Con_Str(const std::string& vExpressao) const {
    return sql().Con_Str(vExpressao);
}

std::string Camada_BaseDados::Con_Money(const std::string& vExpressao) const {
    return sql().Con_Money(vExpressao);
}

std::string Camada_BaseDados::Con_CaracterEspecial(const std::string& vExpressao) const {
    return sql().Con_CaracterEspecial(vExpressao);
}

std::string Camada_BaseDados::Con_Mid(const std::string& vExpressao, const std::string& vStart,
                                      const std::string& vLength) const {
    return sql().Con_Mid(vExpressao, vStart, vLength);
}

std::string Camada_BaseDados::Con_InStr(const std::string& vExpressao,
                                        const std::string& vProcurarPor, int16_t vStart) const {
    return sql().Con_InStr(vExpressao, vProcurarPor, vStart);
}

std::string Camada_BaseDados::Con_IsNumeric(const std::string& vExpressao, bool vNumerico) const {
    return sql().Con_IsNumeric(vExpressao, vNumerico);
}

std::string Camada_BaseDados::Con_DateDiff(int32_t vTipoDiferenca, const std::string& vData1,
                                           const std::string& vData2) const {
    return sql().Con_DateDiff(vTipoDiferenca, vData1, vData2);
}

std::string Camada_BaseDados::Con_DateAdd(int32_t vTipoDiferenca, const std::string& vData1,
                                          const std::string& vData2) const {
    return sql().Con_DateAdd(vTipoDiferenca, vData1, vData2);
}

std::string Camada_BaseDados::Con_Now() const {
    return sql().Con_Now();
}

std::string Camada_BaseDados::Con_Idioma() const {
    return sql().Con_Idioma();
}

std::string Camada_BaseDados::Con_Format(const std::string& vExpressao,
                                         int32_t vTipoFormatacao) const {
    return sql().Con_Format(vExpressao, vTipoFormatacao);
}

std::string Camada_BaseDados::Con_FormatZero(const std::string& vExpressao,
                                             int16_t vQtdZeros) const {
    return sql().Con_FormatZero(vExpressao, vQtdZeros);
}

std::string Camada_BaseDados::Con_FormatCasasDecimais(const std::string& vExpressao,
                                                      int16_t vQtdCasas) const {
    return sql().Con_FormatCasasDecimais(vExpressao, vQtdCasas);
}

std::string Camada_BaseDados::Con_FormatTextoEmValor(const std::string& vExpressao, bool vMonetario,
                                                     int16_t vDivisor) const {
    return sql().Con_FormatTextoEmValor(vExpressao, vMonetario, vDivisor);
}

}  // namespace dados
