// Lexico: the tokenizer of the Access SQL dialect.
#include "platform/engine/sql/Lexico.h"

#include <algorithm>
#include <iterator>

#include "base/Datas.h"
#include "platform/engine/sql/ErrosSintaxe.h"
#include "platform/engine/sql/NumerosSql.h"

namespace motor::sql {

namespace {

bool eLetraDeNome(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

bool eDigito(char c) {
    return c >= '0' && c <= '9';
}

// A #date# literal is read month first, as the engine always does, whatever the settings.
std::string serialDaData(std::string_view conteudo, std::string_view sql, size_t inicio) {
    base::Regional americano;
    americano.ordemData = base::OrdemData::MesDiaAno;
    auto serial = base::LerData(conteudo, americano);
    if (!serial)
        falharSintaxe(sintaxe::Expressao,
                      "Erro de sintaxe na data da expressão de consulta '" +
                          trechoParaMensagem(sql.substr(inicio, conteudo.size() + 2)) + "'.");
    return textoSqlDeDuplo(*serial);
}

// Words that end an expression or a name: never read as the name of a column or table. In
// alphabetical order, for the binary search.
constexpr std::string_view reservadas[] = {
    "ALL",    "ALTER",  "AND",    "AS",       "ASC",         "BETWEEN", "BY",     "CONSTRAINT",
    "CREATE", "DELETE", "DESC",   "DISTINCT", "DISTINCTROW", "DROP",    "EXISTS", "FALSE",
    "FROM",   "FULL",   "GROUP",  "HAVING",   "IN",          "INNER",   "INSERT", "INTO",
    "IS",     "JOIN",   "LEFT",   "LIKE",     "MOD",         "NOT",     "NULL",   "ON",
    "OR",     "ORDER",  "OUTER",  "PERCENT",  "RIGHT",       "SELECT",  "SET",    "TOP",
    "TRUE",   "UNION",  "UPDATE", "VALUES",   "WHERE",       "WITH",    "XOR"};

static_assert(std::is_sorted(std::begin(reservadas), std::end(reservadas)));

bool eReservada(std::string_view palavra) {
    constexpr size_t maior = 11;  // DISTINCTROW
    if (palavra.size() > maior) return false;
    char buf[maior];
    for (size_t i = 0; i < palavra.size(); ++i) {
        const char c = palavra[i];
        buf[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return std::binary_search(std::begin(reservadas), std::end(reservadas),
                              std::string_view(buf, palavra.size()));
}

// The text literal in quotes `c` that starts at `i` (a doubled quote stands for one); returns
// where the next token may begin.
size_t lerTexto(std::string_view sql, size_t i, Token& t) {
    const char c = sql[i];
    const size_t n = sql.size();
    t.tipo = TipoToken::Texto;
    size_t j = i + 1;
    while (true) {
        if (j >= n)
            falharSintaxe(sintaxe::Expressao,
                          "Erro de sintaxe no texto da expressão de consulta '" +
                              trechoParaMensagem(sql.substr(i)) +
                              "': falta a aspa que fecha o texto.");
        if (sql[j] == c) {
            if (j + 1 < n && sql[j + 1] == c) {
                t.texto += c;
                j += 2;
                continue;
            }
            return j + 1;
        }
        t.texto += sql[j++];
    }
}

size_t lerColchetes(std::string_view sql, size_t i, Token& t) {
    t.tipo = TipoToken::NomeColchete;
    const size_t fecha = sql.find(']', i + 1);
    if (fecha == std::string_view::npos || fecha == i + 1)
        falharSintaxe(sintaxe::Colchetes, "Nome entre colchetes inválido: '" +
                                              trechoParaMensagem(sql.substr(i)) + "'.");
    t.texto = std::string(sql.substr(i + 1, fecha - i - 1));
    return fecha + 1;
}

size_t lerData(std::string_view sql, size_t i, Token& t) {
    t.tipo = TipoToken::Data;
    const size_t fecha = sql.find('#', i + 1);
    if (fecha == std::string_view::npos)
        falharSintaxe(sintaxe::Expressao, "Erro de sintaxe na data da expressão de consulta '" +
                                              trechoParaMensagem(sql.substr(i)) +
                                              "': falta o # que fecha a data.");
    t.texto = serialDaData(sql.substr(i + 1, fecha - i - 1), sql, i);
    return fecha + 1;
}

// Digits, an optional fraction and an optional exponent.
size_t lerNumero(std::string_view sql, size_t i, Token& t) {
    const size_t n = sql.size();
    t.tipo = TipoToken::Numero;
    size_t j = i;
    while (j < n && eDigito(sql[j])) ++j;
    if (j < n && sql[j] == '.') {
        ++j;
        while (j < n && eDigito(sql[j])) ++j;
    }
    if (j < n && (sql[j] == 'E' || sql[j] == 'e')) {
        size_t k = j + 1;
        if (k < n && (sql[k] == '+' || sql[k] == '-')) ++k;
        if (k < n && eDigito(sql[k])) {
            j = k;
            while (j < n && eDigito(sql[j])) ++j;
        }
    }
    t.texto = std::string(sql.substr(i, j - i));
    return j;
}

size_t lerIdentificador(std::string_view sql, size_t i, Token& t) {
    t.tipo = TipoToken::Nome;
    size_t j = i;
    while (j < sql.size() && eLetraDeNome(static_cast<unsigned char>(sql[j]))) ++j;
    t.texto = std::string(sql.substr(i, j - i));
    t.reservada = eReservada(t.texto);
    return j;
}

// One symbol; <=, >= and <> are one token each.
size_t lerSimbolo(std::string_view sql, size_t i, Token& t) {
    const char c = sql[i];
    t.tipo = TipoToken::Simbolo;
    if ((c == '<' || c == '>') && i + 1 < sql.size() &&
        (sql[i + 1] == '=' || (c == '<' && sql[i + 1] == '>'))) {
        t.texto = std::string(sql.substr(i, 2));
        return i + 2;
    }
    t.texto = std::string(1, c);
    return i + 1;
}

}  // namespace

std::vector<Token> separarTokens(std::string_view sql) {
    std::vector<Token> tokens;
    tokens.reserve(sql.size() / 4 + 4);
    size_t i = 0;
    const size_t n = sql.size();
    while (true) {
        while (i < n && (sql[i] == ' ' || sql[i] == '\t' || sql[i] == '\r' || sql[i] == '\n')) ++i;
        Token t;
        t.inicio = i;
        if (i >= n) {
            t.tipo = TipoToken::Fim;
            t.fim = n;
            tokens.push_back(std::move(t));
            return tokens;
        }
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            i = lerTexto(sql, i, t);
        } else if (c == '[') {
            i = lerColchetes(sql, i, t);
        } else if (c == '#') {
            i = lerData(sql, i, t);
        } else if (eDigito(c) || (c == '.' && i + 1 < n && eDigito(sql[i + 1]))) {
            i = lerNumero(sql, i, t);
        } else if (eLetraDeNome(static_cast<unsigned char>(c))) {
            i = lerIdentificador(sql, i, t);
        } else {
            i = lerSimbolo(sql, i, t);
        }
        t.fim = i;
        tokens.push_back(std::move(t));
    }
}

std::string maiusculasAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

}  // namespace motor::sql
