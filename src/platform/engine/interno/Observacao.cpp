// Observacao: a TEMP trigger and the function it calls with a row's old values.
#include "platform/engine/interno/Observacao.h"

#include "platform/engine/Erros.h"
#include "platform/engine/interno/ErrosMotor.h"
#include "platform/engine/interno/Sqlite.h"
#include "platform/engine/interno/Valores.h"

namespace motor::detalhe {

namespace {
constexpr const char* Funcao = "motor_antes_de_atualizar";
constexpr const char* Gatilho = "motor_antes_de_atualizar";
}  // namespace

Observacao::Observacao(sqlite3* conexao, const DefinicaoTabela& tabela,
                       const std::vector<std::string>& campos, AcaoAntesDeAtualizar acao)
    : conexao_(conexao), acao_(std::move(acao)) {
    std::string argumentos;
    for (const auto& nome : campos) {
        const DefinicaoCampo* campo = tabela.campo(nome);
        if (!campo) throw erroMotor(erro::ItemNaoEncontrado, nome);
        tipos_.push_back(campo->tipo);
        if (!argumentos.empty()) argumentos += ", ";
        argumentos += "OLD." + citar(campo->nome);
    }
    // Direct only: no trigger or view stored in a file can call it, only this TEMP trigger.
    if (sqlite3_create_function_v2(conexao_, Funcao, static_cast<int>(campos.size()),
                                   SQLITE_UTF8 | SQLITE_DIRECTONLY, this, &Observacao::chamar,
                                   nullptr, nullptr, nullptr) != SQLITE_OK)
        throw erroSqlite(conexao_, sqlite3_extended_errcode(conexao_));
    executarSql(conexao_, std::string("CREATE TEMP TRIGGER ") + Gatilho +
                              " BEFORE UPDATE ON main." + citar(tabela.nome) + " BEGIN SELECT " +
                              Funcao + "(" + argumentos + "); END");
}

Observacao::~Observacao() {
    sqlite3_exec(conexao_, (std::string("DROP TRIGGER IF EXISTS temp.") + Gatilho).c_str(), nullptr,
                 nullptr, nullptr);
    sqlite3_create_function_v2(conexao_, Funcao, static_cast<int>(tipos_.size()), SQLITE_UTF8,
                               nullptr, nullptr, nullptr, nullptr, nullptr);
}

void Observacao::chamar(sqlite3_context* contexto, int n, sqlite3_value** valores) {
    auto* eu = static_cast<Observacao*>(sqlite3_user_data(contexto));
    try {
        eu->valores_.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            eu->valores_[static_cast<size_t>(i)] =
                lerValor(valores[i], eu->tipos_[static_cast<size_t>(i)]);
        eu->acao_(eu->valores_);
        sqlite3_result_null(contexto);
    } catch (...) {
        eu->falha_ = std::current_exception();
        sqlite3_result_error(contexto, "a ação antes da atualização falhou", -1);
    }
}

}  // namespace motor::detalhe
