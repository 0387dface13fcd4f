// Index and Indexes: index properties, key fields and the index collection of a table.
#include "platform/engine/Index.h"

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor {

using detalhe::erroMotor;

// Holds the properties and key fields of an index and acts as the owner of those fields, so
// adding, removing or changing one comes back here to be checked. Validity and error recording are
// passed on to the table definition, when linked. Until the owner reports the index as stored
// everything can be set; afterwards only the name can. definicao and carregar convert between this
// object and the plain definition.
Index::Index(std::string nome) : nome_(std::move(nome)) {
    campos_.ligar(this);
}

Index::~Index() = default;

void Index::verificarValido() const {
    if (dono_ != nullptr) dono_->verificarValido();
}

void Index::registrar(const base::Erro& erro) const {
    if (dono_ != nullptr) dono_->registrar(erro);
}

void Index::verificarEditavel() const {
    verificarValido();
    // The owner is asked by the current name, so nome_ has to match the stored one for this check
    // to work.
    if (dono_ != nullptr && dono_->indiceGravado(nome_))
        throw erroMotor(erro::OperacaoInvalida, "O índice já foi acrescentado à tabela.");
}

const std::string& Index::Name() const {
    verificarValido();
    return nome_;
}

void Index::Name(const std::string& nome) {
    verificarValido();
    // The owner renames first: if it raises, nome_ still holds the name the index is stored under.
    if (dono_ != nullptr && dono_->indiceGravado(nome_)) dono_->indiceRenomeado(nome_, nome);
    nome_ = nome;
}

bool Index::Primary() const {
    verificarValido();
    return primario_;
}
void Index::Primary(bool primario) {
    verificarEditavel();
    primario_ = primario;
    // Clearing Primary later does not undo this: after Primary(true) and Primary(false), Unique()
    // is still true.
    if (primario) unico_ = true;
}
bool Index::Unique() const {
    verificarValido();
    // Unique(false) on a primary index is remembered, but shows only once Primary is cleared.
    return unico_ || primario_;
}
void Index::Unique(bool unico) {
    verificarEditavel();
    unico_ = unico;
}
bool Index::IgnoreNulls() const {
    verificarValido();
    return ignoraNulos_;
}
void Index::IgnoreNulls(bool ignora) {
    verificarEditavel();
    ignoraNulos_ = ignora;
}
bool Index::Required() const {
    verificarValido();
    return obrigatorio_ || primario_;
}
void Index::Required(bool obrigatorio) {
    verificarEditavel();
    obrigatorio_ = obrigatorio;
}

motor::Fields& Index::Fields() {
    verificarValido();
    return campos_;
}
const motor::Fields& Index::Fields() const {
    verificarValido();
    return campos_;
}

std::unique_ptr<Field> Index::CreateField(const std::string& nome) {
    verificarValido();
    // The type is a placeholder, since definicao() takes only the name and the descending bit from
    // a key field.
    return std::make_unique<Field>(nome, static_cast<int16_t>(TipoCampo::Texto));
}

detalhe::DefinicaoIndice Index::definicao() const {
    detalhe::DefinicaoIndice d;
    d.nome = nome_;
    d.primario = primario_;
    d.unico = unico_ || primario_;
    d.ignoraNulos = ignoraNulos_;
    d.obrigatorio = obrigatorio_;
    for (const auto& f : campos_) {
        d.campos.push_back(f->definicao().nome);
        // One entry per field keeps both lists parallel. Only the lowest bit counts: attributes 3
        // sort downwards, 2 upwards.
        d.descendente.push_back((f->definicao().atributos & 1) != 0);
    }
    return d;
}

// Replaces the whole content without verificarEditavel, so it also works on an index that is
// already stored.
void Index::carregar(const detalhe::DefinicaoIndice& d) {
    nome_ = d.nome;
    primario_ = d.primario;
    unico_ = d.unico;
    ignoraNulos_ = d.ignoraNulos;
    obrigatorio_ = d.obrigatorio;
    std::vector<std::unique_ptr<Field>> campos;
    for (size_t k = 0; k < d.campos.size(); ++k) {
        auto f = std::make_unique<Field>(d.campos[k], static_cast<int16_t>(TipoCampo::Texto));
        // A short descendente list means ascending for the rest: fields A and B with just {true}
        // give A descending and B ascending.
        if (k < d.descendente.size() && d.descendente[k]) {
            auto def = f->definicao();
            def.atributos |= 1;
            f->definirSemAviso(def);
        }
        campos.push_back(std::move(f));
    }
    campos_.substituir(std::move(campos));
}

void Index::antesDeAcrescentar(const Field&) {
    verificarEditavel();
}
void Index::antesDeExcluir(const Field&) {
    verificarEditavel();
}
void Index::definicaoAlteradaCampo() const {
    verificarEditavel();
}
// Raising here is what makes Field::alterar restore the key field's old definition.
void Index::definicaoAlterada(const Field&, const detalhe::DefinicaoCampo&) {
    definicaoAlteradaCampo();
}
void Index::valorAtribuido(Field&) {
    throw erroMotor(erro::OperacaoInvalida);
}
// False lets Field::alterar go on to definicaoAlterada, where the stored state decides.
bool Index::definicaoSomenteLeitura() const {
    return false;
}

}  // namespace motor
