// Converte: the two buttons and the query or update run over the checked rules.
#include <cmath>
#include <optional>

#include "base/Texto.h"
#include "data/CamadaDados.h"
#include "updater/Converte.h"
#include "updater/Diario.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

namespace {

const char* const Isencao =
    "As alterações que serão realizadas nos produtos dependem de informações que estão "
    "gravadas no cadastro dos seus produtos, como o NCM e a descrição do produto, e são de "
    "inteira responsabilidade da sua empresa.\r\n"
    "\r\n"
    "A Brintal se isenta de qualquer responsabilidade quanto as alterações que serão "
    "realizadas.\r\n"
    "\r\n"
    "Você deseja continuar?\r\n"
    "\r\n"
    "Clique em SIM para iniciar\r\n"
    "Clique em NÃO caso não concorde";

std::string mensagemFinal(bool bAtualizar, int32_t total) {
    if (bAtualizar)
        return "Operação finalizada.\r\n\r\n" +
               (total <= 0 ? std::string("Nenhum produto foi alterado.")
                           : std::to_string(total) + " produtos foram alterados.");
    return "Consulta finalizada.\r\n\r\n" +
           (total <= 0
                ? std::string("Nenhum produto foi localizado para a alteração do cClassTrib.")
                : std::to_string(total) +
                      " produto(s) foi(foram) localizado(s) para a alteração do "
                      "cClassTrib.");
}

// While an update run lasts, its journal reaches the disk before each commit of the engine, so
// no change is on disk without its line.
class DiarioAntesDeGravar {
  public:
    DiarioAntesDeGravar(motor::DBEngine& motor, const std::unique_ptr<Diario>& diario)
        : motor_(motor) {
        motor_.AntesDeGravar([&diario] {
            if (diario) diario->sincronizar();
        });
    }
    DiarioAntesDeGravar(const DiarioAntesDeGravar&) = delete;
    DiarioAntesDeGravar& operator=(const DiarioAntesDeGravar&) = delete;
    ~DiarioAntesDeGravar() { motor_.AntesDeGravar({}); }

  private:
    motor::DBEngine& motor_;
};

// The status line while a run lasts: "Consultando..." for a query run, "Atualizando... N de M"
// for an update run (the N-th of its M checked rules).
class StatusExecucao {
  public:
    StatusExecucao(ui::Rotulo& status, const ui::ListaMarcavel& lista, bool bAtualizar)
        : status_(status), atualizando_(bAtualizar) {
        for (int i = 0; i < lista.quantidade(); ++i) marcadas_ += lista.marcada(i);
        status_.definirTexto(atualizando_ ? texto() : "Consultando...");
    }
    // The run goes to its next checked rule.
    void proximaRegra() {
        ++regra_;
        if (atualizando_) status_.definirTexto(texto());
    }

  private:
    std::string texto() const {
        return "Atualizando... " + std::to_string(regra_) + " de " + std::to_string(marcadas_);
    }
    ui::Rotulo& status_;
    bool atualizando_;
    int marcadas_ = 0;
    int regra_ = 0;
};

}  // namespace

void Converte::cmdConsultar_Click() {
    if (bRecarregarLista_) pCarregarNCMsTalvo(false);
    pAtualizar(false);
}

void Converte::cmdAtualizar_Click() {
    if (bRecarregarLista_) pCarregarNCMsTalvo(false);
    pAtualizar(true);
}

void Converte::pAtualizar(bool bAtualizar) {
    if (bAtualizar && c_.caixa.mostrar({Isencao, ui::Icone::Pergunta, ui::Botoes::SimNao, 2, ""}) ==
                          ui::Resposta::Nao)
        return;
    // The journal and its sync before each commit outlast the run's error box too, whose commit
    // must not put changes on the disk without their lines.
    std::unique_ptr<Diario> diario;  // opened before the run's first change
    std::optional<DiarioPelaAtualizacao> pelaAtualizacao;
    std::optional<DiarioAntesDeGravar> sincronia;
    if (bAtualizar) sincronia.emplace(motor_, diario);
    const std::string status = c_.Label2.texto();  // given back when the run ends
    try {
        c_.janela.iniciarExecucao();
        c_.pgbProcesso.definirMaximo(c_.lstTabelas.quantidade());
        c_.pgbProcesso.definirValor(0);
        int32_t total = 0;
        bProcessando_ = true;
        c_.cmdAtualizar.habilitar(false);
        c_.lstTabelas.habilitar(false);
        c_.janela.definirPonteiroOcupado(true);
        StatusExecucao andamento(c_.Label2, c_.lstTabelas, bAtualizar);
        c_.janela.redesenhar();

        auto camada = dados::CamadaDados();
        std::unique_ptr<motor::Recordset> rs;
        for (int i = 0; i < c_.lstTabelas.quantidade(); ++i) {
            if (c_.lstTabelas.marcada(i)) {
                c_.lstTabelas.definirLinhaAtual(i);
                andamento.proximaRegra();
                const std::string texto = c_.lstTabelas.texto(i);
                const RegraDaLinha regra = lerLinha(texto);
                const std::string sql = instrucaoDaRegra(regra, [&](const std::string& padrao) {
                    return camada->Con_CaracterEspecial(padrao);
                });
                rs = exigirRecordset(
                    camada->CONSULTA_Carregar(sql, false, true, dados::tempo::Consulta));
                int32_t conta = 0;
                if (bAtualizar) {
                    // The rule's products in the order returned, then their UPDATEs.
                    std::vector<std::string> codigos;
                    for (; !rs->Eof(); rs->MoveNext())
                        codigos.push_back(rs->Fields("CODIGO").Value().texto(sistema_.regional()));
                    conta = pAtualizarProdutos(codigos, regra, texto, diario, pelaAtualizacao);
                } else {
                    for (; !rs->Eof(); rs->MoveNext()) ++conta;
                }
                total += conta;
                c_.lstTabelas.definirTexto(i,
                                           texto + " - " + std::to_string(conta) +
                                               (bAtualizar ? " atualizado(s)" : " localizado(s)"));
            }
            c_.pgbProcesso.definirValor(c_.pgbProcesso.valor() + 1);
            c_.janela.manterPintura();
        }
        c_.janela.definirPonteiroOcupado(false);
        c_.Label2.definirTexto(status);
        c_.caixa.mostrar(
            {mensagemFinal(bAtualizar, total), ui::Icone::Nenhum, ui::Botoes::OK, 1, ""});
        bProcessando_ = false;
        c_.lstTabelas.habilitar(true);
        c_.cmdAtualizar.habilitar(!bAtualizar);
        bRecarregarLista_ = true;
        c_.janela.terminarExecucao();
    } catch (const base::Erro& e) {
        mostrarErro(e, "Converte.pAtualizar");
        restaurarAposFalha(status);
    }
}

