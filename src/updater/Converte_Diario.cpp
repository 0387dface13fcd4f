// Converte: the journal of an update run and the command that undoes the last run from it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "data/CamadaDados.h"
#include "updater/Converte.h"
#include "updater/Desfazer.h"
#include "updater/Diario.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

namespace {

// `restaurar` through the data layer, so that it runs on either kind of database: one UPDATE
// of the product's key whose condition also asks for one of the codes the run gave it.
RestaurarProduto restaurarPelaCamada(dados::Camada_BaseDados& camada, const base::Regional& r) {
    return [&camada, &r](const ProdutoDiario& produto) {
        const LinhaDiario& antes = produto.primeira;
        camada.EDITAR_CampoValor("cClassTrib", antes.cClassTribAnterior, dados::tipo_valor::Texto);
        const std::pair<const char*, const base::Valor*> datas[] = {
            {"DATA_ATUALIZADO", &antes.dataAtualizadoAnterior},
            {"DATA_QVR", &antes.dataQvrAnterior},
            {"DATA_WEB", &antes.dataWebAnterior}};
        for (const auto& [campo, valor] : datas) {
            // A date with a time of day is written with it.
            const bool comHora = !valor->eNulo() && std::fmod(valor->data(r).dias, 1.0) != 0.0;
            camada.EDITAR_CampoValor(
                campo, *valor, comHora ? dados::tipo_valor::DataHora : dados::tipo_valor::Data);
        }
        camada.EDITAR_Executar_UPDATE("TABELA_PRO", condicaoDoProduto(produto), true, false,
                                      dados::tempo::Curto);
        return camada.RegistrosAfetados > 0;
    };
}

std::string nomeDoArquivo(const std::string& caminho) {
    return std::filesystem::path(caminho).filename().string();
}

}  // namespace

std::string Converte::pastaDoDiario() const {
    return pastaDiarios(sistema_, sPastaSistema_);
}

namespace {

// CamposDiario in a SELECT.
std::string colunasDiario() {
    std::string colunas;
    for (const auto& campo : CamposDiario) colunas += (colunas.empty() ? "" : ", ") + campo;
    return colunas;
}

// A product's values as the database holds them, read by place in CamposDiario's order.
LinhaDiario linhaDoRegistro(motor::Recordset& rs, const base::Regional& r) {
    std::vector<base::Valor> valores;
    for (size_t i = 0; i < CamposDiario.size(); ++i)
        valores.push_back(rs.Fields(static_cast<int32_t>(i)).Value());
    LinhaDiario linha;
    preencherLinha(linha, valores, r);
    return linha;
}

}  // namespace

Converte::Anteriores Converte::pLerAnteriores(const std::vector<std::string>& codigos,
                                              size_t inicio) {
    const size_t fim = std::min(codigos.size(), inicio + LoteAnteriores);
    std::string lista;
    for (size_t k = inicio; k < fim; ++k) {
        if (k > inicio) lista += ", ";
        lista += literalSql(codigos[k]);
    }
    Anteriores anteriores;
    if (lista.empty()) return anteriores;
    auto camada = dados::CamadaDados();
    auto rs = exigirRecordset(camada->CONSULTA_Carregar(
        "SELECT " + colunasDiario() + " FROM TABELA_PRO WHERE CODIGO IN (" + lista + ")", false,
        true, dados::tempo::Consulta));
    for (; !rs->Eof(); rs->MoveNext()) {
        LinhaDiario linha = linhaDoRegistro(*rs, sistema_.regional());
        std::string codigo = linha.codigo;
        anteriores.emplace(std::move(codigo), std::move(linha));
    }
    return anteriores;
}

