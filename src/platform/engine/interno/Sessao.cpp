// Sessao: an open database's connection, lock file and transactions.
#include "platform/engine/interno/Sessao.h"

#include "platform/engine/interno/ErrosMotor.h"

namespace motor::detalhe {

Sessao::Sessao(std::shared_ptr<EstadoMotor> estado, std::string caminho, ConexaoSqlite conexao,
               std::unique_ptr<ArquivoBloqueio> bloqueio, bool exclusivo, bool somenteLeitura)
    : estado_(std::move(estado)),
      caminho_(std::move(caminho)),
      conexao_(std::move(conexao)),
      bloqueio_(std::move(bloqueio)),
      exclusivo_(exclusivo),
      somenteLeitura_(somenteLeitura) {}

Sessao::~Sessao() {
    fechar();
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
    if (sqlite3_get_autocommit(conexao_.get()) == 0)
        sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    if (!somenteLeitura_) {
        // Copy every committed page into the file itself, so that a closed file needs no -wal
        // file beside it even while another process keeps it open.
        sqlite3_wal_checkpoint_v2(conexao_.get(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                  nullptr);
    }
    conexao_.reset();
    bloqueio_.reset();
}

void Sessao::escrever(const std::function<void()>& f) {
    sqlite3* c = db();
    if (somenteLeitura_) throw erroMotor(erro::SomenteLeitura);
    if (sqlite3_get_autocommit(c) == 0) {
        executarSql(c, "SAVEPOINT motor");
        try {
            f();
            executarSql(c, "RELEASE motor");
        } catch (...) {
            sqlite3_exec(c, "ROLLBACK TO motor; RELEASE motor", nullptr, nullptr, nullptr);
            throw;
        }
        return;
    }
    executarSql(c, "BEGIN IMMEDIATE");
    try {
        f();
        executarSql(c, "COMMIT");
    } catch (...) {
        sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

base::Erro Sessao::registrar(const base::Erro& e) const {
    estado_->erros.Definir({Error(e.numero(), e.descricao(), e.origem())});
    return e;
}

}  // namespace motor::detalhe
