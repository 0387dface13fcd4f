// LinhaRegra: reading a rule back from its row text.
#include "updater/LinhaRegra.h"

#include "base/Erro.h"
#include "base/Texto.h"

namespace atualizador {

std::string ncmDaLinha(const std::string& texto) {
    return base::Left(texto, base::InStr(texto, " -> ") - 1);
}

RegraDaLinha lerLinha(const std::string& texto) {
    RegraDaLinha regra;
    regra.ncm = ncmDaLinha(texto);
    const std::string resto = base::Mid(texto, base::Len(regra.ncm) + 5);
    const int32_t barra = base::InStr(resto, " | ");
    if (base::InStr(texto, " | ") == 0 || barra == 0) {
        regra.cClassTrib = resto;
    } else {
        regra.cClassTrib = base::Left(resto, barra - 1);
        regra.palavras = base::Mid(resto, barra + 3);
    }
    return regra;
}

std::string filtroDaRegra(const RegraDaLinha& regra,
                          const std::function<std::string(const std::string&)>& curingas) {
    std::string filtro;
    if (!regra.palavras.empty()) {
        for (const std::string& parte : base::Split(regra.palavras, ",")) {
            if (filtro.empty()) filtro = "(";
            if (filtro != "(") filtro += " OR ";
            filtro += " (DESCRICAO LIKE " + curingas("'*" + base::Trim(parte) + "*') ");
        }
        filtro += ")";
    }
    return filtro;
}

std::string instrucaoDaRegra(const RegraDaLinha& regra,
                             const std::function<std::string(const std::string&)>& curingas,
                             const std::string& colunas) {
    const std::string filtro = filtroDaRegra(regra, curingas);
    std::string condicao = "LEFT(NCM," + std::to_string(base::Len(regra.ncm)) + ") = '" +
                           regra.ncm + "' AND (CCLASSTRIB <> '" + regra.cClassTrib +
                           "' OR CCLASSTRIB IS NULL) ";
    if (!filtro.empty()) condicao += " AND " + filtro;
    return "SELECT " + colunas + " FROM TABELA_PRO WHERE " + condicao;
}

std::string literalSql(const std::string& texto) {
    return "'" + base::Replace(texto, "'", "''") + "'";
}

std::unique_ptr<motor::Recordset> exigirRecordset(std::unique_ptr<motor::Recordset> rs) {
    if (!rs) throw base::Erro(91, "Variável de objeto ou variável do bloco With não definida");
    return rs;
}

}  // namespace atualizador
