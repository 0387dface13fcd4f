// Desfazer: the undo of a run, line by line from the last, and the journal marked afterwards.
#include "updater/Desfazer.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "base/Erro.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

std::vector<ProdutoDiario> produtosDoDiario(const std::vector<LinhaDiario>& linhas) {
    std::vector<ProdutoDiario> produtos;
    std::unordered_map<std::string, size_t> posicao;
    for (const LinhaDiario& linha : linhas) {
        const auto [it, novo] = posicao.emplace(linha.codigo, produtos.size());
        if (novo) produtos.push_back({linha, {}});
        produtos[it->second].codigosDaExecucao.push_back(linha.cClassTribNovo);
    }
    return produtos;
}

ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar) {
    if (diarioDesfeito(caminho))
        throw base::Erro(3001, "A atualização do diário '" + caminho + "' já foi desfeita.",
                         "Desfazer");
    ResultadoDesfazer resultado;
    for (const ProdutoDiario& produto : produtosDoDiario(lerDiario(caminho, regional))) {
        if (restaurar(produto))
            ++resultado.restaurados;
        else
            ++resultado.mantidos;
    }
    return resultado;
}

std::string condicaoDoProduto(const ProdutoDiario& produto) {
    std::string codigos;
    for (const std::string& c : produto.codigosDaExecucao)
        codigos += (codigos.empty() ? "" : ", ") + literalSql(c);
    return "CODIGO = " + literalSql(produto.primeira.codigo) + " AND CCLASSTRIB IN (" + codigos +
           ")";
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
    return [&banco, &regional](const ProdutoDiario& produto) {
        auto texto = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL") : literalSql(v.texto(regional));
        };
        auto data = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL")
                             : "CVDATE(" + literalSql(v.texto(regional)) + ")";
        };
        const LinhaDiario& antes = produto.primeira;
        banco.Execute("UPDATE TABELA_PRO SET CCLASSTRIB = " + texto(antes.cClassTribAnterior) +
                          ", DATA_ATUALIZADO = " + data(antes.dataAtualizadoAnterior) +
                          ", DATA_QVR = " + data(antes.dataQvrAnterior) + ", DATA_WEB = " +
                          data(antes.dataWebAnterior) + " WHERE " + condicaoDoProduto(produto),
                      motor::dbFailOnError);
        return banco.RecordsAffected() > 0;
    };
}

}  // namespace atualizador
