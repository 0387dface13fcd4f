// Observacao: the pre-update hook of a connection and the old values it reads.
#define SQLITE_ENABLE_PREUPDATE_HOOK  // declares the hook's functions, which Debian's SQLite has
#include "platform/engine/sessao/Observacao.h"

#include <algorithm>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/apoio/Valores.h"
#include "platform/engine/sql/Lexico.h"

namespace motor::detalhe {

Observacao::Observacao(sqlite3* conexao, const DefinicaoTabela& tabela,
                       const std::vector<std::string>& campos, AcaoAntesDeAtualizar acao,
                       uint64_t versao)
    : conexao_(conexao), tabela_(tabela.nome), campos_(campos), acao_(std::move(acao)) {
    mapear(tabela, versao);
    if (semCampos_) throw *semCampos_;
    sqlite3_preupdate_hook(conexao_, &Observacao::antesDaAlteracao, this);
}

void Observacao::mapear(const std::optional<DefinicaoTabela>& tabela, uint64_t versao) {
    versao_ = versao;
    colunas_.clear();
    tipos_.clear();
    semCampos_ = erroMotor(erro::ItemNaoEncontrado, tabela_);
    if (!tabela) return;
    // The places of SQLite's columns, by the names the catalog keeps.
    std::vector<std::string> nomes;
    Instrucao colunas(conexao_, "PRAGMA main.table_info(" + citar(tabela->nome) + ")");
    while (colunas.passo()) nomes.push_back(sql::maiusculasAscii(colunas.texto(1)));
    colunasTabela_ = static_cast<int>(nomes.size());
    for (const auto& nome : campos_) {
        const DefinicaoCampo* campo = tabela->campo(nome);
        const auto achado =
            campo ? std::find(nomes.begin(), nomes.end(), sql::maiusculasAscii(campo->nome))
                  : nomes.end();
        if (achado == nomes.end()) {
            semCampos_ = erroMotor(erro::ItemNaoEncontrado, nome);
            return;
        }
        colunas_.push_back(static_cast<int>(achado - nomes.begin()));
        tipos_.push_back(campo->tipo);
    }
    valores_.resize(colunas_.size());
    semCampos_.reset();
}

Observacao::~Observacao() {
    sqlite3_preupdate_hook(conexao_, nullptr, nullptr);
}

void Observacao::antesDaAlteracao(void* eu, sqlite3* conexao, int operacao, const char* banco,
                                  const char* tabela, sqlite3_int64, sqlite3_int64) {
    auto* o = static_cast<Observacao*>(eu);
    if (operacao != SQLITE_UPDATE || o->falha_ || sqlite3_stricmp(banco, "main") != 0 ||
        sqlite3_stricmp(tabela, o->tabela_.c_str()) != 0)
        return;
    // No exception may cross into SQLite: it waits for the caller.
    try {
        o->registrar(conexao);
    } catch (...) {
        o->falha_ = std::current_exception();
    }
}

void Observacao::registrar(sqlite3* conexao) {
    if (semCampos_) throw *semCampos_;
    // A table rebuilt by another program since the hook was set: its places no longer hold.
    if (sqlite3_preupdate_count(conexao) != colunasTabela_)
        throw erroMotor(erro::ItemNaoEncontrado, tabela_);
    for (size_t i = 0; i < colunas_.size(); ++i) {
        sqlite3_value* valor = nullptr;
        if (sqlite3_preupdate_old(conexao, colunas_[i], &valor) != SQLITE_OK)
            throw erroSqlite(conexao, sqlite3_extended_errcode(conexao));
        valores_[i] = lerValor(valor, tipos_[i]);
    }
    acao_(valores_);
}

}  // namespace motor::detalhe
