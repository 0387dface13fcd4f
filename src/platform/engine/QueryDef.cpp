// QueryDef and QueryDefs: stored query definitions, written to the catalog on every change (a
// pass-through definition's SQL and time-out a little later: gravarOuAdiar).
#include "platform/engine/QueryDef.h"

#include "base/Texto.h"
#include "platform/engine/Database.h"
#include "platform/engine/Recordsets.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/ConexaoServidor.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/vinculos/Remoto.h"

namespace motor {

using detalhe::erroMotor;

namespace {
// Keeps query definitions in memory in step with their catalog rows. Setters change the member and
// then write it, at once or deferred through the session, and opening a definition goes either to
// the server or to the local engine depending on its connect text. The collection stores a
// definition before listing it, and Refresh matches the list to the file while keeping the objects
// that still exist. A definition without a session is either new, and its writes do nothing, or
// invalidated, and its checked calls raise.
bool nomeEmUso(sqlite3* c, const std::string& nome) {
    // A name is taken if either a query or a table has it, as both are opened by name alone. Only
    // the existence of a row matters, so duplicates in the union are harmless.
    detalhe::Instrucao s(c,
                         "SELECT 1 FROM MSysMotorConsultas WHERE nome = ? UNION ALL "
                         "SELECT 1 FROM MSysMotorTabelas WHERE nome = ?");
    s.ligar(1, nome).ligar(2, nome);
    return s.passo();
}
}  // namespace

QueryDef::QueryDef(std::string nome, std::string sql)
    : nome_(std::move(nome)), sql_(std::move(sql)) {}

QueryDef::QueryDef(std::shared_ptr<detalhe::Sessao> sessao, std::string nome, std::string sql,
                   std::string conexao, bool retornaRegistros, int32_t tempoOdbc)
    : sessao_(std::move(sessao)),
      nome_(std::move(nome)),
      sql_(std::move(sql)),
      conexao_(std::move(conexao)),
      retornaRegistros_(retornaRegistros),
      tempoOdbc_(tempoOdbc) {}

QueryDef::~QueryDef() = default;

void QueryDef::verificarValido() const {
    // invalidar also drops the session, so the flag is what tells a deleted definition from one
    // not yet appended, which remains usable.
    if (invalido_ || (sessao_ && !sessao_->aberta())) throw erroMotor(erro::ObjetoInvalido);
}

// anterior is the name the row is stored under; it differs from nome_ only during a rename. The
// connect text is protected before it reaches the catalog.
void QueryDef::gravar(const std::string& anterior) {
    if (!sessao_) return;
    detalhe::comRegistro(sessao_->estado(), [&] {
        sqlite3* c = sessao_->db();
        detalhe::DefinicaoConsulta d{nome_, sql_, sessao_->segredos().proteger(conexao_),
                                     retornaRegistros_, tempoOdbc_};
        sessao_->escrever([&] { detalhe::catalogo::gravarConsulta(c, anterior, d); });
    });
}

void QueryDef::gravarOuAdiar() {
    // Deferring needs an attached, writable session and a pass-through definition; every other
    // case goes through gravar, which does nothing without a session.
    if (!sessao_ || sessao_->somenteLeitura() || !detalhe::conexaoOdbc(conexao_)) {
        gravar(nome_);
        return;
    }
    // A pass-through definition's SQL and time-out are set before every use: they reach the
    // file with the session's next write, the next read of the definitions, or the close.
    verificarValido();
    // The password of the connect text is encrypted when written, not at every use.
    detalhe::DefinicaoConsulta d{nome_, sql_, conexao_, retornaRegistros_, tempoOdbc_};
    // The key ignores case, so Vendas and VENDAS share one. The action carries its own copy of the
    // definition and so does not depend on this object still existing when it runs.
    sessao_->adiar("consulta:" + base::UCase(nome_),
                   [d](sqlite3* c, const detalhe::Segredos& segredos) mutable {
                       d.conexao = segredos.proteger(d.conexao);
                       detalhe::catalogo::gravarConsulta(c, d.nome, d);
                   });
}

const std::string& QueryDef::Name() const {
    verificarValido();
    return nome_;
}

void QueryDef::Name(const std::string& nome) {
    verificarValido();
    // A change of case only, as from vendas to Vendas, skips the check because the name already
    // belongs to this definition.
    if (sessao_ && !base::IguaisSemCaixa(nome, nome_) && nomeEmUso(sessao_->db(), nome))
        throw sessao_->registrar(erroMotor(erro::ObjetoJaExiste, nome));
    std::string anterior = nome_;
    nome_ = nome;
    try {
        gravar(anterior);
    } catch (...) {
        // Later writes look for the row by nome_, so after a failure it must again be the name in
        // the file.
        nome_ = anterior;
        throw;
    }
}

const std::string& QueryDef::SQL() const {
    verificarValido();
    return sql_;
}

void QueryDef::SQL(const std::string& sql) {
    verificarValido();
    sql_ = sql;
    gravarOuAdiar();
}

const std::string& QueryDef::Connect() const {
    verificarValido();
    return conexao_;
}

void QueryDef::Connect(const std::string& conexao) {
    verificarValido();
    conexao_ = conexao;
    // Written at once even for a pass-through definition. The new text also decides whether later
    // SQL and time-out changes are deferred.
    gravar(nome_);
}

bool QueryDef::ReturnsRecords() const {
    verificarValido();
    return retornaRegistros_;
}

void QueryDef::ReturnsRecords(bool retorna) {
    verificarValido();
    retornaRegistros_ = retorna;
    gravar(nome_);
}

int32_t QueryDef::ODBCTimeout() const {
    verificarValido();
    return tempoOdbc_;
}

void QueryDef::ODBCTimeout(int32_t segundos) {
    verificarValido();
    tempoOdbc_ = segundos;
    gravarOuAdiar();
}

std::unique_ptr<Recordset> QueryDef::OpenRecordset(int tipo, int opcoes) {
    verificarValido();
    if (!sessao_) throw erroMotor(erro::OperacaoInvalida, "A consulta não foi acrescentada.");
    return detalhe::comRegistro(sessao_->estado(), [&] {
        if (detalhe::conexaoOdbc(conexao_)) {
            sessao_->antesDoServidor();
            try {
                return detalhe::abrirPassagem(sessao_, nome_, conexao_, sql_, retornaRegistros_,
                                              tempoOdbc_, tipo);
            } catch (const base::Erro&) {
                // The statement that failed is kept in the file, for whoever looks into it.
                try {
                    sessao_->gravarAdiadas();
                } catch (const base::Erro&) {
                    // The server's failure is the one to report.
                }
                // The inner handler has ended by now, so this rethrows the server's error even
                // when gravarAdiadas failed too.
                throw;
            }
        }
        sessao_->antesDeLer();
        // Reached only with a connect text that is not ODBC; it is checked before the SQL is
        // opened locally.
        detalhe::verificarConexaoConsulta(nome_, conexao_);
        return detalhe::abrirRecordset(sessao_, sql_, nome_, tipo, opcoes);
    });
}

// QueryDefs.

QueryDefs::QueryDefs(std::shared_ptr<detalhe::Sessao> sessao) : sessao_(std::move(sessao)) {
    // The collection is its own owner, so it is linked to itself before Refresh fills it. If the
    // session is closed, Refresh raises and no collection is created.
    ligar(this);
    Refresh();
}

QueryDefs::~QueryDefs() = default;

void QueryDefs::verificarValido() const {
    if (!sessao_ || !sessao_->aberta()) throw erroMotor(erro::ObjetoInvalido);
}

void QueryDefs::registrar(const base::Erro& erro) const {
    sessao_->registrar(erro);
}

QueryDef& QueryDefs::acrescentar(std::unique_ptr<QueryDef> consulta) {
    return detalhe::comRegistro(sessao_->estado(), [&]() -> QueryDef& {
        // Refuses null and a definition that already has a session, which would otherwise be
        // listed twice.
        if (!consulta || consulta->sessao_) throw erroMotor(erro::ArgumentoInvalido);
        if (consulta->nome_.empty())
            throw erroMotor(erro::ArgumentoInvalido, "A consulta não tem nome.");
        // The list is searched first, then the file, which also knows table names and queries
        // stored since the last Refresh.
        if (procurar(consulta->nome_) != nullptr || nomeEmUso(sessao_->db(), consulta->nome_))
            throw erroMotor(erro::ObjetoJaExiste, consulta->nome_);
        // The session must be linked first, as gravar does nothing without one. The definition is
        // listed only after it is stored, so a failed write leaves the list as it was.
        consulta->ligar(sessao_);
        consulta->gravar(consulta->nome_);
        // Taken before the pointer is moved; the object itself stays where it is, so the reference
        // remains good.
        QueryDef& nova = *consulta;
        acrescentarSemAviso(std::move(consulta));
        return nova;
    });
}

QueryDef& QueryDefs::criar(const std::string& nome, const std::string& sql) {
    return Append(std::make_unique<QueryDef>(nome, sql));
}

void QueryDefs::excluir(std::string_view nome) {
    detalhe::comRegistro(sessao_->estado(), [&] {
        QueryDef* q = procurar(nome);
        if (q == nullptr) throw erroMotor(erro::ItemNaoEncontrado, std::string(nome));
        sqlite3* c = sessao_->db();
        // The row goes first: if this raises, the definition stays listed and valid. It uses the
        // definition's own spelling of the name, not the caller's.
        sessao_->escrever([&] { detalhe::catalogo::apagarConsulta(c, q->nome_); });
        q->invalidar();
        descartar(q);
    });
}

void QueryDefs::Refresh() {
    verificarValido();
    // Deferred changes are written before reading; otherwise the old SQL in the file would
    // overwrite the newer text held in memory.
    sessao_->gravarAdiadas();
    sessao_->antesDeLer();
    std::vector<std::unique_ptr<QueryDef>> novos;
    for (auto& d : detalhe::catalogo::lerConsultas(sessao_->db())) {
        // Reusing the object keeps references to it good. With A and B listed and B and C in the
        // file, B is taken out and updated, C is created, and A stays behind to be invalidated
        // below.
        std::unique_ptr<QueryDef> q = extrair(procurar(d.nome));
        if (!q)
            q = std::make_unique<QueryDef>(sessao_, d.nome, d.sql, d.conexao, d.retornaRegistros,
                                           d.tempoOdbc);
        q->nome_ = d.nome;
        q->sql_ = d.sql;
        // Decrypts the connect text for reused and new objects alike; the constructor above
        // received it still protected.
        q->conexao_ = sessao_->segredos().abrir(d.conexao);
        q->retornaRegistros_ = d.retornaRegistros;
        q->tempoOdbc_ = d.tempoOdbc;
        novos.push_back(std::move(q));
    }
    for (const auto& removida : *this) removida->invalidar();
    substituir(std::move(novos));
}

// The definitions stay in the list but lose their session, so a reference still held raises
// instead of reaching a closed file.
void QueryDefs::invalidar() {
    for (const auto& q : *this) q->invalidar();
}

}  // namespace motor
