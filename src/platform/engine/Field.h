// Field and Fields: a column of a table definition, a key part of an index, or a column of a
// recordset's current row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/Colecao.h"
#include "platform/engine/Donos.h"
#include "platform/engine/tipos/Definicoes.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor {

class Field {
  public:
    // A new field, not yet in any collection (what TableDef::CreateField and Index::CreateField
    // give): every property can be set until it is appended. A Texto field without a size gets
    // 255; the other types get the size of their type.
    Field(std::string nome, int16_t tipo, int32_t tamanho = 0);

    // The property getters never fail, except that a field whose database has been closed
    // raises 3420. Setting a property of a field of an appended table definition changes the
    // stored table at once (Name renames the column: 3191 when the name is in use; Type and
    // Size change the column and convert its data: a value that does not fit raises the
    // engine's error and changes nothing); of a recordset field, Value only while the row is
    // being edited (3020 otherwise), the others raise 3027.
    const std::string& Name() const;
    void Name(const std::string& nome);
    int16_t Type() const;
    void Type(int16_t tipo);
    int32_t Size() const;
    void Size(int32_t tamanho);
    int32_t Attributes() const;
    void Attributes(int32_t atributos);
    const std::string& DefaultValue() const;
    void DefaultValue(const std::string& valorPadrao);
    bool AllowZeroLength() const;
    void AllowZeroLength(bool permite);
    bool Required() const;
    void Required(bool obrigatorio);

    // A recordset field: the value in the current row (Null possible; raises 3021 when the
    // recordset has no current row). A definition's field: Empty.
    const base::Valor& Value() const;
    // Assigns the value of the row being edited (Edit/AddNew); raises 3020 outside editing,
    // 3421 when the value cannot be converted to the field's type, 3163 when a text is longer
    // than the field's size.
    void Value(const base::Valor& valor);

    // Engine use.
    const detalhe::DefinicaoCampo& definicao() const { return def_; }
    void ligar(detalhe::DonoCampo* dono) { dono_ = dono; }
    void carregarValor(base::Valor valor, bool temLinha);
    void definirSemAviso(detalhe::DefinicaoCampo def) { def_ = std::move(def); }
    const std::string& nomeItem() const { return def_.nome; }

  private:
    void alterar(detalhe::DefinicaoCampo novo);
    void verificar() const;

    detalhe::DefinicaoCampo def_;
    base::Valor valor_;
    bool temLinha_ = false;
    detalhe::DonoCampo* dono_ = nullptr;  // not owned; null while not in a collection
};

// The fields of one table definition, index or recordset, in their order. Append raises 3191
// when the name is already there; on an appended table definition Append adds the column to
// the stored table at once and Delete drops it (3280 while an index uses it); a recordset's
// fields cannot be appended to or deleted (3219).
class Fields : public detalhe::Colecao<Field, detalhe::DonoColecaoCampos, 3191> {};

}  // namespace motor