int32_t Converte::pAtualizarProdutos(const std::vector<std::string>& codigos,
                                     const RegraDaLinha& regra, const std::string& textoLinha,
                                     std::unique_ptr<Diario>& diario,
                                     std::optional<DiarioPelaAtualizacao>& pelaAtualizacao) {
    if (codigos.empty()) return 0;
    // What each product holds is journaled before its UPDATE changes it: by the engine as the
    // UPDATE runs, or read a batch at a time where the engine cannot see the rows.
    if (!pelaAtualizacao) pelaAtualizacao.emplace(diario, sistema_.regional());
    const bool pelaAtualizacaoAtiva = pelaAtualizacao->ativo();
    if (pelaAtualizacaoAtiva) pelaAtualizacao->definirRegra(regra, textoLinha);
    auto camada = dados::CamadaDados();
    int32_t conta = 0;
    Anteriores anteriores;
    for (size_t k = 0; k < codigos.size(); ++k) {
        const std::string& codigo = codigos[k];
        if (!pelaAtualizacaoAtiva && k % LoteAnteriores == 0)
            anteriores = pLerAnteriores(codigos, k);
        if (!diario) {
            // A file opened only for reading refuses the run before its journal is made.
            if (camada->TipoBancoDados == dados::kTipoAccess)
                camada->BancoDados->ExigirAtualizavel();
            diario =
                std::make_unique<Diario>(pastaDoDiario(), origemDesteBanco(), sistema_.regional());
        }
        const base::Valor hoje(base::DataSerial{std::floor(sistema_.agora().dias)});
        int32_t linhas = 0;
        if (pelaAtualizacaoAtiva)
            pelaAtualizacao->definirData(hoje);
        else
            linhas = registrarNoDiario(*diario, anteriores, codigo, regra, textoLinha, hoje);
        camada->EDITAR_CampoValor("cClassTrib", base::Valor(regra.cClassTrib),
                                  dados::tipo_valor::Texto);
        for (const char* campo : {"DATA_ATUALIZADO", "DATA_QVR", "DATA_WEB"})
            camada->EDITAR_CampoValor(campo, hoje, dados::tipo_valor::Data);
        camada->EDITAR_Executar_UPDATE("TABELA_PRO", "Codigo = " + literalSql(codigo), true, false,
                                       dados::tempo::Curto);
        // The engine journals every row it changes; a line per product read beforehand covers
        // one row: an UPDATE that changed more stops the run before another can.
        if (!pelaAtualizacaoAtiva && camada->RegistrosAfetados > linhas)
            throw base::Erro(3146,
                             "O UPDATE do produto '" + codigo + "' alterou " +
                                 std::to_string(camada->RegistrosAfetados) +
                                 " registros, e o diário registrou " + std::to_string(linhas) +
                                 ": a atualização parou para que nenhuma alteração fique sem "
                                 "como ser desfeita.",
                             "Converte");
        conta += camada->RegistrosAfetados;
        c_.janela.manterPintura();
    }
    return conta;
}

void Converte::restaurarAposFalha(const std::string& status) {
    // Every step is tried; errors here are ignored.
    auto tentar = [](auto passo) {
        try {
            passo();
        } catch (const base::Erro&) {
        }
    };
    tentar([&] { c_.janela.definirPonteiroOcupado(false); });
    tentar([&] { c_.Label2.definirTexto(status); });
    tentar([&] { c_.cmdAtualizar.habilitar(false); });
    tentar([&] { c_.lstTabelas.habilitar(true); });
    bProcessando_ = false;
    bRecarregarLista_ = true;
    tentar([&] { c_.janela.terminarExecucao(); });
}

}  // namespace atualizador
