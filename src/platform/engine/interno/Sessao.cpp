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
    try {
        gravarAdiadas();
    } catch (const base::Erro&) {
        // Closing goes on: what was put off is set again before its next use.
    }
    conexaoTabela_.reset();
    if (sqlite3_get_autocommit(conexao_.get()) == 0)
        sqlite3_exec(conexao_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    conexao_.reset();
    bloqueio_.reset();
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

void Sessao::escrever(const std::function<void()>& f) {
    sqlite3* c = db();
    if (somenteLeitura_) throw erroMotor(erro::SomenteLeitura);
    gravarAdiadas();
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

base::Erro Sessao::registrar(const base::Erro& e) const {
    estado_->erros.Definir({Error(e.numero(), e.descricao(), e.origem())});
    return e;
}

}  // namespace motor::detalhe
