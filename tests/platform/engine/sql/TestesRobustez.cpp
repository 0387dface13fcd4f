// Statements made of random pieces of the dialect: the translator either translates them or
// fails with base::Erro, and what it translates is SQL that SQLite can read (or refuses with its
// own error), never a crash.
#include <gtest/gtest.h>

#include <random>
#include <variant>

#include "platform/engine/sql/BancoDeTeste.h"
#include "platform/engine/sql/Traducao.h"

namespace motor::sql::teste {
namespace {

TEST(Robustez, PedacosAleatoriosNuncaDerrubamOTradutor) {
    const std::vector<std::string> pecas = {
        "SELECT", "FROM",    "WHERE",  "TABELA_PRO", "CODIGO",     "NCM",     "(",
        ")",      ",",       "=",      "<>",         "AND",        "OR",      "NOT",
        "LIKE",   "'*a*'",   "\"x\"",  "#1/2/2024#", "12.5",       "&",       "+",
        "-",      "*",       "/",      "\\",         "MOD",        "^",       "IIF(",
        "LEFT(",  "ISNULL(", "IS",     "NULL",       "IN",         "BETWEEN", "TRUE",
        "ORDER",  "BY",      "GROUP",  "HAVING",     "TOP",        "5",       "INNER",
        "JOIN",   "ON",      "UNION",  "[A B]",      "UPDATE",     "SET",     "INSERT",
        "INTO",   "VALUES",  "DELETE", "CREATE",     "TABLE",      "INDEX",   "TEXT(10)",
        "ALTER",  "ADD",     "COLUMN", "DROP",       "CONSTRAINT", "PRIMARY", "KEY",
        ";",      "'",       "[",      "#",          "!",          "."};
    BancoDeTeste banco;
    criarTabelaProdutos(banco);
    std::mt19937 gerador(20261218);
    std::uniform_int_distribution<size_t> peca(0, pecas.size() - 1);
    std::uniform_int_distribution<int> tamanho(1, 14);
    int traduzidas = 0;
    for (int i = 0; i < 5000; ++i) {
        std::string sql = i % 3 == 0 ? "SELECT " : (i % 3 == 1 ? "UPDATE TABELA_PRO SET " : "");
        for (int n = tamanho(gerador); n > 0; --n) sql += pecas[peca(gerador)] + " ";
        try {
            const Instrucao instrucao = traduzir(sql);
            ++traduzidas;
            if (const auto* c = std::get_if<ConsultaTraduzida>(&instrucao)) {
                try {
                    banco.plano(c->sql);
                } catch (const base::Erro& e) {
                    // SQLite's own refusal (an unknown column, a misplaced aggregate), never a
                    // syntax error in what the translator wrote.
                    EXPECT_EQ(e.descricao().find("syntax error"), std::string::npos)
                        << sql << " -> " << c->sql << " -> " << e.descricao();
                }
            }
        } catch (const base::Erro& e) {
            EXPECT_GE(e.numero(), 3000) << sql << " -> " << e.descricao();
        }
    }
    EXPECT_GT(traduzidas, 0);
}

}  // namespace
}  // namespace motor::sql::teste
