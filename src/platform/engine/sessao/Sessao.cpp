// Sessao: an open database's connection, lock file, transactions and group of implicit ones.
#include "platform/engine/sessao/Sessao.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "base/Texto.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/EsperaAntesDeGravar.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sql/Lexico.h"

namespace motor::detalhe {

namespace {

using Relogio = std::chrono::steady_clock;

// The openings of this process, so that one that waits for the file can have the others of its
// thread commit their groups, and the program can commit them all when idle.
struct Aberta {
    Sessao* sessao;
    std::thread::id thread;
};
std::mutex mutexAbertas;
std::vector<Aberta>& abertas() {
    static std::vector<Aberta> lista;
    return lista;
}

std::vector<Sessao*> abertasDestaThread() {
    std::lock_guard trava(mutexAbertas);
    std::vector<Sessao*> r;
    for (const Aberta& a : abertas())
        if (a.thread == std::this_thread::get_id()) r.push_back(a.sessao);
    return r;
}

// How many openings of the process hold a pending group: a read looks for the others' only
// when there are.
std::atomic<int> gruposAbertos{0};

// Set while a busy handler commits other openings, whose own waits must not do the same again.
thread_local bool gravandoOutras = false;

}  // namespace

Sessao::Sessao(std::shared_ptr<EstadoMotor> estado, std::string caminho, ConexaoSqlite conexao,
               std::unique_ptr<ArquivoBloqueio> bloqueio, bool exclusivo, bool somenteLeitura)
    : estado_(std::move(estado)),
      caminho_(std::move(caminho)),
      conexao_(std::move(conexao)),
      bloqueio_(std::move(bloqueio)),
      exclusivo_(exclusivo),
      somenteLeitura_(somenteLeitura),
      esperaMs_(estado_->esperaMs) {
    struct stat st {};
    if (stat(caminho_.c_str(), &st) == 0) {
        dispositivo_ = st.st_dev;
        inode_ = st.st_ino;
    }
    sqlite3_busy_handler(conexao_.get(), esperarOcupado, this);
    privados_ = std::make_unique<IndicesPrivados>(conexao_.get());
    std::lock_guard trava(mutexAbertas);
    abertas().push_back({this, std::this_thread::get_id()});
}

Sessao::~Sessao() {
    fechar();
    std::lock_guard trava(mutexAbertas);
    std::erase_if(abertas(), [this](const Aberta& a) { return a.sessao == this; });
}

sqlite3* Sessao::db() const {
    verificarAberta();
    return conexao_.get();
}

void Sessao::verificarAberta() const {
    if (!conexao_) throw registrar(erroMotor(erro::ObjetoInvalido));
}

void Sessao::fechar() {
    if (!conexao_) return;
    try {
        gravarAdiadas();
    } catch (const base::Erro&) {
        // Closing goes on: what was put off is set again before its next use.
    }
    conexaoTabela_.reset();
    observacao_.reset();
    acoes_.esvaziar();
    privados_.reset();
    versaoDados_.reset();
    if (grupoAberto_) tentarGravarGrupo();
    definirGrupo(false);
    inicio_.reset();
    marco_.reset();
    liberacao_.reset();
    if (sqlite3_get_autocommit(conexao_.get()) == 0)
        sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    conexao_.reset();
    bloqueio_.reset();
}

bool Sessao::observar(std::string_view tabela, const std::vector<std::string>& campos,
                      AcaoAntesDeAtualizar acao) {
    db();
    observacao_.reset();
    if (!acao) return true;
    const auto& def = this->tabela(tabela);
    if (!def || !def->conexao.empty()) return false;
    observacao_ = std::make_unique<Observacao>(conexao_.get(), *def, campos, std::move(acao),
                                               versaoCatalogo_);
    return true;
}

void Sessao::adiar(const std::string& chave,
                   std::function<void(sqlite3*, const Segredos&)> escrita) {
    for (auto& [k, e] : adiadas_) {
        if (k == chave) {
            e = std::move(escrita);
            return;
        }
    }
    adiadas_.emplace_back(chave, std::move(escrita));
}

void Sessao::gravarAdiadas() {
    if (adiadas_.empty()) return;
    auto adiadas = std::move(adiadas_);
    adiadas_.clear();
    sqlite3* c = db();
    escrever([&] {
        for (auto& [chave, escrita] : adiadas) escrita(c, segredos_);
    });
}

void Sessao::comandoTransacao(std::unique_ptr<Instrucao>& s, const char* sql) {
    if (!s) s = std::make_unique<Instrucao>(db(), sql);
    s->reiniciar();
    s->executar();
}

void Sessao::verSeOutrosMudaram() {
    if (!versaoDados_) versaoDados_ = std::make_unique<Instrucao>(db(), "PRAGMA data_version");
    versaoDados_->reiniciar();
    const int64_t v = versaoDados_->passo() ? versaoDados_->inteiro(0) : -1;
    versaoDados_->reiniciar();
    if (v != ultimaVersaoDados_) ++versaoCatalogo_;
    ultimaVersaoDados_ = v;
}

void Sessao::escrever(const std::function<void()>& f, Escrita tipo) {
    db();
    if (somenteLeitura_) throw erroSomenteLeitura();
    relatarGrupoPerdido();
    gravarAdiadas();
    // One SQLite statement is all or nothing by itself (SQLite undoes a failing statement and
    // keeps the transaction); several need a savepoint of their own.
    const bool marco = tipo == Escrita::Catalogo;
    // The watched table's fields found again when the catalog may have moved (not inside the
    // steps of a change of it).
    if (observacao_ && ocupada_ == 0 && observacao_->versao() != versaoCatalogo_)
        observacao_->mapear(tabela(observacao_->tabela()), versaoCatalogo_);
    ++ocupada_;
    try {
        if (!explicita_ && !grupoAberto_) {
            comandoTransacao(inicio_, "BEGIN IMMEDIATE");
            definirGrupo(true);
            instrucoesGrupo_ = 0;
            inicioGrupo_ = Relogio::now();
            verSeOutrosMudaram();
        }
        if (marco) comandoTransacao(marco_, "SAVEPOINT motor");
    } catch (...) {
        --ocupada_;
        throw;
    }
    std::exception_ptr falhaAcao;  // of the action before an update (Observacao)
    try {
        f();
        if (observacao_ && (falhaAcao = observacao_->tomarFalha()))
            std::rethrow_exception(falhaAcao);
        if (marco) {
            comandoTransacao(liberacao_, "RELEASE motor");
            ++versaoCatalogo_;
        }
    } catch (...) {
        if (!falhaAcao && observacao_) falhaAcao = observacao_->tomarFalha();
        ++versaoCatalogo_;
        if (falhaAcao)
            // The hook cannot stop a statement: what it changed goes with its whole
            // transaction, as SQLite itself ends one on a full disk.
            sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        else if (marco)
            sqlite3_exec(conexao_.get(), "ROLLBACK TO motor; RELEASE motor", nullptr, nullptr,
                         nullptr);
        // Some failures (a full disk, an I/O error) end the whole transaction in SQLite.
        if (sqlite3_get_autocommit(conexao_.get()) != 0) {
            explicita_ = false;
            definirGrupo(false);
        }
        --ocupada_;
        fecharGrupoSeVencido();
        if (falhaAcao) std::rethrow_exception(falhaAcao);
        throw;
    }
    --ocupada_;
    if (ocupada_ == 0) ++instrucoesGrupo_;
    fecharGrupoSeVencido();
}

// A group begun before another program deleted or moved the file would be committed into that
// file; it is rolled back and the move raised instead.
void Sessao::gravarNoLugar() {
    try {
        exigirNoLugar(conexao_.get());
    } catch (...) {
        sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        definirGrupo(false);
        throw;
    }
}

// What must reach the disk before the group (antesDeGravar) runs beside the commit's first
// steps, and the file's pages wait for it (EsperaAntesDeGravar). Its failure fails the commit
// and rolls the group back as well, and is what is raised; otherwise SQLite's result of the
// COMMIT is returned.
int Sessao::comitarGrupo() {
    int rc = SQLITE_OK;
    std::exception_ptr falha;
    {
        EsperaAntesDeGravar espera(estado_->antesDeGravar);
        rc = sqlite3_exec(conexao_.get(), "COMMIT", nullptr, nullptr, nullptr);
        try {
            espera.concluir();
        } catch (...) {
            falha = std::current_exception();
        }
    }
    if (!falha) return rc;
    if (sqlite3_get_autocommit(conexao_.get()) == 0)
        sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    // A commit stopped at its first page keeps the file until the connection's next read plays
    // SQLite's rollback journal back: that read is made now, so that no other program waits on
    // the file meanwhile.
    sqlite3_exec(conexao_.get(), "PRAGMA schema_version", nullptr, nullptr, nullptr);
    definirGrupo(false);
    std::rethrow_exception(falha);
}

bool Sessao::tentarGravarGrupo() {
    int rc = SQLITE_OK;
    try {
        gravarNoLugar();
        rc = comitarGrupo();
    } catch (const base::Erro& e) {
        // A group without statements loses nothing (the statement that met the move has
        // reported it already).
        if (instrucoesGrupo_ > 0) grupoPerdido_ = e;
        return false;
    }
    if (sqlite3_get_autocommit(conexao_.get()) == 0) return false;
    definirGrupo(false, rc == SQLITE_OK);
    // A full disk or an I/O error rolled the group back: what its statements reported as done
    // is not on disk, and someone must hear it.
    if (rc != SQLITE_OK)
        grupoPerdido_ = erroSqlite(conexao_.get(), sqlite3_extended_errcode(conexao_.get()));
    return rc == SQLITE_OK;
}

void Sessao::relatarGrupoPerdido() {
    if (!grupoPerdido_) return;
    base::Erro e = *grupoPerdido_;
    grupoPerdido_.reset();
    throw registrar(e);
}

void Sessao::fecharGrupoSeVencido() {
    if (!grupoAberto_ || ocupada_ > 0) return;
    if (instrucoesGrupo_ < instrucoesPorGrupo && Relogio::now() - inicioGrupo_ < duracaoGrupo)
        return;
    gravarNoLugar();
    const int rc = comitarGrupo();
    if (rc == SQLITE_OK) {
        definirGrupo(false, true);
        return;
    }
    // Busy: the group stays open and the next statement tries again. Any other failure has
    // lost the group, which the statement at hand reports.
    if (sqlite3_get_autocommit(conexao_.get()) == 0) return;
    definirGrupo(false);
    throw erroSqlite(conexao_.get(), sqlite3_extended_errcode(conexao_.get()));
}

void Sessao::gravarGrupo() {
    if (!grupoAberto_ || ocupada_ > 0 || !conexao_) return;
    gravarNoLugar();
    if (comitarGrupo() != SQLITE_OK)
        throw erroSqlite(conexao_.get(), sqlite3_extended_errcode(conexao_.get()));
    definirGrupo(false, true);
}

void Sessao::definirGrupo(bool aberto, bool gravado) {
    if (aberto == grupoAberto_) return;
    grupoAberto_ = aberto;
    gruposAbertos += aberto ? 1 : -1;
    // A group that ends without its commit (a failed one, a moved file) is rolled back, and
    // with it any change of the catalog it held; a committed one leaves the catalog as it was,
    // and what was kept for it (translations, prepared statements) still serves.
    if (!aberto && !gravado) ++versaoCatalogo_;
}

void Sessao::antesDeLer() {
    // Outside a transaction another connection may have changed the catalog.
    if (!explicita_ && !grupoAberto_) verSeOutrosMudaram();
    antesDoServidor();
}

void Sessao::antesDoServidor() {
    if (gruposAbertos.load(std::memory_order_relaxed) > (grupoAberto_ ? 1 : 0))
        for (Sessao* s : abertasDestaThread())
            if (s != this && s->inode_ == inode_ && s->dispositivo_ == dispositivo_ &&
                s->grupoAberto_ && s->ocupada_ == 0)
                s->tentarGravarGrupo();
    if (grupoAberto_ && ocupada_ == 0 && Relogio::now() - inicioGrupo_ >= duracaoGrupo)
        tentarGravarGrupo();
    relatarGrupoPerdido();
}

void Sessao::gravarGrupos(const EstadoMotor* estado, bool relatar) {
    const auto sessoes = abertasDestaThread();
    for (Sessao* s : sessoes)
        if ((estado == nullptr || s->estado_.get() == estado) && s->grupoAberto_ &&
            s->ocupada_ == 0 && s->conexao_)
            s->tentarGravarGrupo();
    if (relatar)
        for (Sessao* s : sessoes)
            if (estado == nullptr || s->estado_.get() == estado) s->relatarGrupoPerdido();
}

void Sessao::iniciarTransacao() {
    if (explicita_) throw erroMotor(erro::OperacaoInvalida, "Já há uma transação.");
    if (somenteLeitura_) throw erroSomenteLeitura();
    gravarGrupo();
    executarSql(db(), "BEGIN IMMEDIATE");
    explicita_ = true;
    verSeOutrosMudaram();
}

void Sessao::confirmarTransacao() {
    if (!explicita_) throw erroMotor(erro::SemTransacao);
    sqlite3* c = db();
    try {
        // Run first, whole: its failure leaves the transaction open for the caller's Rollback.
        if (estado_->antesDeGravar) estado_->antesDeGravar();
        executarSql(c, "COMMIT");
    } catch (...) {
        explicita_ = sqlite3_get_autocommit(c) == 0;
        throw;
    }
    explicita_ = false;
}

void Sessao::desfazerTransacao() {
    if (!explicita_) throw erroMotor(erro::SemTransacao);
    explicita_ = false;
    ++versaoCatalogo_;
    executarSql(db(), "ROLLBACK");
}

// The busy handler: the first call lets the other openings of this thread commit their groups
// (one of them may be what holds the file); then it waits as SQLite's busy time-out does.
int Sessao::esperarOcupado(void* sessao, int tentativas) {
    auto* s = static_cast<Sessao*>(sessao);
    if (tentativas == 0) {
        s->inicioEspera_ = Relogio::now();
        if (!gravandoOutras) {
            gravandoOutras = true;
            for (Sessao* outra : abertasDestaThread())
                if (outra != s && outra->grupoAberto_ && outra->ocupada_ == 0 && outra->conexao_)
                    outra->tentarGravarGrupo();
            gravandoOutras = false;
            return 1;
        }
    }
    const auto esperado = Relogio::now() - s->inicioEspera_;
    if (esperado >= std::chrono::milliseconds(s->esperaMs_)) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(tentativas < 10 ? 1 : 5));
    return 1;
}

