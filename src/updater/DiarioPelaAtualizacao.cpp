// DiarioPelaAtualizacao: the journal's line of each product, made as its UPDATE runs.
#include "updater/DiarioPelaAtualizacao.h"

#include "data/CamadaDados.h"

namespace atualizador {

namespace {
constexpr const char* Tabela = "TABELA_PRO";
}  // namespace

DiarioPelaAtualizacao::DiarioPelaAtualizacao(std::unique_ptr<Diario>& diario,
                                             const base::Regional& regional) {
    auto camada = dados::CamadaDados();
    if (dados::eSqlServer(camada->TipoBancoDados) || !camada->BancoDados) return;
    ativo_ = camada->BancoDados->AntesDeAtualizar(
        Tabela, CamposDiario, [this, &diario, &regional](const std::vector<base::Valor>& valores) {
            // One line for every product: its texts keep their room.
            preencherLinha(linha_, valores, regional);
            diario->registrar(linha_);
        });
}

DiarioPelaAtualizacao::~DiarioPelaAtualizacao() {
    if (!ativo_) return;
    try {
        auto camada = dados::CamadaDados();
        if (camada->BancoDados) camada->BancoDados->AntesDeAtualizar(Tabela, {}, {});
    } catch (const base::Erro&) {
        // A database closed meanwhile took its action with it.
    }
}

void DiarioPelaAtualizacao::definirRegra(const RegraDaLinha& regra, const std::string& textoLinha) {
    linha_.cClassTribNovo = regra.cClassTrib;
    linha_.regra = textoLinha;
}

}  // namespace atualizador
