// Converte: the journal of an update run and the command that undoes the last run from it.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/Texto.h"
#include "data/CamadaDados.h"
#include "updater/Converte.h"
#include "updater/Desfazer.h"
#include "updater/Diario.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

namespace {

// `restaurar` through the data layer, so that it runs on either kind of database: one UPDATE
// of the product's key under condicaoDoProduto, the dates written as the run wrote them.
RestaurarProduto restaurarPelaCamada(dados::Camada_BaseDados& camada, const base::Regional& r) {
    // The returned function holds references to the layer and the regional settings, so both must
    // outlive it; the menu command below uses it within a single desfazerDiario call.
    return [&camada, &r](const ProdutoDiario& produto) {
        // The first journal line of a product has the values from before the whole run, even when
        // several rules changed the product in turn.
        const LinhaDiario& antes = produto.primeira;
        camada.EDITAR_CampoValor("cClassTrib", antes.cClassTribAnterior, dados::tipo_valor::Texto);
        const std::pair<const char*, const base::Valor*> datas[] = {
            {"DATA_ATUALIZADO", &antes.dataAtualizadoAnterior},
            {"DATA_QVR", &antes.dataQvrAnterior},
            {"DATA_WEB", &antes.dataWebAnterior}};
        // A whole day number is a plain date and a fraction is a time of day: 45000.0 is written
        // as Data, 45000.5 leaves 0.5 and is written as DataHora. Null is tested first, so it is
        // never asked for its day number, and it goes out as Data.
        for (const auto& [campo, valor] : datas) {
            // A date with a time of day is written with it.
            const bool comHora = !valor->eNulo() && std::fmod(valor->data(r).dias, 1.0) != 0.0;
            camada.EDITAR_CampoValor(
                campo, *valor, comHora ? dados::tipo_valor::DataHora : dados::tipo_valor::Data);
        }
        const auto literalData = [&](const base::Valor& v) {
            return camada.Con_DataHora(base::Trim(v.texto(r)), false, true, true);
        };
        // The check and the change are one statement: a product that no longer holds what the run
        // wrote fails the condition and is left alone, with no gap between looking and writing.
        camada.EDITAR_Executar_UPDATE("TABELA_PRO", condicaoDoProduto(produto, literalData), true,
                                      false, dados::tempo::Curto);
        // Zero rows has several causes: the product already has its old values, was changed since,
        // or is gone. The row is read back to tell them apart.
        if (camada.RegistrosAfetados > 0) return Desfecho::Restaurado;
        auto rs = exigirRecordset(camada.CONSULTA_Carregar(
            "SELECT " + colunasDoDiario() +
                " FROM TABELA_PRO WHERE CODIGO = " + literalSql(antes.codigo),
            false, true, dados::tempo::Consulta));
        // Stays empty when the product no longer exists, which desfechoSemRestaurar takes as
        // Mantido.
        std::vector<base::Valor> atuais;
        if (!rs->Eof())
            for (size_t i = 0; i < CamposDiario.size(); ++i)
                atuais.push_back(rs->Fields(static_cast<int32_t>(i)).Value());
        return desfechoSemRestaurar(produto, atuais, r);
    };
}

std::string nomeDoArquivo(const std::string& caminho) {
    return std::filesystem::path(caminho).filename().string();
}

}  // namespace

std::string Converte::pastaDoDiario() const {
    return pastaDiarios(sistema_, sPastaSistema_);
}

// The same origin is written into a new journal by pAtualizarProdutos and looked up by the undo
// command, so both must get it here: a different way of naming the database would leave earlier
// journals unmatched.
OrigemDiario Converte::origemDesteBanco() const {
    auto camada = dados::CamadaDados();
    if (dados::eSqlServer(camada->TipoBancoDados))
        return origemDoServidor(camada->vBancoOriginal_Conexao, sistema_.agora());
    return origemDoArquivo(camada->BancoDados_Local, sistema_.agora());
}

