// Index and Indexes: the indexes of a table definition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Field.h"

namespace motor {

class Index final : private detalhe::DonoColecaoCampos, private detalhe::DonoCampo {
  public:
    explicit Index(std::string nome);
    ~Index();

    // Getters raise only 3420 (database closed). Of an appended index only Name can be set
    // (renames it; 3284 when the table has an index of that name); the other setters then
    // raise 3219.
    const std::string& Name() const;
    void Name(const std::string& nome);
    bool Primary() const;
    void Primary(bool primario);  // also makes it Unique
    bool Unique() const;
    void Unique(bool unico);
    bool IgnoreNulls() const;
    void IgnoreNulls(bool ignora);
    bool Required() const;
    void Required(bool obrigatorio);

    // The key fields in order. Before Append, fields are added with CreateField and
    // Fields().Append; Attributes 1 (dbDescending) sorts that key part downwards.
    motor::Fields& Fields();
    const motor::Fields& Fields() const;
    std::unique_ptr<Field> CreateField(const std::string& nome);

    // Engine use.
    detalhe::DefinicaoIndice definicao() const;
    void carregar(const detalhe::DefinicaoIndice& def);
    void ligar(detalhe::DonoIndice* dono) { dono_ = dono; }
    const std::string& nomeItem() const { return nome_; }

  private:
    void verificarValido() const override;
    void registrar(const base::Erro& erro) const override;
    void antesDeAcrescentar(const Field& campo) override;
    void antesDeExcluir(const Field& campo) override;
    detalhe::DonoCampo* donoDosCampos() override { return this; }
    void definicaoAlterada(const Field& campo, const detalhe::DefinicaoCampo& anterior) override;
    void valorAtribuido(Field& campo) override;
    bool definicaoSomenteLeitura() const override;
    void verificarEditavel() const;
    void definicaoAlteradaCampo() const;

    std::string nome_;
    bool primario_ = false;
    bool unico_ = false;
    bool ignoraNulos_ = false;
    bool obrigatorio_ = false;
    motor::Fields campos_;
    detalhe::DonoIndice* dono_ = nullptr;  // not owned; the table definition once appended
};

// The indexes of one table definition. On an appended table definition Append builds the
// index at once, raising 3375 (the table has an index of that name), 3283 (a second primary
// index), 3022 (a unique index over rows that repeat a key), 3264 (an index without fields);
// Delete drops it from the stored table.
class Indexes : public detalhe::Colecao<Index, detalhe::DonoColecaoIndices, 3375> {};

}  // namespace motor
