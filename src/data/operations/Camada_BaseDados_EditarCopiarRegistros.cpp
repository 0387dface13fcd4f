// Record copying: the current record of a recordset as field/value pairs for an INSERT, and the
// SQL text behind a stored query definition.
#include <cmath>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"

namespace dados {

namespace {

constexpr const char* kPrefixoTabela = "TABELA_";
constexpr int32_t kTamanhoTextoComHora = 12;

// A date value with a time of day on the first day of the calendar: its text is the time alone.
bool EHoraSozinha(const base::Valor& valor, const base::Regional& r) {
    if (valor.tipo() != base::TipoValor::Data) return false;
    const double dias = valor.data(r).dias;
    return dias != 0 && std::trunc(dias) == 0;
}

// The value kind of the field/value list that writes a field of this engine type.
int32_t TipoDoCampo(const motor::Field& campo, const base::Regional& r) {
    switch (static_cast<motor::TipoCampo>(campo.Type())) {
        case motor::TipoCampo::Booleano:
            return tipo_valor::Booleano;
        case motor::TipoCampo::Byte:
        case motor::TipoCampo::Inteiro:
        case motor::TipoCampo::Longo:
            return tipo_valor::Numero;
        case motor::TipoCampo::Moeda:
        case motor::TipoCampo::Simples:
        case motor::TipoCampo::Duplo:
            return tipo_valor::Decimal;
        case motor::TipoCampo::Data:
        case motor::TipoCampo::Hora: {
            // A bare date is ten characters long; one with a time of day is longer. A time
            // alone is shorter and must keep its time too.
            const base::Valor& valor = campo.Value();
            if (valor.eNulo()) return tipo_valor::Data;
            return base::Len(base::Trim(valor.texto(r))) >= kTamanhoTextoComHora ||
                           EHoraSozinha(valor, r)
                       ? tipo_valor::DataHora
                       : tipo_valor::Data;
        }
        case motor::TipoCampo::Texto:
        case motor::TipoCampo::Memo:
            return tipo_valor::Texto;
        default:
            return tipo_valor::Outro;
    }
}

}  // namespace

std::string Camada_BaseDados::pRetornaSQLConsulta(const std::string& vConsulta) {
    try {
        return banco().QueryDefs()(vConsulta).SQL();
    } catch (const base::Erro&) {
        return vConsulta;
    }
}

std::string Camada_BaseDados::pTabelaDoRegistro(const motor::Recordset& vRecordset,
                                                const std::string& vTabelaRecebidaDireto) {
    if (!base::Trim(vTabelaRecebidaDireto).empty()) return base::UCase(vTabelaRecebidaDireto);
    std::string nome = vRecordset.Name();
    if (eSqlServer()) nome = pRetornaSQLConsulta(nome);
    if (base::UCase(base::Left(nome, 7)) == kPrefixoTabela) return base::UCase(nome);
    // The first table the statement names, whatever clause it stands in.
    const std::string texto = base::UCase(nome) + " ";
    const int32_t inicio = base::InStr(texto, kPrefixoTabela);
    if (inicio == 0) {
        throw base::Erro(base::erros::ArgumentoInvalido,
                         "A consulta não nomeia nenhuma tabela TABELA_: " + nome,
                         "Camada_BaseDados.EDITAR_CopiarRegistros");
    }
    return base::Mid(texto, inicio, base::InStr(inicio, texto, " ") - inicio);
}

bool Camada_BaseDados::EDITAR_CopiarRegistros(motor::Recordset& RSTabelaOrigem,
                                              const std::string& vRestricoes,
                                              const std::string& vNaoNulos,
                                              const std::string& vTabelaRecebidaDireto) {
    try {
        const base::Regional& r = sistema_.regional();
        const std::string tabela = pTabelaDoRegistro(RSTabelaOrigem, vTabelaRecebidaDireto);
        const std::string restricoes = base::UCase(vRestricoes);
        motor::Fields& campos = RSTabelaOrigem.Fields();
        for (int32_t i = 0; i < campos.Count(); ++i) {
            motor::Field& campo = campos(i);
            if (!Existe_Campo(tabela, campo.Name())) continue;
            const std::string marcado = "," + base::UCase(campo.Name()) + ",";
            if (base::InStr(restricoes, marcado) > 0) {
                if (base::InStr(vNaoNulos, marcado) > 0) {
                    EDITAR_CampoValor(campo.Name(), base::Valor(int16_t{0}), tipo_valor::Numero);
                }
                continue;
            }
            EDITAR_CampoValor(campo.Name(), campo.Value(), TipoDoCampo(campo, r));
        }
        return true;
    } catch (const base::Erro&) {
        return false;
    }
}

}  // namespace dados
