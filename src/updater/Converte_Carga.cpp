// Converte: the first activation, the unload, and the load step (version gate, rule list,
// pre-checking of the rules whose NCM occurs among the products).
#include <sodium.h>

#include <optional>
#include <vector>

#include "base/Texto.h"
#include "data/CamadaDados.h"
#include "data/connection/RegistroErros.h"
#include "updater/Converte.h"
#include "updater/LinhaRegra.h"

namespace atualizador {

void Converte::Form_Activate() {
    c_.Label2.definirTexto("Carregando lista de NCMs e CEST, aguarde...");
    std::string local = pLocalDaBase();
    pAbrirBase(local);
    pCarregarNCMsTalvo(true);
    c_.Label2.definirTexto("Clique em Iniciar para atualizar os produtos.");
}

void Converte::Form_Unload() {
    try {
        dados::LiberarCamadaDados();
    } catch (const base::Erro&) {
        // Unloading ignores its errors.
    }
    sodium_memzero(sSenhaConexao_.data(), sSenhaConexao_.size());
    sSenhaConexao_.clear();
    sistema_.encerrar(0);
}

void Converte::encerrarComErro(int32_t numero, const std::string& texto) {
    try {
        dados::MostrarRegistrando(sistema_, motor_.Errors(), c_.caixa, numero,
                                  {texto, ui::Icone::Erro, ui::Botoes::OK, 1, ""});
    } catch (const base::Erro&) {
        // Errors while ending are ignored.
    }
    sistema_.encerrar(1);
}

void Converte::pCarregarNCMsTalvo(bool /*bQuestionaCEST: no step depends on it*/) {
    try {
        auto camada = dados::CamadaDados();
        sSQL_ = "SELECT VERSAO FROM TABELA_CONFIG";
        auto rs =
            exigirRecordset(camada->CONSULTA_Carregar(sSQL_, false, true, dados::tempo::Consulta));
        if (rs->Eof()) {
            rs->Close();
            encerrarComErro(0, "Este banco de dados não é válido!");
            return;
        }
        const base::Valor& versao = rs->Fields("VERSAO").Value();
        const std::string textoVersao = versao.eNulo() ? "00" : versao.texto(sistema_.regional());
        if (base::Left(textoVersao, 2) != "11") {
            rs->Close();
            encerrarComErro(0, "Este módulo somente está disponível para a versão 11 do Talvo!");
            return;
        }
        rs->Close();

        pCarregaLista();

        sSQL_ = "SELECT NCM, COUNT(CODIGO) AS QUANTOS FROM TABELA_PRO GROUP BY NCM";
        rs = exigirRecordset(camada->CONSULTA_Carregar(sSQL_, false, true, dados::tempo::Consulta));
        if (!rs->Eof()) {
            // The groups are read once; each rule then walks them from the first, stopping
            // at its first match, as a walk of the recordset would.
            std::vector<std::optional<std::string>> grupos;
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
                const base::Valor& ncm = rs->Fields("NCM").Value();
                if (ncm.eNulo())
                    grupos.emplace_back();
                else
                    grupos.emplace_back(ncm.texto(sistema_.regional()));
            }
            for (int i = 0; i < c_.lstTabelas.quantidade(); ++i) {
                // Every rule's NCM is eight ASCII digits: a group's first characters are it
                // exactly when its first bytes are.
                const std::string ncmRegra = ncmDaLinha(c_.lstTabelas.texto(i));
                for (const auto& grupo : grupos) {
                    if (grupo && grupo->starts_with(ncmRegra)) {
                        c_.lstTabelas.marcar(i, true);
                        break;
                    }
                }
            }
            c_.lstTabelas.definirLinhaAtual(0);
        }
        rs->Close();
        bRecarregarLista_ = false;
    } catch (const base::Erro& e) {
        const std::string texto = "Erro " + std::to_string(e.numero()) + " - " + e.descricao();
        encerrarComErro(e.numero(), texto);
    }
}

}  // namespace atualizador
