// Database: statements, recordsets, query definitions and the password of an open file.
#include "platform/engine/Database.h"

#include <variant>

#include "base/Texto.h"
#include "platform/engine/Recordsets.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/Segredos.h"
#include "platform/engine/armazenamento/Senha.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/ExecucaoDdl.h"
#include "platform/engine/sessao/Sessao.h"
#include "platform/engine/sql/Traducao.h"
#include "platform/engine/vinculos/Vinculos.h"

namespace motor {

using detalhe::erroMotor;

// Runs statements, transactions, recordset openings and password changes on one open file through
// a session shared with its TableDefs and QueryDefs. Most methods first check that the session is
// still open, then work inside comRegistro with the engine's state. The initialisers read the
// member sessao_, since the parameter has been moved from; sessao_ must therefore stay declared
// before the other members. Close invalidates both collections and ends the session, after which
// the checked methods refuse to work.
Database::Database(std::shared_ptr<detalhe::Sessao> sessao)
    : sessao_(std::move(sessao)),
      nome_(sessao_->caminho()),
      tabelas_(std::make_unique<motor::TableDefs>(sessao_)),
      consultas_(std::make_unique<motor::QueryDefs>(sessao_)) {}

Database::~Database() {
    Close();
}

detalhe::Sessao& Database::sessao() const {
    return *sessao_;
}

void Database::verificarValido() const {
    sessao_->verificarAberta();
}

// Has no open check, so the name can still be read after Close.
const std::string& Database::Name() const {
    return nome_;
}

// A second call, such as the destructor's after an explicit Close, returns at once. The
// collections are invalidated while the session is still open, and sessao_ itself is kept so that
// later calls can ask it whether it is open.
void Database::Close() {
    if (!sessao_->aberta()) return;
    tabelas_->invalidar();
    consultas_->invalidar();
    sessao_->fechar();
}

bool Database::AntesDeAtualizar(const std::string& tabela, const std::vector<std::string>& campos,
                                std::function<void(const std::vector<base::Valor>&)> acao) {
    verificarValido();
    return detalhe::comRegistro(sessao_->estado(),
                                [&] { return sessao_->observar(tabela, campos, std::move(acao)); });
}

// Tries three routes in turn: a kept data change, a statement over server links, then a schema
// change. The second argument is ignored.
void Database::Execute(const std::string& sql, int) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        // Reset first, so a schema change or a failed statement does not leave the count of an
        // earlier one.
        sessao_->registrosAfetados = 0;
        // A data change of the file's own tables runs from its kept translation and prepared
        // statement. It is looked up again when the catalog moved once the group has begun (a
        // commit by another connection seen then, definitions written then).
        const sql::FormaInstrucao forma = sql::formaDe(sql);
        detalhe::AcoesGuardadas& acoes = sessao_->acoes();
        std::optional<int32_t> afetadas;
        if (auto* guardada = acoes.preparar(*sessao_, forma, sql)) {
            // Read before the write begins, to be compared inside it. If it was 7 here and is 8
            // once the group has begun, the kept statement may rest on old definitions and is
            // prepared again.
            const uint64_t versao = sessao_->versaoCatalogo();
            // Past the busy time-out: the desktop engine's 3218 for a data change.
            detalhe::ocupadoComo(erro::RegistroBloqueado, {}, [&] {
                sessao_->escrever(
                    [&] {
                        if (sessao_->versaoCatalogo() != versao)
                            guardada = acoes.preparar(*sessao_, forma, sql);
                        // The second preparar may give null; afetadas then stays empty and the
                        // statement goes on to the general translation below.
                        if (guardada) afetadas = acoes.executar(*sessao_, *guardada, forma);
                    },
                    detalhe::Sessao::Escrita::UmaInstrucaoDeLinhas);
            });
        }
        // The optional tells "ran and changed nothing" from "did not run": an UPDATE matching no
        // row holds 0 and ends here.
        if (afetadas) {
            sessao_->registrosAfetados = *afetadas;
            return;
        }
        sql::Instrucao instrucao = sessao_->traduzir(sql);
        sqlite3* c = sessao_->db();
        if (auto* consulta = std::get_if<sql::ConsultaTraduzida>(&instrucao)) {
            // A data change that names a server link.
            sessao_->registrosAfetados = detalhe::executarSobreVinculos(sessao_, sql, *consulta);
            return;
        }
        // ocupadoComo encloses escrever, not just the DDL, so a busy database met while the write
        // begins is also reported as a locked table, with the statement's table name.
        detalhe::ocupadoComo(erro::TabelaBloqueada, detalhe::tabelaDaInstrucao(instrucao), [&] {
            sessao_->escrever([&] { detalhe::executarDdl(c, instrucao); });
        });
        // Reached only after a schema change, as both data routes have returned; the table
        // definitions may no longer match the catalog.
        tabelas_->Refresh();
    });
}

