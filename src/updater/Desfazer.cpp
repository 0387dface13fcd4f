// Desfazer: the undo of a run, product by product, and the journal marked afterwards.
#include "updater/Desfazer.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "base/Erro.h"
#include "platform/engine/Recordset.h"
#include "platform/os/ErroArquivo.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

namespace {

// The run writes one same date to these three columns, so condicaoDoProduto tests them all against
// one list.
constexpr const char* CamposData[] = {"DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"};

// "a, b" of the texts, each as `escrever` writes it.
template <class T, class F>
std::string lista(const std::vector<T>& itens, F&& escrever) {
    std::string texto;
    for (const T& item : itens) texto += (texto.empty() ? "" : ", ") + escrever(item);
    return texto;
}

// Null and empty both become nullopt and so compare equal to each other, but differ from any text.
std::optional<std::string> textoOuNulo(const base::Valor& v, const base::Regional& r) {
    if (v.eNulo() || v.eVazio()) return std::nullopt;
    return v.texto(r);
}

}  // namespace

// Gathers the lines by product, in order of first appearance. If one rule took a product from A to
// B and a later one from B to C, the result is one entry whose `primeira` holds A as the previous
// code and whose codigosDaExecucao is B, C.
std::vector<ProdutoDiario> produtosDoDiario(const std::vector<LinhaDiario>& linhas) {
    std::vector<ProdutoDiario> produtos;
    std::unordered_map<std::string, size_t> posicao;
    for (const LinhaDiario& linha : linhas) {
        // emplace adds nothing for a known code. For a new one the size stored is the index that
        // the push_back below fills.
        const auto [it, novo] = posicao.emplace(linha.codigo, produtos.size());
        if (novo) produtos.push_back({linha, {}, {}});
        // Taken after the push_back, which may move the vector's elements.
        ProdutoDiario& p = produtos[it->second];
        p.codigosDaExecucao.push_back(linha.cClassTribNovo);
        // Dates are kept once each; a run that passes midnight can give a product two. Null ones
        // are left out because a NULL in an IN list matches nothing.
        if (!linha.dataNova.eNulo() && !linha.dataNova.eVazio() &&
            std::find(p.datasDaExecucao.begin(), p.datasDaExecucao.end(), linha.dataNova) ==
                p.datasDaExecucao.end())
            p.datasDaExecucao.push_back(linha.dataNova);
    }
    return produtos;
}

// Walks the journal and counts outcomes; how a product is restored is left to `restaurar`. An
// exception from it ends the walk, leaving earlier products restored. Marking the journal is the
// caller's step.
ResultadoDesfazer desfazerDiario(const std::string& caminho, const base::Regional& regional,
                                 const RestaurarProduto& restaurar) {
    if (diarioDesfeito(caminho))
        throw base::Erro(3001, "A atualização do diário '" + caminho + "' já foi desfeita.",
                         "Desfazer");
    ResultadoDesfazer resultado;
    for (const ProdutoDiario& produto : produtosDoDiario(lerDiario(caminho, regional))) {
        switch (restaurar(produto)) {
            case Desfecho::Restaurado:
                ++resultado.restaurados;
                break;
            case Desfecho::JaRestaurado:
                ++resultado.jaRestaurados;
                break;
            case Desfecho::Mantido:
                ++resultado.mantidos;
                break;
        }
    }
    return resultado;
}

// True only while the product still looks as the run left it. Any of the run's codes is accepted,
// not just the last, because a line is journaled before its UPDATE and the run may have stopped
// between the two.
std::string condicaoDoProduto(const ProdutoDiario& produto,
                              const std::function<std::string(const base::Valor&)>& literalData) {
    const LinhaDiario& l = produto.primeira;
    std::string c = "CODIGO = " + literalSql(l.codigo) + " AND CCLASSTRIB IN (" +
                    lista(produto.codigosDaExecucao, literalSql) + ")";
    // "NCM = NULL" is never true in SQL, so a null NCM needs its own test.
    c += l.ncm.eNulo() ? " AND NCM IS NULL"
                       : " AND NCM = " + literalSql(l.ncm.texto(base::Regional::brasileiro()));
    // Without dates in the journal, the code, the cClassTrib and the NCM alone decide.
    if (produto.datasDaExecucao.empty()) return c;
    const std::string datas = lista(produto.datasDaExecucao, literalData);
    for (const char* campo : CamposData) c += std::string(" AND ") + campo + " IN (" + datas + ")";
    return c;
}