std::optional<std::string> Sessao::conexaoDaTabela(std::string_view nome) {
    if (!conexaoTabela_)
        conexaoTabela_ = std::make_unique<Instrucao>(
            db(), "SELECT conexao FROM MSysMotorTabelas WHERE nome = ?");
    conexaoTabela_->reiniciar();
    conexaoTabela_->ligar(1, nome);
    std::optional<std::string> r;
    if (conexaoTabela_->passo()) r = conexaoTabela_->texto(0);
    conexaoTabela_->reiniciar();
    return r;
}

base::Erro Sessao::erroSomenteLeitura() const {
    if (arquivoAccess_) return erroSomenteLeituraAccess(caminho_);
    if (pastaSomenteLeitura_) return erroSomenteLeituraPasta(caminho_);
    return erroMotor(erro::SomenteLeitura);
}

void Sessao::conferirCatalogoLido() {
    if (versaoLida_ == versaoCatalogo_) return;
    tabelasLidas_.clear();
    nomesLidos_.reset();
    consultasLidas_.reset();
    versaoLida_ = versaoCatalogo_;
}

const std::optional<DefinicaoTabela>& Sessao::tabela(std::string_view nome) {
    conferirCatalogoLido();
    static const std::optional<DefinicaoTabela> nenhuma;
    if (!nomesLidos_) {
        nomesLidos_.emplace();
        for (const std::string& n : catalogo::nomesTabelas(db()))
            nomesLidos_->insert(sql::maiusculasAscii(n));
    }
    if (!nomesLidos_->contains(sql::maiusculasAscii(nome))) return nenhuma;
    auto it = tabelasLidas_.find(nome);
    if (it == tabelasLidas_.end())
        it = tabelasLidas_.emplace(std::string(nome), catalogo::lerTabela(db(), nome)).first;
    return it->second;
}

