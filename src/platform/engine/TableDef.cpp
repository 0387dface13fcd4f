// TableDef: a table's definition; changes to an appended one go to the file at once.
#include "platform/engine/TableDef.h"

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/vinculos/Remoto.h"

namespace motor {

using detalhe::erroMotor;

// Holds a table's definition in memory and, once gravada_ is set, carries each change to the
// database file as well. Before that, setters and added fields or indexes only change the object,
// and definicao() gathers them into one value. Afterwards the setters and the field and index
// hooks write through alterarNoArquivo first, and the setters update their members only when that
// succeeds. carregar works the other way, taking over a definition from the catalog while keeping
// the existing Field and Index objects.
TableDef::TableDef(std::shared_ptr<detalhe::Sessao> sessao, std::string nome)
    : sessao_(std::move(sessao)), nome_(std::move(nome)) {
    campos_.ligar(this);
    indices_.ligar(this);
}

TableDef::~TableDef() = default;

void TableDef::registrar(const base::Erro& erro) const {
    if (sessao_) sessao_->registrar(erro);
}

void TableDef::verificarValido() const {
    if (!sessao_ || !sessao_->aberta()) throw erroMotor(erro::ObjetoInvalido);
}

// Runs a change inside the session's write, reporting a busy database as this table being locked.
// An exception from the change leaves through here, so callers keep their in-memory assignment
// after this call. It uses sessao_ without testing it, so a setter must have called
// verificarValido before.
void TableDef::alterarNoArquivo(const std::function<void(sqlite3*)>& alteracao) {
    detalhe::comRegistro(sessao_->estado(), [&] {
        sqlite3* c = sessao_->db();
        detalhe::ocupadoComo(erro::TabelaBloqueada, nome_,
                             [&] { sessao_->escrever([&] { alteracao(c); }); });
    });
}

void TableDef::recarregar() {
    auto def = detalhe::catalogo::lerTabela(sessao_->db(), nome_);
    // If the catalog no longer has the table, the object keeps what it holds.
    if (def) carregar(*def);
}

const std::string& TableDef::Name() const {
    verificarValido();
    return nome_;
}

void TableDef::Name(const std::string& nome) {
    verificarValido();
    // The file is changed while nome_ still holds the old name, which the rename needs to find the
    // table.
    if (gravada_)
        alterarNoArquivo([&](sqlite3* c) { detalhe::esquema::renomearTabela(c, nome_, nome); });
    nome_ = nome;
}

const std::string& TableDef::Connect() const {
    verificarValido();
    return conexao_;
}

void TableDef::Connect(const std::string& conexao) {
    verificarValido();
    if (gravada_) {
        // An appended definition can't change between local and linked: one of the two texts being
        // empty means exactly that. Replacing one connect text by another is allowed.
        if (conexao_.empty() || conexao.empty()) throw erroMotor(erro::OperacaoInvalida);
        auto def = definicao();
        // The member keeps the readable text, while the catalog receives the protected form. This
        // is why the definition comes from definicao() here: its connect text is replaced anyway.
        def.conexao = sessao_->segredos().proteger(conexao);
        alterarNoArquivo([&](sqlite3* c) { detalhe::catalogo::gravarTabela(c, def); });
    }
    conexao_ = conexao;
}

const std::string& TableDef::SourceTableName() const {
    verificarValido();
    return origem_;
}

void TableDef::SourceTableName(const std::string& nome) {
    verificarValido();
    if (gravada_) {
        if (conexao_.empty()) throw erroMotor(erro::OperacaoInvalida);
        // Writes the whole definition, so the connect text must be in its protected form;
        // definicao() would put the readable one in the file.
        auto def = definicaoGuardada();
        def.origem = nome;
        alterarNoArquivo([&](sqlite3* c) { detalhe::catalogo::gravarTabela(c, def); });
    }
    origem_ = nome;
}

int32_t TableDef::Attributes() const {
    verificarValido();
    // The link flag is worked out from the connect text on each read and is not kept in
    // atributos_, so it can't disagree with Connect.
    if (!conexao_.empty())
        return atributos_ | (detalhe::conexaoOdbc(conexao_) ? atributo_tabela::VinculadaOdbc
                                                            : atributo_tabela::Vinculada);
    return atributos_;
}

void TableDef::Attributes(int32_t atributos) {
    verificarValido();
    // Strips the derived flags, so a caller can read Attributes, add a flag and write the result
    // back without storing the link bits.
    atributos &= ~(atributo_tabela::VinculadaOdbc | atributo_tabela::Vinculada);
    if (gravada_) {
        auto def = definicaoGuardada();
        def.atributos = atributos;
        alterarNoArquivo([&](sqlite3* c) { detalhe::catalogo::gravarTabela(c, def); });
    }
    atributos_ = atributos;
}

void TableDef::RefreshLink() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (conexao_.empty())
            throw erroMotor(erro::OperacaoInvalida, "'" + nome_ + "' não é um vínculo.");
        if (!detalhe::conexaoOdbc(conexao_)) throw erroMotor(erro::IsamNaoEncontrado, nome_);
        auto def = definicaoGuardada();
        // Everything is read from the server before the catalog is touched, so a failed connection
        // or a missing table leaves the stored definition and these objects as they were.
        def.campos = detalhe::camposDoServidor(sessao_->estado(), conexao_, tabelaNoServidor());
        // Needs the fields just read, not the older ones in campos_, because the indexes must
        // refer to the server's present columns.
        def.indices =
            detalhe::indicesDoServidor(sessao_->estado(), conexao_, tabelaNoServidor(), def.campos);
        sqlite3* c = sessao_->db();
        sessao_->escrever([&] { detalhe::catalogo::gravarTabela(c, def); });
        // Takes over what the catalog now holds. The result is used without a test because the
        // definition was written under this name just before.
        carregar(*detalhe::catalogo::lerTabela(c, def.nome));
    });
}