int32_t Database::RecordsAffected() const {
    verificarValido();
    return sessao_->registrosAfetados;
}

// Lets a caller learn before starting any work that the file takes no changes. Access files count
// as read-only whatever way they were opened.
void Database::ExigirAtualizavel() const {
    verificarValido();
    if (sessao_->somenteLeitura() || sessao_->arquivoAccess()) throw sessao_->erroSomenteLeitura();
}

void Database::BeginTrans() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] { sessao_->iniciarTransacao(); });
}

void Database::CommitTrans() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] { sessao_->confirmarTransacao(); });
}

void Database::Rollback() {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        sessao_->desfazerTransacao();
        // The undone transaction may have held schema changes that TableDefs already shows, so it
        // is read again.
        tabelas_->Refresh();
    });
}

std::unique_ptr<Recordset> Database::OpenRecordset(const std::string& origem, int tipo,
                                                   int opcoes) {
    verificarValido();
    return detalhe::comRegistro(
        sessao_->estado(), [&] { return detalhe::abrirOrigem(sessao_, origem, tipo, opcoes); });
}

QueryDef& Database::CreateQueryDef(const std::string& nome, const std::string& sql) {
    verificarValido();
    return consultas_->criar(nome, sql);
}

// Changes the password in a fixed order: check access and the old password, derive the new
// secrets, write everything, then switch the session to the new key.
void Database::NewPassword(const std::string& antiga, const std::string& nova) {
    verificarValido();
    detalhe::comRegistro(sessao_->estado(), [&] {
        if (sessao_->arquivoAccess()) throw sessao_->erroSomenteLeitura();
        if (!sessao_->exclusivo()) throw erroMotor(erro::SenhaSoExclusivo);
        sqlite3* c = sessao_->db();
        auto hash = detalhe::catalogo::propriedade(c, "senha");
        // A file with no stored hash has no password to check, so whatever is given in antiga
        // passes.
        if (hash && !detalhe::senhaConfere(*hash, antiga)) throw erroMotor(erro::SenhaInvalida);
        std::optional<std::string> novo;
        detalhe::Segredos segredos;
        std::string sal = detalhe::Segredos::novoSal();
        // An empty nova removes the password: novo stays empty, so both properties are written as
        // nullopt and segredos keeps its default state.
        if (!nova.empty()) {
            novo = detalhe::hashSenha(nova);
            // The key is made with the same salt that is stored below; with a different one, the
            // connect texts could not be opened from the password later.
            segredos = detalhe::Segredos(nova, sal);
        }
        // Hash, salt and connect texts change in one write, because each is of use only with the
        // others.
        sessao_->escrever([&] {
            detalhe::catalogo::gravarPropriedade(c, "senha", novo);
            detalhe::catalogo::gravarPropriedade(
                c, "sal_segredos", novo ? std::optional<std::string>(sal) : std::nullopt);
            // The passwords of the connect texts, encrypted again with the new key.
            detalhe::catalogo::regravarConexoes(c, [&](const std::string& guardada) {
                // Opens each text with the session's current key and protects it with the new one,
                // so the session must not change keys before this is done.
                return segredos.proteger(sessao_->segredos().abrir(guardada));
            });
        });
        // Comes after the write, so a write that raises leaves the session with the key that
        // matches the stored texts.
        sessao_->definirSegredos(std::move(segredos));
    });
}

// The caller owns the new definition, which is not added to TableDefs here.
std::unique_ptr<TableDef> Database::CreateTableDef(const std::string& nome, int32_t atributos,
                                                   const std::string& tabelaOrigem,
                                                   const std::string& conexao) {
    verificarValido();
    auto t = std::make_unique<TableDef>(sessao_, nome);
    t->Attributes(atributos);
    t->SourceTableName(tabelaOrigem);
    t->Connect(conexao);
    return t;
}

// The collection belongs to this Database, so the reference must not outlive it.
motor::TableDefs& Database::TableDefs() {
    verificarValido();
    return *tabelas_;
}

motor::QueryDefs& Database::QueryDefs() {
    verificarValido();
    return *consultas_;
}

}  // namespace motor
