// Recordset: the current row, moves, table-type seeks and editing.
#include "platform/engine/Recordset.h"

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Valores.h"
#include "platform/engine/sessao/FonteLinhas.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor {

using detalhe::erroMotor;

// Keeps a current row over a row source, the fonte_, and mirrors that row in campos_. The
// constructor builds the fields from the source's columns and lands on row 0; from then on the
// moves, Index and Seek end in irPara, which drops pending edits, bounds the position and reloads
// the fields. Edit and AddNew open an edit state, assignments to fields come back through
// valorAtribuido and are marked in alterados_, and Update hands just the marked values to the
// source. Public calls other than Close start with verificarValido, because closing releases both
// the session and the source.
Recordset::Recordset(std::shared_ptr<detalhe::Sessao> sessao,
                     std::unique_ptr<detalhe::FonteLinhas> fonte, std::string nome, int tipo)
    : sessao_(std::move(sessao)), fonte_(std::move(fonte)), nome_(std::move(nome)), tipo_(tipo) {
    campos_.ligar(this);
    for (const auto& def : fonte_->campos()) {
        auto f = std::make_unique<Field>(def.nome, def.tipo, def.tamanho);
        // The field is filled and added through the SemAviso calls because this class's own hooks
        // refuse a definition change or an added field by throwing.
        f->definirSemAviso(def);
        campos_.acrescentarSemAviso(std::move(f));
    }
    // Has to follow the loop: irPara loads the row into the fields that exist by then. With no
    // rows the position stays 0, which equals the total, so Eof is true at once.
    irPara(0);
}

Recordset::~Recordset() = default;

void Recordset::registrar(const base::Erro& erro) const {
    if (sessao_) sessao_->registrar(erro);
}

// Has to run before any use of fonte_, since invalidar leaves that pointer null. It also catches a
// session that still exists but whose database was closed.
void Recordset::verificarValido() const {
    if (!sessao_ || !sessao_->aberta()) throw erroMotor(erro::ObjetoInvalido);
}

void Recordset::invalidar() {
    sessao_.reset();
    fonte_.reset();
}

void Recordset::Close() {
    invalidar();
}

// Loads the fields from the row at posicao_, or null with the flag false when the position is
// before the first row or at the end. Values are matched to fields by position, so the source must
// give a row's values in the order of its campos().
void Recordset::carregarLinhaAtual() {
    bool temLinha = posicao_ >= 0 && posicao_ < fonte_->total();
    std::vector<base::Valor> valores;
    if (temLinha) valores = fonte_->linha(posicao_);
    for (int32_t i = 0; i < campos_.Count(); ++i)
        campos_(i).carregarValor(temLinha ? valores[static_cast<size_t>(i)] : base::Valor::nulo(),
                                 temLinha);
}

// The single place where a move changes the position. The range is -1 (before the first row) to
// total (the end): with 3 rows, MoveNext from row 2 gives 3, which is Eof, and MovePrevious from
// row 0 gives -1, which is Bof.
void Recordset::irPara(int64_t posicao) {
    // Cleared before the reload, so a pending Edit or AddNew is dropped without writing anything.
    edicao_ = Edicao::Nenhuma;
    int64_t total = fonte_->total();
    posicao_ = std::clamp<int64_t>(posicao, -1, total);
    // Grows only on a real row, so reaching the end adds nothing: visiting rows 0 and 1 gives 2,
    // and going back to row 0 keeps 2.
    if (posicao_ >= 0 && posicao_ < total) alcancadas_ = std::max(alcancadas_, posicao_ + 1);
    carregarLinhaAtual();
}

bool Recordset::Eof() const {
    verificarValido();
    return posicao_ >= fonte_->total();
}

bool Recordset::Bof() const {
    verificarValido();
    // The second test is needed because an empty source leaves posicao_ at 0, not -1.
    return posicao_ < 0 || fonte_->total() == 0;
}

motor::Fields& Recordset::Fields() {
    verificarValido();
    return campos_;
}

Field& Recordset::Fields(std::string_view nome) {
    verificarValido();
    return detalhe::comRegistro(sessao_->estado(), [&]() -> Field& { return campos_(nome); });
}

Field& Recordset::Fields(int32_t indice) {
    verificarValido();
    return detalhe::comRegistro(sessao_->estado(), [&]() -> Field& { return campos_(indice); });
}

void Recordset::MoveFirst() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (fonte_->total() == 0) throw erroMotor(erro::SemRegistroAtual);
        irPara(0);
    });
}

void Recordset::MoveNext() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        // Stepping from the last row to the end is allowed; only a further step fails. On an empty
        // source position 0 is already the end, so the first call throws.
        if (posicao_ >= fonte_->total()) throw erroMotor(erro::SemRegistroAtual);
        irPara(posicao_ + 1);
    });
}

void Recordset::MovePrevious() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        // An empty source is tested separately because its position is 0, which would otherwise
        // pass as a row.
        if (posicao_ < 0 || fonte_->total() == 0) throw erroMotor(erro::SemRegistroAtual);
        irPara(posicao_ - 1);
    });
}

void Recordset::MoveLast() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (fonte_->total() == 0) throw erroMotor(erro::SemRegistroAtual);
        // Jumping to the last row also raises alcancadas_ to the full total, which is how
        // RecordCount becomes complete for a recordset that is not table-type.
        irPara(fonte_->total() - 1);
    });
}

