// Desfazer: the undo of a run, line by line from the last, and the journal marked afterwards.
#include "updater/Desfazer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Erro.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar) {
    if (diarioDesfeito(caminho))
        throw base::Erro(3001, "A atualização do diário '" + caminho + "' já foi desfeita.",
                         "Desfazer");
    const std::vector<LinhaDiario> linhas = lerDiario(caminho, regional);
    ResultadoDesfazer resultado;
    for (auto linha = linhas.rbegin(); linha != linhas.rend(); ++linha) {
        if (restaurar(*linha))
            ++resultado.restaurados;
        else
            ++resultado.mantidos;
    }
    return resultado;
}

void marcarDesfeito(const std::string& caminho) {
    std::error_code erro;
    std::filesystem::rename(caminho, caminhoDesfeito(caminho), erro);
    if (erro)
        throw base::Erro(75,
                         "Os produtos foram restaurados, mas não foi possível marcar o diário '" +
                             caminho + "' como desfeito: " + erro.message() + ".",
                         "Desfazer");
}

RestaurarProduto restaurarNoBanco(motor::Database& banco, const base::Regional& regional) {
    return [&banco, &regional](const LinhaDiario& linha) {
        auto texto = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL") : literalSql(v.texto(regional));
        };
        auto data = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL")
                             : "CVDATE(" + literalSql(v.texto(regional)) + ")";
        };
        banco.Execute("UPDATE TABELA_PRO SET CCLASSTRIB = " + texto(linha.cClassTribAnterior) +
                          ", DATA_ATUALIZADO = " + data(linha.dataAtualizadoAnterior) +
                          ", DATA_QVR = " + data(linha.dataQvrAnterior) +
                          ", DATA_WEB = " + data(linha.dataWebAnterior) +
                          " WHERE CODIGO = " + literalSql(linha.codigo) +
                          " AND CCLASSTRIB = " + literalSql(linha.cClassTribNovo),
                      motor::dbFailOnError);
        return banco.RecordsAffected() > 0;
    };
}

}  // namespace atualizador