int32_t Converte::registrarNoDiario(Diario& diario, const Anteriores& anteriores,
                                    const std::string& codigo, const RegraDaLinha& regra,
                                    const std::string& textoLinha) {
    LinhaDiario linha;
    if (auto lida = anteriores.find(codigo); lida != anteriores.end()) {
        linha = lida->second;
    } else {
        // Its key written otherwise by the batch's query (case), or gone since the rule's query.
        auto camada = dados::CamadaDados();
        auto rs = exigirRecordset(camada->CONSULTA_Carregar(
            "SELECT " + colunasDiario() + " FROM TABELA_PRO WHERE Codigo = " + literalSql(codigo),
            false, true, dados::tempo::Consulta));
        if (rs->Eof()) return 0;  // gone: its UPDATE changes nothing
        linha = linhaDoRegistro(*rs, sistema_.regional());
        linha.codigo = codigo;
    }
    linha.cClassTribNovo = regra.cClassTrib;
    linha.regra = textoLinha;
    diario.registrar(linha);
    // A server commits each UPDATE at once: the line reaches the operating system before the
    // UPDATE is sent (a killed program loses none) and the disk itself within about 100 ms, as
    // the engine's own groups of commits do: a disk flush per product would cost more than the
    // UPDATE.
    if (dados::eSqlServer(dados::CamadaDados()->TipoBancoDados)) {
        diario.entregar();
        const double agora = sistema_.segundosMonotonicos();
        if (agora - diarioSincronizadoEm_ >= 0.1) {
            diario.sincronizar();
            diarioSincronizadoEm_ = agora;
        }
    }
    return 1;
}

void Converte::mnu_Desfazer_Atualizacao_Click() {
    try {
        const std::string pasta = pastaDoDiario();
        const auto caminho = ultimoDiario(pasta);
        if (!caminho) {
            c_.caixa.mostrar(
                {"Nenhuma atualização foi registrada no diário.\r\n\r\nPasta do "
                 "diário: " +
                     pasta,
                 ui::Icone::Aviso, ui::Botoes::OK, 1, ""});
            return;
        }
        if (diarioDesfeito(*caminho)) {
            c_.caixa.mostrar(
                {"A última atualização já foi desfeita.\r\n\r\nDiário: " + nomeDoArquivo(*caminho),
                 ui::Icone::Aviso, ui::Botoes::OK, 1, ""});
            return;
        }
        const auto produtos = produtosDoDiario(lerDiario(*caminho, sistema_.regional()));
        const std::string pergunta =
            "A última atualização alterou " + std::to_string(produtos.size()) +
            " produto(s) (diário " + nomeDoArquivo(*caminho) +
            ").\r\n\r\nVocê deseja desfazer essa atualização? Cada produto volta a ter o "
            "cClassTrib e as datas que tinha antes dela; os produtos cujo cClassTrib foi "
            "alterado depois dela não serão modificados.\r\n\r\nClique em SIM para desfazer\r\n"
            "Clique em NÃO para manter os produtos como estão";
        if (c_.caixa.mostrar({pergunta, ui::Icone::Pergunta, ui::Botoes::SimNao, 2, ""}) !=
            ui::Resposta::Sim)
            return;
        c_.janela.definirPonteiroOcupado(true);
        auto camada = dados::CamadaDados();
        const ResultadoDesfazer r = desfazerDiario(
            *caminho, sistema_.regional(), restaurarPelaCamada(*camada, sistema_.regional()));
        marcarDesfeito(*caminho);
        c_.janela.definirPonteiroOcupado(false);
        c_.caixa.mostrar({"Atualização desfeita.\r\n\r\n" + std::to_string(r.restaurados) +
                              " produto(s) restaurado(s).\r\n" + std::to_string(r.mantidos) +
                              " produto(s) mantido(s) porque o cClassTrib foi alterado depois "
                              "da atualização.",
                          ui::Icone::Nenhum, ui::Botoes::OK, 1, ""});
    } catch (const base::Erro& e) {
        c_.janela.definirPonteiroOcupado(false);
        mostrarErro(e, "Converte.mnu_Desfazer_Atualizacao_Click");
    }
}

}  // namespace atualizador
