// Converte: the journal of an update run and the command that undoes the last run from it.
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
// of the product's key whose condition also asks for the run's code.
RestaurarProduto restaurarPelaCamada(dados::Camada_BaseDados& camada, const base::Regional& r) {
    return [&camada, &r](const LinhaDiario& linha) {
        camada.EDITAR_CampoValor("cClassTrib", linha.cClassTribAnterior, 0);
        const std::pair<const char*, const base::Valor*> datas[] = {
            {"DATA_ATUALIZADO", &linha.dataAtualizadoAnterior},
            {"DATA_QVR", &linha.dataQvrAnterior},
            {"DATA_WEB", &linha.dataWebAnterior}};
        for (const auto& [campo, valor] : datas) {
            // A date with a time of day is written with it.
            const bool comHora = !valor->eNulo() && std::fmod(valor->data(r).dias, 1.0) != 0.0;
            camada.EDITAR_CampoValor(campo, *valor, comHora ? 4 : 3);
        }
        camada.EDITAR_Executar_UPDATE("TABELA_PRO",
                                      "Codigo = " + literalSql(linha.codigo) +
                                          " AND CCLASSTRIB = " + literalSql(linha.cClassTribNovo),
                                      true, false, 3);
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

void Converte::registrarNoDiario(std::unique_ptr<Diario>& diario, const std::string& codigo,
                                 const RegraDaLinha& regra, const std::string& textoLinha) {
    auto camada = dados::CamadaDados();
    auto rs = exigirRecordset(camada->CONSULTA_Carregar(
        "SELECT NCM, CCLASSTRIB, DATA_ATUALIZADO, DATA_QVR, DATA_WEB FROM TABELA_PRO WHERE "
        "Codigo = " +
            literalSql(codigo),
        false, true, 270));
    if (rs->Eof()) return;  // gone since the rule's query: its UPDATE changes nothing
    LinhaDiario linha{codigo,
                      rs->Fields("NCM").Value(),
                      rs->Fields("CCLASSTRIB").Value(),
                      rs->Fields("DATA_ATUALIZADO").Value(),
                      rs->Fields("DATA_QVR").Value(),
                      rs->Fields("DATA_WEB").Value(),
                      regra.cClassTrib,
                      textoLinha};
    rs->Close();
    if (!diario)
        diario = std::make_unique<Diario>(pastaDoDiario(), sistema_.agora(), sistema_.regional());
    diario->registrar(linha);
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
        const auto linhas = lerDiario(*caminho, sistema_.regional());
        const std::string pergunta =
            "A última atualização alterou " + std::to_string(linhas.size()) +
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
