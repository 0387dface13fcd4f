// Field and Fields: the property rules of a field and the lookups of a field collection.
#include "platform/engine/Field.h"

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Esquema.h"

namespace motor {

using detalhe::erroMotor;

// Keeps one field's definition and current value, and lets the owner, when there is one, accept or
// refuse changes to them. The definition setters copy def_, alter the copy and hand it to alterar;
// the Value setter follows the same pattern of assign, notify and undo. A field without an owner
// takes any definition but no value. The owner is a plain pointer, so it must outlive its link to
// the field.
Field::Field(std::string nome, int16_t tipo, int32_t tamanho) {
    def_.nome = std::move(nome);
    def_.tipo = tipo;
    def_.tamanho = tamanho;
    def_ = detalhe::esquema::completar(std::move(def_));
    // A positive size asked for a text field wins over what completar put there: 50 stays 50,
    // while 0 keeps the completed size.
    if (tipo == static_cast<int16_t>(TipoCampo::Texto) && tamanho > 0) def_.tamanho = tamanho;
}

void Field::verificar() const {
    if (dono_ != nullptr) dono_->verificarValido();
}

const std::string& Field::Name() const {
    verificar();
    return def_.nome;
}
int16_t Field::Type() const {
    verificar();
    return def_.tipo;
}
int32_t Field::Size() const {
    verificar();
    return def_.tamanho;
}
int32_t Field::Attributes() const {
    verificar();
    return def_.atributos;
}
const std::string& Field::DefaultValue() const {
    verificar();
    return def_.valorPadrao;
}
bool Field::AllowZeroLength() const {
    verificar();
    return def_.permiteVazio;
}
bool Field::Required() const {
    verificar();
    return def_.obrigatorio;
}

void Field::alterar(detalhe::DefinicaoCampo novo) {
    if (dono_ == nullptr) {
        def_ = std::move(novo);
        return;
    }
    dono_->verificarValido();
    if (dono_->definicaoSomenteLeitura()) throw erroMotor(erro::SomenteLeitura);
    detalhe::DefinicaoCampo anterior = def_;
    // The new definition goes in before the owner is called, so renaming A to B shows it a field
    // named B and an anterior named A. If it raises, A comes back.
    def_ = std::move(novo);
    try {
        dono_->definicaoAlterada(*this, anterior);
    } catch (...) {
        def_ = std::move(anterior);
        throw;
    }
}

void Field::Name(const std::string& nome) {
    auto d = def_;
    d.nome = nome;
    alterar(std::move(d));
}
void Field::Type(int16_t tipo) {
    auto d = def_;
    d.tipo = tipo;
    // Only a field without an owner is completed again; otherwise the owner receives the new type
    // with the other properties unchanged.
    if (dono_ == nullptr) d = detalhe::esquema::completar(std::move(d));
    alterar(std::move(d));
}
void Field::Size(int32_t tamanho) {
    auto d = def_;
    d.tamanho = tamanho;
    alterar(std::move(d));
}
void Field::Attributes(int32_t atributos) {
    auto d = def_;
    d.atributos = atributos;
    alterar(std::move(d));
}
void Field::DefaultValue(const std::string& valorPadrao) {
    auto d = def_;
    d.valorPadrao = valorPadrao;
    // This form belongs to the previous default and must not travel with the new text.
    d.padraoSqlite.clear();
    alterar(std::move(d));
}
void Field::AllowZeroLength(bool permite) {
    auto d = def_;
    d.permiteVazio = permite;
    alterar(std::move(d));
}
void Field::Required(bool obrigatorio) {
    auto d = def_;
    d.obrigatorio = obrigatorio;
    alterar(std::move(d));
}

const base::Valor& Field::Value() const {
    if (dono_ != nullptr) {
        dono_->verificarValido();
        // The missing row matters only to owners with read-only definitions; an index's field just
        // returns valor_.
        if (!temLinha_ && dono_->definicaoSomenteLeitura()) throw erroMotor(erro::SemRegistroAtual);
    }
    return valor_;
}

void Field::Value(const base::Valor& valor) {
    if (dono_ == nullptr) throw erroMotor(erro::OperacaoInvalida);
    dono_->verificarValido();
    base::Valor anterior = valor_;
    valor_ = valor;
    try {
        // definicaoSomenteLeitura is not consulted here: it covers the definition, and the owner
        // decides about values separately.
        dono_->valorAtribuido(*this);
    } catch (...) {
        valor_ = std::move(anterior);
        throw;
    }
}

void Field::carregarValor(base::Valor valor, bool temLinha) {
    valor_ = std::move(valor);
    temLinha_ = temLinha;
}

}  // namespace motor
