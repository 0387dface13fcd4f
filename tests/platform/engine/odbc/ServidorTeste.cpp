// The test server's connect string and the per-test schema.
#include "ServidorTeste.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace motor::odbc::teste {

std::string conexaoDoServidor() {
    const char* c = std::getenv("MOTOR_ODBC_TESTE_CONEXAO");
    const char* arquivo = std::getenv("MOTOR_ODBC_TESTE_SENHA_ARQUIVO");
    if (!c || !*c || !arquivo || !*arquivo) return {};
    std::ifstream in(arquivo);
    std::string senha;
    std::getline(in, senha);
    if (senha.empty()) return {};
    return std::string(c) + ";PWD=" + senha;
}

bool servidorEsperado() {
    const char* e = std::getenv("MOTOR_ODBC_SERVIDOR_ESPERADO");
    return e && *e && std::string(e) != "0";
}

void ComServidor::SetUp() {
    base_ = conexaoDoServidor();
    if (base_.empty()) {
        if (servidorEsperado()) {
            FAIL() << "o servidor de teste é esperado, mas MOTOR_ODBC_TESTE_CONEXAO ou a senha "
                      "não estão definidos";
        }
        GTEST_SKIP() << "sem servidor PostgreSQL de teste: rode scripts/testar.sh, ou "
                        "eval \"$(scripts/servidor-postgresql.sh iniciar)\" antes dos testes";
    }
    try {
        esquema = criarEsquema(servidores, base_);
    } catch (const ErroServidor& e) {
        FAIL() << "o servidor de teste não responde: " << e.entradas().front().descricao;
    }
    conexao = conexaoDoEsquema(base_, esquema);
}

void ComServidor::TearDown() {
    if (!esquema.empty()) apagarEsquema(servidores, base_, esquema);
}

std::string criarEsquema(Servidores& servidores, const std::string& base) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id first: it must survive the cut to PostgreSQL's name length.
    std::string nome =
        "t" + std::to_string(getpid()) + "_" + info->test_suite_name() + "_" + info->name();
    for (char& c : nome) {
        c = (c >= 'A' && c <= 'Z')                               ? static_cast<char>(c + 32)
            : ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) ? c
                                                                 : '_';
    }
    nome = nome.substr(0, 60);
    servidores.executar(base, "CREATE SCHEMA " + nome, 30);
    return nome;
}

std::string conexaoDoEsquema(const std::string& base, const std::string& esquema) {
    return base + ";ConnSettings=SET search_path TO " + esquema;
}

void apagarEsquema(Servidores& servidores, const std::string& base, const std::string& esquema) {
    // Transact-SQL drops a schema only when it is empty.
    try {
        servidores.fechar();
        std::string conexao = conexaoDoEsquema(base, esquema);
        Resultado r =
            servidores.executar(conexao, "SELECT name FROM sysobjects WHERE xtype = 'U'", 30);
        for (const auto& linha : r.primeiro()->linhas) {
            servidores.executar(
                conexao, "DROP TABLE [" + linha[0].texto(base::Regional::brasileiro()) + "]", 30);
        }
        servidores.executar(base, "DROP SCHEMA " + esquema, 30);
    } catch (const base::Erro& e) {
        ADD_FAILURE() << "o esquema " << esquema << " ficou no servidor: " << e.descricao();
    }
}

Resultado ComServidor::rodar(const std::string& sql, int32_t segundos) {
    try {
        return servidores.executar(conexao, sql, segundos);
    } catch (const ErroServidor& e) {
        ADD_FAILURE() << sql << "\n  falhou: " << e.entradas().front().numero << " "
                      << e.entradas().front().descricao;
        return {};
    }
}

ErroServidor ComServidor::falha(const std::string& sql, int32_t segundos) {
    try {
        servidores.executar(conexao, sql, segundos);
    } catch (const ErroServidor& e) {
        return e;
    }
    ADD_FAILURE() << sql << "\n  não falhou";
    return ErroServidor({});
}

base::Valor ComServidor::valor(const std::string& sql) {
    Resultado r = rodar(sql);
    if (!r.primeiro() || r.primeiro()->linhas.empty() || r.primeiro()->linhas[0].empty()) {
        ADD_FAILURE() << sql << "\n  não deu linhas";
        return {};
    }
    return r.primeiro()->linhas[0][0];
}

}  // namespace motor::odbc::teste