Desfecho desfechoSemRestaurar(const ProdutoDiario& produto, const std::vector<base::Valor>& atuais,
                              const base::Regional& r) {
    // No row was read: the product is gone, and it counts as kept.
    if (atuais.size() != CamposDiario.size()) return Desfecho::Mantido;
    const LinhaDiario& antes = produto.primeira;
    const base::Valor* anteriores[] = {&antes.cClassTribAnterior, &antes.dataAtualizadoAnterior,
                                       &antes.dataQvrAnterior, &antes.dataWebAnterior};
    // The first two fields of CamposDiario are skipped: atuais[2] is compared with the previous
    // cClassTrib and atuais[3] to atuais[5] with the dates. A change in that field order must be
    // made here too.
    for (size_t i = 0; i < 4; ++i)
        if (textoOuNulo(atuais[i + 2], r) != textoOuNulo(*anteriores[i], r))
            return Desfecho::Mantido;
    return Desfecho::JaRestaurado;
}

// Renaming the file is the mark itself, so this comes after the products are restored; the error
// text says that they already were.
void marcarDesfeito(const std::string& caminho) {
    std::error_code erro;
    std::filesystem::rename(caminho, caminhoDesfeito(caminho), erro);
    if (erro)
        throw base::Erro(75,
                         "Os produtos foram restaurados, mas não foi possível marcar o diário '" +
                             caminho + "' como desfeito: " + os::textoErroSistema(erro.value()) +
                             ".",
                         "Desfazer");
}

// Does the work of restaurarPelaCamada directly on an engine database, which must outlive the
// returned function, as must the regional settings.
RestaurarProduto restaurarNoBanco(motor::Database& banco, const base::Regional& regional) {
    return [&banco, &regional](const ProdutoDiario& produto) {
        auto texto = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL") : literalSql(v.texto(regional));
        };
        // Serves both the SET list, where NULL puts back an empty date, and the condition, whose
        // dates produtosDoDiario has already cleared of nulls.
        auto data = [&](const base::Valor& v) {
            return v.eNulo() ? std::string("NULL")
                             : "CVDATE(" + literalSql(v.texto(regional)) + ")";
        };
        const LinhaDiario& antes = produto.primeira;
        banco.Execute("UPDATE TABELA_PRO SET CCLASSTRIB = " + texto(antes.cClassTribAnterior) +
                          ", DATA_ATUALIZADO = " + data(antes.dataAtualizadoAnterior) +
                          ", DATA_QVR = " + data(antes.dataQvrAnterior) +
                          ", DATA_WEB = " + data(antes.dataWebAnterior) + " WHERE " +
                          condicaoDoProduto(produto, data),
                      motor::dbFailOnError);
        if (banco.RecordsAffected() > 0) return Desfecho::Restaurado;
        auto rs =
            banco.OpenRecordset("SELECT " + colunasDoDiario() +
                                    " FROM TABELA_PRO WHERE CODIGO = " + literalSql(antes.codigo),
                                motor::dbOpenSnapshot);
        std::vector<base::Valor> atuais;
        if (!rs->Eof())
            for (size_t i = 0; i < CamposDiario.size(); ++i)
                atuais.push_back(rs->Fields(static_cast<int32_t>(i)).Value());
        rs->Close();
        return desfechoSemRestaurar(produto, atuais, regional);
    };
}

}  // namespace atualizador
