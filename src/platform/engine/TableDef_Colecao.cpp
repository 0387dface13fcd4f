// TableDefs: the table definitions of a database, kept in step with the catalog.
#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/vinculos/Remoto.h"

namespace motor {

using detalhe::erroMotor;

// Loads the whole list at once through Refresh, so construction itself fails with ObjetoInvalido
// when the session is null or closed.
TableDefs::TableDefs(std::shared_ptr<detalhe::Sessao> sessao) : sessao_(std::move(sessao)) {
    ligar(this);
    Refresh();
}

TableDefs::~TableDefs() = default;

void TableDefs::verificarValido() const {
    if (!sessao_ || !sessao_->aberta()) throw erroMotor(erro::ObjetoInvalido);
}

void TableDefs::registrar(const base::Erro& erro) const {
    sessao_->registrar(erro);
}

// Takes ownership of `tabela`, writes its definition to the catalog, and only then puts it in the
// collection. Each check and the server read come before the write, so a refusal there leaves the
// catalog unchanged.
TableDef& TableDefs::acrescentar(std::unique_ptr<TableDef> tabela) {
    return detalhe::comRegistro(sessao_->estado(), [&]() -> TableDef& {
        if (!tabela) throw erroMotor(erro::ArgumentoInvalido);
        if (tabela->gravada())
            throw erroMotor(erro::OperacaoInvalida, "A tabela já foi acrescentada.");
        tabela->ligar(sessao_);
        // A separate value: the fields and indexes filled in below reach `tabela` only when its
        // definition is read back from the catalog.
        auto def = tabela->definicaoGuardada();
        if (def.nome.empty()) throw erroMotor(erro::ArgumentoInvalido, "A tabela não tem nome.");
        if (detalhe::conexaoOdbc(tabela->Connect())) {
            // A server out of reach leaves the link without cached fields: RefreshLink reads
            // them once it answers. Any other failure (3011: no such table) refuses the link.
            try {
                def.campos = detalhe::camposDoServidor(sessao_->estado(), tabela->Connect(),
                                                       tabela->tabelaNoServidor());
                // Needs the fields just read, so it must come second. If the connection fails
                // here, `def` keeps those fields and the link is still created.
                def.indices = detalhe::indicesDoServidor(sessao_->estado(), tabela->Connect(),
                                                         tabela->tabelaNoServidor(), def.campos);
            } catch (const odbc::ErroServidor& e) {
                if (e.numero() != erro::ConexaoOdbcFalhou) throw;
            }
        }
        sqlite3* c = sessao_->db();
        detalhe::ocupadoComo(erro::TabelaBloqueada, def.nome, [&] {
            sessao_->escrever([&] { detalhe::esquema::criarTabela(c, def); });
        });
        tabela->ligar(sessao_);
        tabela->carregar(*detalhe::catalogo::lerTabela(c, def.nome));
        tabela->marcarGravada();
        // Taken before the move, which leaves `tabela` null; the object itself stays at the same
        // address.
        TableDef& nova = *tabela;
        acrescentarSemAviso(std::move(tabela));
        Refresh();
        return nova;
    });
}

void TableDefs::excluir(std::string_view nome) {
    detalhe::comRegistro(sessao_->estado(), [&] {
        TableDef* t = procurar(nome);
        if (t == nullptr) throw erroMotor(erro::ItemNaoEncontrado, std::string(nome));
        sqlite3* c = sessao_->db();
        // The drop uses the name held by the object found, not the caller's spelling of it.
        std::string exato = t->nomeItem();
        detalhe::ocupadoComo(erro::TabelaBloqueada, exato, [&] {
            sessao_->escrever([&] { detalhe::esquema::apagarTabela(c, exato); });
        });
        Refresh();
    });
}

// Rebuilds the list in catalog order while keeping the objects of tables that still exist. With A
// and B held and B and C in the catalog, B is reloaded, C is created and A is invalidated.
void TableDefs::Refresh() {
    verificarValido();
    sqlite3* c = sessao_->db();
    sessao_->antesDeLer();
    std::vector<std::unique_ptr<TableDef>> novos;
    for (const std::string& nome : detalhe::catalogo::nomesTabelas(c)) {
        auto def = detalhe::catalogo::lerTabela(c, nome);
        if (!def) continue;
        // Taking the match out of the collection means that whatever remains after the loop has no
        // readable definition in the catalog.
        std::unique_ptr<TableDef> t = extrair(procurar(nome));
        if (!t) {
            t = std::make_unique<TableDef>(sessao_, nome);
            t->marcarGravada();
        }
        t->carregar(*def);
        novos.push_back(std::move(t));
    }
    for (const auto& removida : *this) removida->invalidar();
    substituir(std::move(novos));
}

// Makes no session check, so it also works once the session is closed.
void TableDefs::invalidar() {
    for (const auto& t : *this) t->invalidar();
}

}  // namespace motor
