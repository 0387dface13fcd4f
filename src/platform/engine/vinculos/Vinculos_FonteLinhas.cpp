// FonteLinhasVinculo: the rows of engine SQL over server links, and the dynaset of one link whose
// rows are edited on the server by the link's key.
#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Valores.h"
#include "platform/engine/sessao/FonteLinhas.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/vinculos/Vinculos.h"

namespace motor::detalhe {

namespace {

// Runs the translated SELECT once, in the constructor, and serves its rows by position from
// memory. For an editable dynaset of one link, a change goes to the server first and reaches the
// rows in memory only after that call returns, so an error raised there leaves them as they were.
// The column-to-field map built in the constructor turns assigned columns into link fields on the
// way out and field values back into columns afterwards.
class LinhasDeVinculos : public FonteLinhas {
  public:
    LinhasDeVinculos(std::shared_ptr<Sessao> sessao, const std::vector<std::string>& tabelas,
                     std::string_view sqlAccess, const std::string& sqlSqlite, bool dynaset,
                     const std::vector<std::string>& colunasDeData)
        : sessao_(std::move(sessao)) {
        // Declared outside the block because the copies are dropped at its end, while the rows
        // read from them must outlive it.
        LeituraLocal l;
        {
            CopiasDeVinculos copias(sessao_, tabelas, sqlAccess);
            l = lerConsultaLocal(*sessao_, sqlSqlite, colunasDeData);
            // The link is copied because `copias` owns the original. A local table gives nullptr
            // here, so the result stays read-only.
            if (dynaset && tabelas.size() == 1 && copias.vinculo(tabelas[0]) != nullptr)
                vinculo_ = *copias.vinculo(tabelas[0]);
        }
        // Only these two members are moved out; `l.tabelas` and `l.origens` are still read below.
        campos_ = std::move(l.campos);
        linhas_ = std::move(l.linhas);
        excluidas_.assign(linhas_.size(), false);
        if (!vinculo_) return;
        // Each result column taken straight from a field of the link stands for that field.
        const auto& def = vinculo_->def;
        for (size_t j = 0; j < campos_.size(); ++j) {
            // The field count means "no field of the link". With fields Id and Nome, the columns
            // Nome, Id and Id*2 map to 1, 0 and 2.
            size_t k = def.campos.size();
            if (base::IguaisSemCaixa(l.tabelas[j], def.nome))
                for (k = 0; k < def.campos.size(); ++k)
                    if (base::IguaisSemCaixa(def.campos[k].nome, l.origens[j])) break;
            campoDaColuna_.push_back(k);
        }
        const DefinicaoIndice* chave = vinculo_->chave();
        // A key field that is not shown would reach the server as Null and the row could not be
        // found by it. With a key of Pedido and Linha, a result showing only Pedido is read-only.
        editavel_ =
            chave != nullptr &&
            std::all_of(chave->campos.begin(), chave->campos.end(), [&](const std::string& campo) {
                return colunaDoCampo(campo) < campos_.size();
            });
    }

    int64_t total() const override { return static_cast<int64_t>(linhas_.size()); }

    std::vector<base::Valor> linha(int64_t posicao) override {
        auto p = static_cast<size_t>(posicao);
        if (excluidas_[p]) throw erroMotor(erro::RegistroExcluido);
        return linhas_[p];
    }

    // The editing methods use the link and its key without checking them, so they may be called
    // only when this is true.
    bool atualizavel() const override { return editavel_; }

    void atualizar(int64_t posicao, const ValoresNovos& valores) override {
        auto p = static_cast<size_t>(posicao);
        if (excluidas_[p]) throw erroMotor(erro::RegistroExcluido);
        // Done before the server is touched, so assigning a computed column fails with nothing
        // written.
        auto n = novos(valores);
        {
            EsperaDeBloqueio espera(*sessao_, *vinculo_);
            atualizarNoServidor(*sessao_, *vinculo_, antigos(linhas_[p]), n);
        }
        // Every column that shows an assigned field shows its new value.
        for (size_t j = 0; j < campos_.size(); ++j)
            if (campoDaColuna_[j] < n.size() && n[campoDaColuna_[j]])
                linhas_[p][j] = *n[campoDaColuna_[j]];
    }

