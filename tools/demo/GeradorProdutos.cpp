// GeradorProdutos: the demo products, drawn by a fixed-seed generator from the rules and the
// NCM table.
#include "tools/demo/GeradorProdutos.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <random>

#include "base/Erro.h"
#include "base/Texto.h"
#include "updater/RegrasEmbutidas.h"

namespace demo {

namespace {

std::vector<std::vector<std::string>> lerCsv(const std::string& caminho) {
    std::ifstream arquivo(caminho);
    if (!arquivo) throw base::Erro(53, "Arquivo não encontrado: '" + caminho + "'");
    std::vector<std::vector<std::string>> linhas;
    std::string linha;
    std::getline(arquivo, linha);  // header
    while (std::getline(arquivo, linha)) {
        if (linha.empty()) continue;
        auto campos = base::Split(linha, ";");
        for (auto& c : campos)
            if (c.size() >= 2 && c.front() == '"')
                c = base::Replace(c.substr(1, c.size() - 2), "\"\"", "\"");
        linhas.push_back(std::move(campos));
    }
    return linhas;
}

// The code that the last rule for the NCM gives, which is what an update leaves.
std::map<std::string, std::string> codigoFinalPorNcm() {
    std::map<std::string, std::string> codigos;
    for (const auto& r : atualizador::RegrasEmbutidas)
        codigos[std::string(r.ncm)] = std::string(r.cClassTrib);
    return codigos;
}

std::string comPontos(const std::string& ncm) {
    return ncm.substr(0, 4) + "." + ncm.substr(4, 2) + "." + ncm.substr(6);
}

}  // namespace

std::vector<Produto> gerarProdutos(int quantidade, const std::string& pastaDados) {
    std::map<std::string, std::string> descricoes;
    std::vector<std::string> outrosNcms;
    const auto codigoFinal = codigoFinalPorNcm();
    for (const auto& campos : lerCsv(pastaDados + "/ncm_demo.csv")) {
        if (campos.size() < 2) continue;
        descricoes[campos[0]] = campos[1];
        if (!codigoFinal.count(campos[0])) outrosNcms.push_back(campos[0]);
    }
    std::vector<std::string> codigos;
    for (const auto& campos : lerCsv(pastaDados + "/cclasstrib.csv")) codigos.push_back(campos[0]);

    std::mt19937 gerador(20261218);
    auto sorteio = [&](int n) { return static_cast<int>(gerador() % static_cast<unsigned>(n)); };
    const char* const medidas[] = {"", " 1KG", " 500G", " 200G", " CX 12", " 2L"};

    std::vector<Produto> produtos;
    produtos.reserve(quantidade);
    for (int i = 1; i <= quantidade; ++i) {
        char numero[16];
        std::snprintf(numero, sizeof numero, "%06d", i);
        Produto p;
        p.codigo = i % 97 == 0 ? std::string("D'") + numero : numero;

        const auto& regra = atualizador::RegrasEmbutidas[sorteio(atualizador::QuantidadeRegras)];
        const std::string ncmRegra(regra.ncm);
        const int tipo = sorteio(100);
        std::string ncmBase = ncmRegra;
        if (tipo < 58) {
            p.ncm = ncmRegra;
        } else if (tipo < 63) {
            p.ncm = ncmRegra + "01";  // longer than eight digits
        } else if (tipo < 67) {
            p.ncm = comPontos(ncmRegra);
        } else if (tipo < 70) {
            p.ncm = std::nullopt;
        } else {
            ncmBase = outrosNcms[sorteio(static_cast<int>(outrosNcms.size()))];
            p.ncm = ncmBase;
        }

        std::string descricao = descricoes.count(ncmBase) ? descricoes[ncmBase] : "PRODUTO";
        if (tipo < 70 && !regra.palavras.empty() && sorteio(2) == 0) {
            const auto termos = base::Split(regra.palavras, ",");
            descricao =
                base::Trim(termos[sorteio(static_cast<int>(termos.size()))]) + " " + descricao;
        }
        p.descricao = base::Left(descricao + medidas[sorteio(6)], 120);

        const int codigo = sorteio(100);
        if (codigo < 35)
            p.cClassTrib = std::nullopt;
        else if (codigo < 55 && codigoFinal.count(ncmBase))
            p.cClassTrib = codigoFinal.at(ncmBase);
        else
            p.cClassTrib = codigos[sorteio(static_cast<int>(codigos.size()))];
        produtos.push_back(std::move(p));
    }
    return produtos;
}

}  // namespace demo
