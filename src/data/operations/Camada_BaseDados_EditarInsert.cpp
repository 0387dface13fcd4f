// Inserting records: the INSERT of the field/value list, with explicit identity values where
// SQL Server needs them, and the counter-key swap of the movement tables after it.
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"

namespace dados {

std::string Camada_BaseDados::pTextoInsert(const std::string& vTabela,
                                           bool bInsert_Key_Unidade_Negocio) const {
    std::string sql = "INSERT INTO " + vTabela + " (";
    pJuntarLista(sql, [](std::string& texto, const auto& par) { texto += par.comCampo; });
    sql += ") VALUES (";
    pJuntarLista(sql, [](std::string& texto, const auto& par) { texto += par.comValor; });
    sql += ")";
    if (eSqlServer() && (bInsert_Key_Unidade_Negocio || base::UCase(vTabela) == "TABELA_OPER")) {
        sql = "SET IDENTITY_INSERT " + vTabela + " ON" + kQuebra + sql + kQuebra +
              "SET IDENTITY_INSERT " + vTabela + " OFF";
    }
    return sql;
}

void Camada_BaseDados::EDITAR_Executar_INSERT(const std::string& vTabela,
                                              bool vRotinaQueChamaTemTratamentoErro,
                                              bool vCopiandoRegistro,
                                              bool bInsert_Key_Unidade_Negocio) {
    std::string sql = pTextoInsert(vTabela, bInsert_Key_Unidade_Negocio);
    COMANDO_Executar(sql, vRotinaQueChamaTemTratamentoErro, false, true, tempo::Consulta);
    EDITAR_Limpar();
    if (vCopiandoRegistro) return;
    pTrocarChaveDaTabela(vTabela);
}

}  // namespace dados