    int64_t inserir(const ValoresNovos& valores) override {
        auto n = novos(valores);
        {
            EsperaDeBloqueio espera(*sessao_, *vinculo_);
            inserirNoServidor(*sessao_, *vinculo_, n);
        }
        // Computed columns have no field to take a value from, so they stay Null in the new row.
        std::vector<base::Valor> nova(campos_.size(), base::Valor::nulo());
        std::vector<base::Valor> doVinculo(vinculo_->def.campos.size(), base::Valor::nulo());
        for (size_t k = 0; k < n.size(); ++k)
            if (n[k]) doVinculo[k] = *n[k];
        // The row as the server keeps it (its defaults filled in), when its key was given.
        bool comChave =
            std::all_of(vinculo_->chave()->campos.begin(), vinculo_->chave()->campos.end(),
                        [&](const std::string& campo) {
                            // A Null key, such as one the server fills in itself, cannot find the
                            // row again; the row then keeps just the values given.
                            for (size_t k = 0; k < doVinculo.size(); ++k)
                                if (base::IguaisSemCaixa(vinculo_->def.campos[k].nome, campo))
                                    return !doVinculo[k].eNulo();
                            return false;
                        });
        if (comChave) {
            if (auto lida = relerDoServidor(*sessao_, *vinculo_, doVinculo))
                for (size_t k = 0; k < lida->size(); ++k)
                    doVinculo[k] =
                        paraCampo((*lida)[k], vinculo_->def.campos[k], sessao_->regional());
        }
        for (size_t j = 0; j < campos_.size(); ++j)
            if (campoDaColuna_[j] < doVinculo.size()) nova[j] = doVinculo[campoDaColuna_[j]];
        // Appended whatever the query's order: with 5 rows already held, the new one gets position
        // 5.
        linhas_.push_back(std::move(nova));
        excluidas_.push_back(false);
        return total() - 1;
    }

    void excluir(int64_t posicao) override {
        auto p = static_cast<size_t>(posicao);
        if (excluidas_[p]) throw erroMotor(erro::RegistroExcluido);
        EsperaDeBloqueio espera(*sessao_, *vinculo_);
        excluirNoServidor(*sessao_, *vinculo_, antigos(linhas_[p]));
        // The row is marked, not erased, so later rows keep their positions and total() still
        // counts it.
        excluidas_[p] = true;
    }

  private:
    // Gives the first column that shows the field, or the column count when none does.
    size_t colunaDoCampo(const std::string& campo) const {
        for (size_t j = 0; j < campoDaColuna_.size(); ++j)
            if (campoDaColuna_[j] < vinculo_->def.campos.size() &&
                base::IguaisSemCaixa(vinculo_->def.campos[campoDaColuna_[j]].nome, campo))
                return j;
        return campos_.size();
    }

    // The link's fields of a row of the result (Null for the fields it does not show).
    std::vector<base::Valor> antigos(const std::vector<base::Valor>& linha) const {
        // When two columns show one field the last is taken; both hold the same value, since an
        // update writes to each of them.
        std::vector<base::Valor> r(vinculo_->def.campos.size(), base::Valor::nulo());
        for (size_t j = 0; j < linha.size(); ++j)
            if (campoDaColuna_[j] < r.size()) r[campoDaColuna_[j]] = linha[j];
        return r;
    }

    // The assigned columns as the link's fields; a computed column cannot be assigned.
    std::vector<std::optional<base::Valor>> novos(const ValoresNovos& valores) const {
        std::vector<std::optional<base::Valor>> r(vinculo_->def.campos.size());
        for (size_t j = 0; j < valores.size(); ++j) {
            // An unassigned column is skipped and its field left alone; a column assigned Null
            // does pass and writes Null.
            if (!valores[j]) continue;
            if (campoDaColuna_[j] >= r.size()) throw erroMotor(erro::SomenteLeitura);
            r[campoDaColuna_[j]] = *valores[j];
        }
        return r;
    }

    std::shared_ptr<Sessao> sessao_;
    std::optional<Vinculo> vinculo_;
    std::vector<size_t> campoDaColuna_;  // per column: the link's field, or past the end
    bool editavel_ = false;
    std::vector<std::vector<base::Valor>> linhas_;
    // Parallel to `linhas_`: both must grow together.
    std::vector<bool> excluidas_;
};

}  // namespace

std::unique_ptr<FonteLinhas> linhasDeVinculos(std::shared_ptr<Sessao> sessao,
                                              const std::vector<std::string>& tabelas,
                                              std::string_view sqlAccess,
                                              const std::string& sqlSqlite, bool dynaset,
                                              const std::vector<std::string>& colunasDeData) {
    // The query runs inside this call, so errors in reading the links are raised here and not at
    // the first row.
    return std::make_unique<LinhasDeVinculos>(std::move(sessao), tabelas, sqlAccess, sqlSqlite,
                                              dynaset, colunasDeData);
}

}  // namespace motor::detalhe
