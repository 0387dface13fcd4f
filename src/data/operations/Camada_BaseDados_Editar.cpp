// Record editing: the field/value list and the UPDATE built from it.
#include <cmath>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"

namespace dados {

void Camada_BaseDados::EDITAR_CampoValor(const std::string& vCampo, const base::Valor& vValor,
                                         int32_t vTipo) {
    const base::Regional& r = sistema_.regional();
    std::string valor;
    if (vValor.eNulo()) {
        valor = "NULL";
    } else {
        switch (vTipo) {
            case tipo_valor::Texto:
                valor = Con_Texto(base::Trim(vValor.texto(r)));
                break;
            case tipo_valor::Numero:
            case tipo_valor::Outro:
                valor = base::Trim(vValor.texto(r));
                break;
            case tipo_valor::Decimal: {
                std::string texto = vValor.texto(r);
                if (texto.find_first_of("/*-+") == std::string::npos) {
                    texto = base::Valor(vValor.moeda(r)).texto(r);
                }
                valor = Con_Valor(base::Valor(base::Trim(texto)));
                break;
            }
            case tipo_valor::Data:
            case tipo_valor::DataHora:
                // A date of a whole day is written from its serial, as its text would give it.
                if (vValor.tipo() == base::TipoValor::Data &&
                    std::floor(vValor.data(r).dias) == vValor.data(r).dias)
                    valor = sql().Con_DataHoraSerial(vValor.data(r).dias,
                                                     vTipo == tipo_valor::DataHora, true);
                else
                    valor = Con_DataHora(base::Trim(vValor.texto(r)), vTipo == tipo_valor::DataHora,
                                         true, true, false);
                break;
            case tipo_valor::Booleano:
                valor = Con_Boolean(vValor.booleano(r));
                break;
            default:
                break;
        }
    }
    EditarCampoValor.emplace_back().AddCampoValor(vCampo, valor);
}

void Camada_BaseDados::pJuntarLista(
    std::string& texto,
    const std::function<void(std::string&, const Camada_BaseDados_Estrutura&)>& vPeca) const {
    const size_t inicio = texto.size();
    for (const Camada_BaseDados_Estrutura& par : EditarCampoValor) {
        if (texto.find_first_not_of(' ', inicio) != std::string::npos) texto += ", ";
        vPeca(texto, par);
    }
}

std::string Camada_BaseDados::Func_Get_SQL_EDITAR_Executar_UPDATE(
    const std::string& vTabela, const std::string& vWhere,
    bool /*vRotinaQueChamaTemTratamentoErro*/, bool /*vRodarComoAccess*/,
    int16_t /*vTimeOut*/) const {
    std::string sql;
    sql.reserve(32 + vTabela.size() + vWhere.size() + 48 * EditarCampoValor.size());
    sql += "UPDATE ";
    sql += vTabela;
    sql += " SET ";
    pJuntarLista(sql, [](std::string& texto, const auto& par) {
        texto += par.comCampo;
        texto += " = ";
        texto += par.comValor;
    });
    if (vWhere.find_first_not_of(' ') != std::string::npos) {
        sql += " WHERE ";
        sql += vWhere;
    }
    return sql;
}

void Camada_BaseDados::EDITAR_Executar_UPDATE(const std::string& vTabela, const std::string& vWhere,
                                              bool vRotinaQueChamaTemTratamentoErro,
                                              bool vRodarComoAccess, int16_t vTimeOut) {
    if (vWhere.find_first_not_of(' ') == std::string::npos && base::UCase(vTabela) != "TABELA_NF" &&
        base::UCase(vTabela) != "TABELA_CONFIG") {
        mostrarRegistrando(0, {std::string("Erro catastrófico: UPDATE SEM TABELA!") + kQuebra +
                                   "O comando não foi executado!",
                               ui::Icone::Erro, ui::Botoes::OK, 1, "ATENÇÃO!"});
        return;
    }
    std::string sql = Func_Get_SQL_EDITAR_Executar_UPDATE(vTabela, vWhere);
    COMANDO_Executar(sql, vRotinaQueChamaTemTratamentoErro, vRodarComoAccess, true, vTimeOut);
    EDITAR_Limpar();
}

}  // namespace dados
