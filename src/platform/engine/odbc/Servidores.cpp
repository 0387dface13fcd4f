// The pool of server connections, one per connect string.
#include "platform/engine/odbc/Servidores.h"

#include "platform/engine/odbc/tsql/Lexico.h"

namespace motor::odbc {

Servidores::Servidores() : ambiente_(novoAmbiente()) {}

Servidores::~Servidores() {
    fechar();
}

void Servidores::fechar() {
    conexoes_.clear();
}

Conexao& Servidores::obter(const std::string& conexao, std::string& chave) {
    if (maiusculas(conexao.substr(0, 5)) != "ODBC;") {
        throw erroProprio(IsamNaoEncontrado, "Não foi possível encontrar o ISAM instalável.");
    }
    chave = conexao.substr(5);
    auto it = conexoes_.find(chave);
    if (it == conexoes_.end()) {
        it = conexoes_.emplace(chave, std::make_unique<Conexao>(ambiente_.get(), chave)).first;
    }
    return *it->second;
}

Resultado Servidores::executar(const std::string& conexao, const std::string& sql,
                               int32_t segundos) {
    return executar(conexao, sql, {}, segundos);
}

Resultado Servidores::executar(const std::string& conexao, const std::string& sql,
                               const std::vector<base::Valor>& parametros, int32_t segundos) {
    std::string chave;
    Conexao& c = obter(conexao, chave);
    try {
        return c.executar(sql, parametros, segundos);
    } catch (const ErroServidor&) {
        if (c.perdida()) conexoes_.erase(chave);
        throw;
    }
}

std::vector<Coluna> Servidores::colunasDaTabela(const std::string& conexao,
                                                const std::string& tabela, int32_t segundos) {
    std::string nome = "[";
    for (char ch : tabela) {
        nome += ch;
        if (ch == ']') nome += ']';
    }
    nome += "]";
    try {
        Resultado r = executar(conexao, "SELECT * FROM " + nome + " WHERE 1 = 0", segundos);
        return r.primeiro() ? r.primeiro()->colunas : std::vector<Coluna>{};
    } catch (const ErroServidor& e) {
        if (e.entradas().empty() || e.entradas().front().numero != 208) throw;
        std::vector<EntradaErro> lista = e.entradas();
        lista.back() = EntradaErro{3011, "O mecanismo de banco de dados não encontrou o objeto '" +
                                             tabela + "' no servidor."};
        throw ErroServidor(std::move(lista));
    }
}

std::vector<IndiceServidor> Servidores::indicesDaTabela(const std::string& conexao,
                                                        const std::string& tabela,
                                                        int32_t segundos) {
    std::string chave;
    Conexao& c = obter(conexao, chave);
    try {
        return c.indicesDaTabela(tabela, segundos);
    } catch (const ErroServidor&) {
        if (c.perdida()) conexoes_.erase(chave);
        throw;
    }
}

Dialeto Servidores::dialeto(const std::string& conexao) {
    std::string chave;
    return obter(conexao, chave).dialeto();
}

}  // namespace motor::odbc