const std::string& TableDef::tabelaNoServidor() const {
    return origem_.empty() ? nome_ : origem_;
}

motor::Fields& TableDef::Fields() {
    verificarValido();
    return campos_;
}

motor::Indexes& TableDef::Indexes() {
    verificarValido();
    return indices_;
}

std::unique_ptr<Field> TableDef::CreateField(const std::string& nome, int16_t tipo,
                                             int32_t tamanho) {
    verificarValido();
    return std::make_unique<Field>(nome, tipo, tamanho);
}

std::unique_ptr<Field> TableDef::CreateField(const std::string& nome, TipoCampo tipo,
                                             int32_t tamanho) {
    return CreateField(nome, static_cast<int16_t>(tipo), tamanho);
}

std::unique_ptr<Index> TableDef::CreateIndex(const std::string& nome) {
    verificarValido();
    return std::make_unique<Index>(nome);
}

// Copies the present state, with the connect text readable. Use definicaoGuardada for anything
// that is written to the catalog.
detalhe::DefinicaoTabela TableDef::definicao() const {
    detalhe::DefinicaoTabela d;
    d.nome = nome_;
    d.atributos = atributos_;
    d.conexao = conexao_;
    d.origem = origem_;
    for (const auto& f : campos_) d.campos.push_back(f->definicao());
    for (const auto& i : indices_) d.indices.push_back(i->definicao());
    return d;
}

detalhe::DefinicaoTabela TableDef::definicaoGuardada() const {
    auto d = definicao();
    d.conexao = sessao_->segredos().proteger(d.conexao);
    return d;
}