const std::vector<DefinicaoConsulta>& Sessao::consultas() {
    conferirCatalogoLido();
    if (!consultasLidas_) consultasLidas_ = catalogo::lerConsultas(db());
    return *consultasLidas_;
}

sql::IndiceDaColuna Sessao::indiceDaColuna(std::string_view nomeTabela, std::string_view coluna) {
    using Tipo = sql::IndiceDaColuna::Tipo;
    const auto& def = tabela(nomeTabela);
    if (!def || !def->conexao.empty()) return {};
    const DefinicaoCampo* campo = def->campo(coluna);
    if (!campo || (campo->tipo != static_cast<int16_t>(TipoCampo::Texto) &&
                   campo->tipo != static_cast<int16_t>(TipoCampo::Memo)))
        return {};
    for (const DefinicaoIndice& i : def->indices)
        if (!i.campos.empty() && base::IguaisSemCaixa(i.campos[0], campo->nome))
            return {Tipo::DoArquivo, {}};
    const IndicesPrivados::Indice* privado =
        privados_->procurar(def->nome, campo->nome, versaoCatalogo_);
    if (privado == nullptr) return {Tipo::SemIndice, {}};
    if (privado->nome.empty()) return {};
    return {Tipo::Privado, privado->nome};
}

void Sessao::criarIndicesPrivados(const std::vector<sql::ColunaSemIndice>& colunas) {
    for (const sql::ColunaSemIndice& c : colunas) {
        const auto& def = tabela(c.tabela);
        if (!def) continue;
        if (const DefinicaoCampo* campo = def->campo(c.coluna))
            privados_->criar(def->nome, campo->nome, versaoCatalogo_);
    }
}

std::optional<TipoCampo> Sessao::tipoDaColuna(std::string_view nomeTabela,
                                              std::string_view coluna) {
    const auto& def = tabela(nomeTabela);
    if (!def) return std::nullopt;
    const DefinicaoCampo* campo = def->campo(coluna);
    if (!campo) return std::nullopt;
    return static_cast<TipoCampo>(campo->tipo);
}

sql::Instrucao Sessao::traduzir(std::string_view sql, bool parametros) {
    auto indexada = [&](std::string_view t, std::string_view c) { return indiceDaColuna(t, c); };
    auto tipo = [&](std::string_view t, std::string_view c) { return tipoDaColuna(t, c); };
    return parametros ? sql::traduzirComParametros(sql, indexada, tipo)
                      : sql::traduzir(sql, indexada, tipo);
}

base::Erro Sessao::registrar(const base::Erro& e) const {
    estado_->erros.Definir({Error(e.numero(), e.descricao(), e.origem())});
    return e;
}

}  // namespace motor::detalhe
