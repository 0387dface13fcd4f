// Donos: the owners of the object model's items (a field's table definition, index or recordset;
// an index's table definition), which decide what a change of an item means.
#pragma once

#include <string>

#include "base/Erro.h"
#include "platform/engine/tipos/Definicoes.h"

namespace motor {

class Field;
class Index;

namespace detalhe {

// The object a field belongs to (a table definition, an index, a recordset). It decides what
// a change of the field means: a stored table's column is renamed or rebuilt, a recordset's
// value may only change while its row is being edited. Each hook raises base::Erro to refuse.
class DonoCampo {
  public:
    virtual void verificarValido() const = 0;
    virtual void definicaoAlterada(const Field& campo, const DefinicaoCampo& anterior) = 0;
    virtual void valorAtribuido(Field& campo) = 0;
    virtual bool definicaoSomenteLeitura() const = 0;

  protected:
    ~DonoCampo() = default;
};

// The object a Fields collection belongs to; decides what Append and Delete mean.
class DonoColecaoCampos {
  public:
    virtual void verificarValido() const = 0;
    virtual void registrar(const base::Erro& erro) const = 0;
    virtual void antesDeAcrescentar(const Field& campo) = 0;  // raises to refuse
    virtual void antesDeExcluir(const Field& campo) = 0;      // raises to refuse
    virtual DonoCampo* donoDosCampos() = 0;

  protected:
    ~DonoColecaoCampos() = default;
};
inline DonoCampo* donoDosItensDe(DonoColecaoCampos* dono) {
    return dono->donoDosCampos();
}

// The object an index belongs to (its table definition).
class DonoIndice {
  public:
    virtual void verificarValido() const = 0;
    virtual void registrar(const base::Erro& erro) const = 0;
    virtual void indiceRenomeado(const std::string& anterior, const std::string& novo) = 0;
    virtual bool indiceGravado(const std::string& nome) const = 0;

  protected:
    ~DonoIndice() = default;
};

// The object an Indexes collection belongs to; decides what Append and Delete mean.
class DonoColecaoIndices {
  public:
    virtual void verificarValido() const = 0;
    virtual void registrar(const base::Erro& erro) const = 0;
    virtual void antesDeAcrescentar(const Index& indice) = 0;
    virtual void antesDeExcluir(const Index& indice) = 0;
    virtual DonoIndice* donoDosIndices() = 0;

  protected:
    ~DonoColecaoIndices() = default;
};
inline DonoIndice* donoDosItensDe(DonoColecaoIndices* dono) {
    return dono->donoDosIndices();
}

}  // namespace detalhe
}  // namespace motor