namespace {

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

// Reads one batch, the codes from inicio up to LoteAnteriores of them, in one query. With a batch
// size of 100 and 250 codes, a call with inicio 200 stops at 250. Codes that the query does not
// return are simply absent from the result, and registrarNoDiario then reads them one by one.
Converte::Anteriores Converte::pLerAnteriores(const std::vector<std::string>& codigos,
                                              size_t inicio) {
    const size_t fim = std::min(codigos.size(), inicio + LoteAnteriores);
    std::string lista;
    for (size_t k = inicio; k < fim; ++k) {
        if (k > inicio) lista += ", ";
        lista += literalSql(codigos[k]);
    }
    Anteriores anteriores;
    // With no codes the query would end in "IN ()", which is not valid SQL.
    if (lista.empty()) return anteriores;
    auto camada = dados::CamadaDados();
    auto rs = exigirRecordset(camada->CONSULTA_Carregar(
        "SELECT " + colunasDoDiario() + " FROM TABELA_PRO WHERE CODIGO IN (" + lista + ")", false,
        true, dados::tempo::Consulta));
    for (; !rs->Eof(); rs->MoveNext()) {
        LinhaDiario linha = linhaDoRegistro(*rs, sistema_.regional());
        // The key needs its own copy because the line that contains it is moved into the map by
        // the same call.
        std::string codigo = linha.codigo;
        anteriores.emplace(std::move(codigo), std::move(linha));
    }
    return anteriores;
}

// Must run before the product's UPDATE. Returns how many rows the journal now covers for this
// code, 1 or 0; pAtualizarProdutos stops the run if the UPDATE then changes more rows than that.
int32_t Converte::registrarNoDiario(Diario& diario, const Anteriores& anteriores,
                                    const std::string& codigo, const RegraDaLinha& regra,
                                    const std::string& textoLinha, const base::Valor& dataNova) {
    // The lines before this one are of UPDATEs that ran: a failure of this line's takes back
    // only this line.
    diario.firmar();
    LinhaDiario linha;
    if (auto lida = anteriores.find(codigo); lida != anteriores.end()) {
        linha = lida->second;
    } else {
        // Its key written otherwise by the batch's query (case), or gone since the rule's query.
        auto camada = dados::CamadaDados();
        auto rs = exigirRecordset(camada->CONSULTA_Carregar(
            "SELECT " + colunasDoDiario() + " FROM TABELA_PRO WHERE Codigo = " + literalSql(codigo),
            false, true, dados::tempo::Consulta));
        if (rs->Eof()) return 0;  // gone: its UPDATE changes nothing
        linha = linhaDoRegistro(*rs, sistema_.regional());
        // Keeps the spelling that the rule's query gave and that the UPDATE uses. produtosDoDiario
        // groups lines by exact text, so another spelling would split one product in two.
        linha.codigo = codigo;
    }
    // These new values are what the undo later looks for in the product to decide that nobody has
    // changed it since.
    linha.cClassTribNovo = regra.cClassTrib;
    linha.regra = textoLinha;
    linha.dataNova = dataNova;
    diario.registrar(linha);
    // A server commits each UPDATE at once: the line reaches the operating system before the
    // UPDATE is sent (a killed program loses none) and the disk itself within about 100 ms, as
    // the engine's own groups of commits do: a disk flush per product would cost more than the
    // UPDATE.
    if (dados::eSqlServer(dados::CamadaDados()->TipoBancoDados)) {
        diario.entregar();
        // A monotonic clock, so that setting the computer's time cannot hold back or hurry the
        // next sync.
        const double agora = sistema_.segundosMonotonicos();
        // With the last sync at 10.00 s, a line at 10.05 is only handed over, while one at 10.12
        // syncs itself and those before it. The time is kept in a member, so the interval runs on
        // across products and rules.
        if (agora - diarioSincronizadoEm_ >= 0.1) {
            diario.sincronizar();
            diarioSincronizadoEm_ = agora;
        }
    }
    return 1;
}

namespace {

// `nosso` must have its origin filled in, as it is read without a test; `ultimo` may lack one and
// then gets a text of its own.
std::string pergunta(const DiarioDaPasta& nosso, const std::optional<DiarioDaPasta>& ultimo,
                     size_t produtos, const base::Regional& r) {
    std::string texto = "A última atualização desta base de dados nesta estação foi feita em " +
                        descricaoDaOrigem(*nosso.origem, r) + " e alterou " +
                        std::to_string(produtos) + " produto(s) (diário " +
                        nomeDoArquivo(nosso.caminho) + ").";
    // The warning appears only when the folder's last journal is not the one about to be undone,
    // so the user does not take one run for the other.
    if (ultimo && ultimo->caminho != nosso.caminho)
        texto +=
            "\r\n\r\nAtenção: a atualização mais recente da pasta do diário é de outra base "
            "de dados ou de outra estação (" +
            (ultimo->origem ? descricaoDaOrigem(*ultimo->origem, r)
                            : std::string("origem não registrada")) +
            ", diário " + nomeDoArquivo(ultimo->caminho) + ") e não será desfeita.";
    return texto +
           "\r\n\r\nVocê deseja desfazer essa atualização? Cada produto volta a ter o cClassTrib "
           "e as datas que tinha antes dela; os produtos alterados depois dela não serão "
           "modificados.\r\n\r\nClique em SIM para desfazer\r\nClique em NÃO para manter os "
           "produtos como estão";
}

std::string resultado(const ResultadoDesfazer& r) {
    std::string texto = "Atualização desfeita.\r\n\r\n" + std::to_string(r.restaurados) +
                        " produto(s) restaurado(s).\r\n";
    if (r.jaRestaurados > 0)
        texto += std::to_string(r.jaRestaurados) +
                 " produto(s) já tinha(m) os valores de antes da atualização.\r\n";
    return texto + std::to_string(r.mantidos) +
           " produto(s) mantido(s) porque foram alterados depois da atualização.";
}

}  // namespace

// Finds this database's last journal, asks, restores the products and marks the journal, in that
// order. Nothing is changed before the user answers SIM.
void Converte::mnu_Desfazer_Atualizacao_Click() {
    try {
        const std::string pasta = pastaDoDiario();
        const std::vector<DiarioDaPasta> diarios = diariosDaPasta(pasta);
        const auto nosso = ultimoDiarioDe(diarios, origemDesteBanco());
        // diarios.back() stands for the folder's latest run, so these messages depend on
        // diariosDaPasta returning the newest journal last.
        if (!nosso) {
            std::string texto = "Nenhuma atualização foi registrada no diário.";
            if (!diarios.empty())
                texto =
                    "Nenhuma atualização desta base de dados feita nesta estação foi registrada "
                    "no diário. A última atualização da pasta do diário " +
                    std::string(diarios.back().origem
                                    ? "é de outra base de dados ou de outra estação"
                                    : "não diz de que base de dados é") +
                    " (diário " + nomeDoArquivo(diarios.back().caminho) +
                    ") e não é desfeita por aqui.";
            c_.caixa.mostrar({texto + "\r\n\r\nPasta do diário: " + pasta, ui::Icone::Aviso,
                              ui::Botoes::OK, 1, ""});
            return;
        }
        if (diarioDesfeito(nosso->caminho)) {
            c_.caixa.mostrar({"A última atualização já foi desfeita.\r\n\r\nDiário: " +
                                  nomeDoArquivo(nosso->caminho),
                              ui::Icone::Aviso, ui::Botoes::OK, 1, ""});
            return;
        }
        // Read here just for the number of products in the question; desfazerDiario reads the
        // journal again for the work itself.
        const auto produtos = produtosDoDiario(lerDiario(nosso->caminho, sistema_.regional()));
        // The list cannot be empty here, since `nosso` was found in it.
        const std::optional<DiarioDaPasta> ultimo = diarios.back();
        if (c_.caixa.mostrar({pergunta(*nosso, ultimo, produtos.size(), sistema_.regional()),
                              ui::Icone::Pergunta, ui::Botoes::SimNao, 2, ""}) != ui::Resposta::Sim)
            return;
        c_.janela.definirPonteiroOcupado(true);
        auto camada = dados::CamadaDados();
        const ResultadoDesfazer r = desfazerDiario(
            nosso->caminho, sistema_.regional(), restaurarPelaCamada(*camada, sistema_.regional()));
        // Reached only after every product was handled. An error midway leaves the journal
        // unmarked, so the command can be run again, and products restored the first time then
        // count as jaRestaurados.
        marcarDesfeito(nosso->caminho);
        c_.janela.definirPonteiroOcupado(false);
        c_.caixa.mostrar({resultado(r), ui::Icone::Nenhum, ui::Botoes::OK, 1, ""});
    } catch (const base::Erro& e) {
        // An error may come while the busy pointer is on, skipping the line that turns it off.
        c_.janela.definirPonteiroOcupado(false);
        mostrarErro(e, "Converte.mnu_Desfazer_Atualizacao_Click");
    }
}

}  // namespace atualizador
