// Colecao: the collection of named objects behind Fields, Indexes, TableDefs and QueryDefs:
// lookups by position and by name without regard to case, and the owner's say on Append and
// Delete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Erro.h"

namespace motor::detalhe {

// The engine's error `numero` (3265 item not found, or the collection's own number for a
// repeated name) naming `item`.
base::Erro erroNaColecao(int32_t numero, const std::string& item);
bool mesmoNome(std::string_view a, std::string_view b);

// Who stores an appended item and drops a deleted one: the collection itself, after the
// owner's say, or the owner, whose items are rows of the catalog and who checks in its own order.
enum class Guarda { colecao, dono };

// T offers nomeItem() and ligar(the owner of the items); Dono offers verificarValido() and
// registrar(const base::Erro&) (the error into the engine's list), and donoDosItensDe(Dono*)
// gives the owner of the items. With Guarda::colecao, Dono offers antesDeAcrescentar(const T&)
// and antesDeExcluir(const T&) (each raising to refuse); with Guarda::dono, it offers
// acrescentar(std::unique_ptr<T>) and excluir(std::string_view), which do the whole work.
template <class T, class Dono, int32_t ErroNomeRepetido, Guarda guarda = Guarda::colecao>
class Colecao {
  public:
    Colecao() = default;
    Colecao(const Colecao&) = delete;
    Colecao& operator=(const Colecao&) = delete;

    int32_t Count() const {
        verificar();
        return static_cast<int32_t>(itens_.size());
    }
    // By position from 0, or by name without regard to case; 3265 when there is none.
    T& operator()(int32_t indice) const {
        verificar();
        if (indice < 0 || indice >= static_cast<int32_t>(itens_.size()))
            falhar(3265, std::to_string(indice));
        return *itens_[static_cast<size_t>(indice)];
    }
    T& operator()(std::string_view nome) const {
        verificar();
        T* item = procurar(nome);
        if (item == nullptr) falhar(3265, std::string(nome));
        return *item;
    }
    // Null when there is no item of that name.
    T* procurar(std::string_view nome) const {
        for (const auto& item : itens_)
            if (mesmoNome(item->nomeItem(), nome)) return item.get();
        return nullptr;
    }

    T& Append(std::unique_ptr<T> item) {
        if constexpr (guarda == Guarda::dono) {
            verificar();
            return dono_->acrescentar(std::move(item));
        } else {
            if (!item) falhar(3001, "nenhum objeto");
            verificar();
            if (procurar(item->nomeItem()) != nullptr) falhar(ErroNomeRepetido, item->nomeItem());
            if (dono_ != nullptr) dono_->antesDeAcrescentar(*item);
            acrescentarSemAviso(std::move(item));
            return *itens_.back();
        }
    }
    void Delete(std::string_view nome) {
        if constexpr (guarda == Guarda::dono) {
            verificar();
            dono_->excluir(nome);
        } else {
            T& item = (*this)(nome);
            if (dono_ != nullptr) dono_->antesDeExcluir(item);
            descartar(&item);
        }
    }
    // Nothing to reload: the collection always reflects the catalog (an owner that keeps the
    // catalog's rows gives its own Refresh).
    void Refresh() const { verificar(); }

    auto begin() const { return itens_.begin(); }
    auto end() const { return itens_.end(); }

    // Engine use.
    void ligar(Dono* dono) {
        dono_ = dono;
        for (auto& item : itens_) item->ligar(donoDosItens());
    }
    void acrescentarSemAviso(std::unique_ptr<T> item) {
        item->ligar(donoDosItens());
        itens_.push_back(std::move(item));
    }
    // Takes an item out of the collection (its owner then puts it back with substituir).
    std::unique_ptr<T> extrair(T* item) {
        for (auto it = itens_.begin(); it != itens_.end(); ++it) {
            if (it->get() == item) {
                auto r = std::move(*it);
                itens_.erase(it);
                return r;
            }
        }
        return nullptr;
    }
    // Takes an item out and keeps it aside, so that old references stay usable.
    void descartar(T* item) { excluidos_.push_back(extrair(item)); }
    // The items now; those left out are kept aside, so that old references stay usable.
    void substituir(std::vector<std::unique_ptr<T>> itens) {
        for (auto& antigo : itens_) excluidos_.push_back(std::move(antigo));
        itens_ = std::move(itens);
        for (auto& item : itens_) item->ligar(donoDosItens());
    }

  private:
    [[noreturn]] void falhar(int32_t numero, const std::string& item) const {
        base::Erro e = erroNaColecao(numero, item);
        if (dono_ != nullptr) dono_->registrar(e);
        throw e;
    }
    void verificar() const {
        if (dono_ != nullptr) dono_->verificarValido();
    }
    auto donoDosItens() const { return dono_ != nullptr ? donoDosItensDe(dono_) : nullptr; }

    std::vector<std::unique_ptr<T>> itens_;
    std::vector<std::unique_ptr<T>> excluidos_;
    Dono* dono_ = nullptr;  // not owned
};

}  // namespace motor::detalhe
