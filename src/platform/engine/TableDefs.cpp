// TableDefs: the table definitions of a database, kept in step with the catalog.
#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/Erros.h"
#include "platform/engine/TableDef.h"
#include "platform/engine/interno/Catalogo.h"
#include "platform/engine/interno/ErrosMotor.h"
#include "platform/engine/interno/Esquema.h"
#include "platform/engine/interno/Remoto.h"
#include "platform/engine/interno/Sessao.h"

namespace motor {

using detalhe::erroMotor;

TableDefs::TableDefs(std::shared_ptr<detalhe::Sessao> sessao) : sessao_(std::move(sessao)) {
    Refresh();
}

TableDefs::~TableDefs() = default;

// Covers both a null session and a closed one. The error is thrown without registrar, as there may
// be no session to call it on.
void TableDefs::verificarValido() const {
    if (!sessao_ || !sessao_->aberta()) throw erroMotor(erro::ObjetoInvalido);
}

// Counts the list as the last Refresh left it; the catalog is not queried.
int32_t TableDefs::Count() const {
    verificarValido();
    return static_cast<int32_t>(itens_.size());
}

TableDef& TableDefs::operator()(int32_t indice) const {
    verificarValido();
    // Indexes start at zero: with three tables, 0 to 2 are valid, while -1 and 3 raise
    // ItemNaoEncontrado. The sign is tested before the cast to size_t, which would turn -1 into a
    // huge index.
    if (indice < 0 || indice >= static_cast<int32_t>(itens_.size()))
        throw sessao_->registrar(erroMotor(erro::ItemNaoEncontrado, std::to_string(indice)));
    return *itens_[static_cast<size_t>(indice)];
}

// Linear search that ignores case. It returns null instead of throwing, so each caller picks its
// own response, and the pointer stays owned by itens_.
TableDef* TableDefs::procurar(std::string_view nome) const {
    for (const auto& t : itens_)
        if (base::IguaisSemCaixa(t->nomeInterno(), nome)) return t.get();
    return nullptr;
}

TableDef& TableDefs::operator()(std::string_view nome) const {
    verificarValido();
    TableDef* t = procurar(nome);
    if (t == nullptr)
        throw sessao_->registrar(erroMotor(erro::ItemNaoEncontrado, std::string(nome)));
    return *t;
}

TableDef& TableDefs::Append(std::unique_ptr<TableDef> tabela) {
    verificarValido();
    return detalhe::comRegistro(sessao_->estado(), [&]() -> TableDef& {
        if (!tabela) throw erroMotor(erro::ArgumentoInvalido);
        if (tabela->gravada())
            throw erroMotor(erro::OperacaoInvalida, "A tabela já foi acrescentada.");
        tabela->ligar(sessao_);
        // Filled in and written to the catalog as a separate value; `tabela` receives the result
        // through carregar, from what the catalog then holds.
        auto def = tabela->definicaoGuardada();
        if (def.nome.empty()) throw erroMotor(erro::ArgumentoInvalido, "A tabela não tem nome.");
        if (detalhe::conexaoOdbc(tabela->Connect())) {
            // A server out of reach leaves the link without cached fields: RefreshLink reads
            // them once it answers. Any other failure (3011: no such table) refuses the link.
            try {
                def.campos = detalhe::camposDoServidor(sessao_->estado(), tabela->Connect(),
                                                       tabela->tabelaNoServidor());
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
        // Set only after the table was created, since a marked object is refused by the check at
        // the top of Append.
        tabela->marcarGravada();
        itens_.push_back(std::move(tabela));
        // Points at the TableDef, not at its slot in the vector. Refresh replaces itens_ but finds
        // this object by name and moves it across, so the pointer remains good for the return.
        TableDef* nova = itens_.back().get();
        Refresh();
        return *nova;
    });
}

void TableDefs::Delete(std::string_view nome) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        TableDef* t = procurar(nome);
        if (t == nullptr) throw erroMotor(erro::ItemNaoEncontrado, std::string(nome));
        sqlite3* c = sessao_->db();
        // The stored spelling, since the search ignores case: Delete("clientes") finds a table
        // named "Clientes" and drops it under that name.
        std::string exato = t->nomeInterno();
        detalhe::ocupadoComo(erro::TabelaBloqueada, exato, [&] {
            sessao_->escrever([&] { detalhe::esquema::apagarTabela(c, exato); });
        });
        // Finds the name gone from the catalog, so it invalidates the object and moves it to
        // excluidos_.
        Refresh();
    });
}

void TableDefs::Refresh() {
    verificarValido();
    sqlite3* c = sessao_->db();
    sessao_->antesDeLer();
    std::vector<std::unique_ptr<TableDef>> novos;
    for (const std::string& nome : detalhe::catalogo::nomesTabelas(c)) {
        auto def = detalhe::catalogo::lerTabela(c, nome);
        // A name listed without a readable definition is skipped. An object already held for it
        // stays in itens_ and is retired below with the removed ones.
        if (!def) continue;
        std::unique_ptr<TableDef> t;
        for (auto it = itens_.begin(); it != itens_.end(); ++it) {
            if (base::IguaisSemCaixa((*it)->nomeInterno(), nome)) {
                t = std::move(*it);
                itens_.erase(it);
                // The erase invalidates the iterator, so the loop must end here.
                break;
            }
        }
        if (!t) {
            t = std::make_unique<TableDef>(sessao_, nome);
            // It came from the catalog, so it counts as already stored and Append will refuse it.
            t->marcarGravada();
        }
        t->carregar(*def);
        novos.push_back(std::move(t));
    }
    for (auto& removida : itens_) {
        removida->invalidar();
        // Kept instead of destroyed, so a reference a caller still holds reaches an invalidated
        // object and not freed memory.
        excluidos_.push_back(std::move(removida));
    }
    itens_ = std::move(novos);
}

// Goes through itens_ alone, because Refresh invalidates an object before moving it to excluidos_.
void TableDefs::invalidar() {
    for (auto& t : itens_) t->invalidar();
}

}  // namespace motor