int32_t Recordset::RecordCount() const {
    verificarValido();
    if (fonte_->tipoTabela()) return static_cast<int32_t>(fonte_->total());
    return static_cast<int32_t>(alcancadas_);
}

const std::string& Recordset::Name() const {
    verificarValido();
    return nome_;
}

int Recordset::Type() const {
    verificarValido();
    return tipo_;
}

bool Recordset::Updatable() const {
    verificarValido();
    return fonte_->atualizavel();
}

const std::string& Recordset::Index() const {
    verificarValido();
    if (!fonte_->tipoTabela()) throw sessao_->registrar(erroMotor(erro::RecordsetNaoTabela));
    return indice_;
}

void Recordset::Index(const std::string& nome) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        // The source goes first: if it throws, indice_ and the current row stay as they were.
        // After success the row numbers follow the new order, so the position restarts at 0.
        fonte_->definirIndice(nome);
        indice_ = nome;
        irPara(0);
    });
}

void Recordset::Seek(std::string_view comparacao, const std::vector<base::Valor>& chaves) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        auto achado = fonte_->buscar(comparacao, chaves);
        // True when no row was found. Moves and index changes leave it alone, so it keeps the
        // result of the last Seek that completed.
        noMatch_ = !achado;
        // A failed search goes to the end, so Eof is true and the fields hold no row.
        irPara(achado ? *achado : fonte_->total());
    });
}

bool Recordset::NoMatch() const {
    verificarValido();
    return noMatch_;
}

void Recordset::Edit() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (!fonte_->atualizavel()) throw sessao_->erroSomenteLeitura();
        if (posicao_ < 0 || posicao_ >= fonte_->total()) throw erroMotor(erro::SemRegistroAtual);
        // Reads the row again, which discards values left in the fields by an earlier AddNew or by
        // assignments not yet written.
        carregarLinhaAtual();
        edicao_ = Edicao::Editando;
        alterados_.assign(static_cast<size_t>(campos_.Count()), false);
    });
}

void Recordset::AddNew() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (!fonte_->atualizavel()) throw sessao_->erroSomenteLeitura();
        // The defaults are shown in the fields but not marked as changed. posicao_ does not move,
        // so the row that was current can be restored by Update or CancelUpdate.
        auto valores = fonte_->valoresNovos();
        for (int32_t i = 0; i < campos_.Count(); ++i)
            campos_(i).carregarValor(valores[static_cast<size_t>(i)], true);
        edicao_ = Edicao::Novo;
        alterados_.assign(static_cast<size_t>(campos_.Count()), false);
    });
}

void Recordset::Update() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (edicao_ == Edicao::Nenhuma) throw erroMotor(erro::AtualizarSemEdit);
        // Starts with one blank entry per field and fills just the marked ones, so the source can
        // tell an untouched field from one that was assigned, even when it was assigned null.
        detalhe::ValoresNovos valores(static_cast<size_t>(campos_.Count()));
        for (int32_t i = 0; i < campos_.Count(); ++i)
            if (alterados_[static_cast<size_t>(i)])
                valores[static_cast<size_t>(i)] = campos_(i).Value();
        if (edicao_ == Edicao::Editando) {
            // If the source throws here, irPara is not reached and both edicao_ and alterados_
            // survive, so the caller can correct a field and call Update again.
            fonte_->atualizar(posicao_, valores);
            irPara(posicao_);
        } else {
            fonte_->inserir(valores);
            // Goes back to the position held before AddNew instead of seeking the inserted row.
            irPara(posicao_);
        }
    });
}

void Recordset::CancelUpdate() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (edicao_ == Edicao::Nenhuma) throw erroMotor(erro::AtualizarSemEdit);
        irPara(posicao_);
    });
}

void Recordset::Delete() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (!fonte_->atualizavel()) throw erroMotor(erro::SomenteLeitura);
        if (posicao_ < 0 || posicao_ >= fonte_->total()) throw erroMotor(erro::SemRegistroAtual);
        fonte_->excluir(posicao_);
        edicao_ = Edicao::Nenhuma;
        // The position is kept, but the fields are emptied with the flag false so that they no
        // longer show the deleted row.
        for (int32_t i = 0; i < campos_.Count(); ++i)
            campos_(i).carregarValor(base::Valor::nulo(), false);
    });
}

void Recordset::definicaoAlterada(const Field&, const detalhe::DefinicaoCampo&) {
    throw erroMotor(erro::SomenteLeitura);
}

// Called with the field already holding the assigned value. The value is converted to the field's
// type under the session's regional settings, loaded back, and the field is marked for Update.
void Recordset::valorAtribuido(Field& campo) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (edicao_ == Edicao::Nenhuma) throw erroMotor(erro::AtualizarSemEdit);
        base::Valor convertido =
            detalhe::paraCampo(campo.Value(), campo.definicao(), sessao_->regional());
        campo.carregarValor(convertido, true);
        // The hook receives the field and not its position, so the position is found by comparing
        // addresses.
        for (int32_t i = 0; i < campos_.Count(); ++i)
            if (&campos_(i) == &campo) alterados_[static_cast<size_t>(i)] = true;
    });
}

void Recordset::antesDeAcrescentar(const Field&) {
    throw erroMotor(erro::OperacaoInvalida);
}
void Recordset::antesDeExcluir(const Field&) {
    throw erroMotor(erro::OperacaoInvalida);
}

}  // namespace motor