// Replaces the whole content without writing to the file. Objects are matched by name so that
// references held by callers stay valid: with fields A, B, C and a new definition C, A, D, the
// objects C and A are reused in that order, D is created and B is not carried over.
void TableDef::carregar(const detalhe::DefinicaoTabela& d) {
    nome_ = d.nome;
    atributos_ = d.atributos;
    // Without a session there is nothing to open the protected text with, so it is taken as it
    // stands.
    conexao_ = sessao_ ? sessao_->segredos().abrir(d.conexao) : d.conexao;
    origem_ = d.origem;
    // Fields and indexes in the catalog's order, reusing the objects of the same name.
    std::vector<std::unique_ptr<Field>> campos;
    for (const auto& f : d.campos) {
        Field* existente = campos_.procurar(f.nome);
        std::unique_ptr<Field> campo;
        if (existente != nullptr) {
            // Ownership moves out of the old collection into the new list, so that replacing the
            // collection below doesn't destroy a reused field.
            campo = campos_.extrair(existente);
            // Set without notice, because a notified change on an appended table would come back
            // through definicaoAlterada and write to the file again.
            campo->definirSemAviso(f);
        } else {
            campo = std::make_unique<Field>(f.nome, f.tipo, f.tamanho);
            campo->definirSemAviso(f);
        }
        campos.push_back(std::move(campo));
    }
    campos_.substituir(std::move(campos));
    std::vector<std::unique_ptr<Index>> indices;
    for (const auto& i : d.indices) {
        Index* existente = indices_.procurar(i.nome);
        std::unique_ptr<Index> indice =
            existente != nullptr ? indices_.extrair(existente) : std::make_unique<Index>(i.nome);
        indice->carregar(i);
        indices.push_back(std::move(indice));
    }
    // Indexes that were not extracted above are missing from the new definition and leave the
    // collection here.
    indices_.substituir(std::move(indices));
}

// Called after the field has changed, so the old name has to come from anterior to find the
// column, while the new definition comes from the field itself.
void TableDef::definicaoAlterada(const Field& campo, const detalhe::DefinicaoCampo& anterior) {
    if (!gravada_) return;
    if (!conexao_.empty()) throw erroMotor(erro::OperacaoInvalida, "'" + nome_ + "' é um vínculo.");
    auto novo = campo.definicao();
    alterarNoArquivo(
        [&](sqlite3* c) { detalhe::esquema::alterarCampo(c, nome_, anterior.nome, novo); });
    // Brings the object in line with what the catalog holds after the change. The changed field is
    // found under its new name and so stays the same object.
    recarregar();
}

void TableDef::valorAtribuido(Field&) {
    throw erroMotor(erro::OperacaoInvalida);
}

bool TableDef::definicaoSomenteLeitura() const {
    return false;
}

void TableDef::antesDeAcrescentar(const Field& campo) {
    // On a definition not yet appended the field just joins the collection and is written later
    // with the table as a whole.
    if (!gravada_) return;
    if (!conexao_.empty()) throw erroMotor(erro::OperacaoInvalida, "'" + nome_ + "' é um vínculo.");
    auto def = campo.definicao();
    alterarNoArquivo([&](sqlite3* c) { detalhe::esquema::adicionarCampo(c, nome_, def); });
}

void TableDef::antesDeExcluir(const Field& campo) {
    if (!gravada_) return;
    // Taken before the write, as the column is dropped by name and the file change needs nothing
    // else from the field.
    auto nome = campo.definicao().nome;
    alterarNoArquivo([&](sqlite3* c) { detalhe::esquema::apagarCampo(c, nome_, nome); });
}

// Has no gravada_ test of its own, unlike the other index hooks; indiceGravado is the question
// that tells whether an index is in the file.
void TableDef::indiceRenomeado(const std::string& anterior, const std::string& novo) {
    alterarNoArquivo(
        [&](sqlite3* c) { detalhe::esquema::renomearIndice(c, nome_, anterior, novo); });
}

bool TableDef::indiceGravado(const std::string& nome) const {
    // Both parts are needed: an index can be in the collection of a table that was never appended,
    // or be newly created for an appended table and not yet added.
    return gravada_ && indices_.procurar(nome) != nullptr;
}

void TableDef::antesDeAcrescentar(const Index& indice) {
    if (!gravada_) return;
    auto def = indice.definicao();
    // Writes the index from a copy of its definition, under the table's current name.
    alterarNoArquivo([&](sqlite3* c) { detalhe::esquema::criarIndice(c, nome_, def); });
}

void TableDef::antesDeExcluir(const Index& indice) {
    if (!gravada_) return;
    auto nome = indice.definicao().nome;
    // Drops the index by name within this table; for a table not yet appended there is nothing in
    // the file to drop.
    alterarNoArquivo([&](sqlite3* c) { detalhe::esquema::apagarIndice(c, nome_, nome); });
}

}  // namespace motor
