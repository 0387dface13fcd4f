// Expressions and query fragments of Transact-SQL written for PostgreSQL: names, literals,
// operators (+ on texts, ~, ^), LIKE, TOP, @@ROWCOUNT, sysobjects, table hints.
#include <optional>

#include "platform/engine/odbc/tsql/Tradutor.h"

namespace motor::odbc::tsql {

namespace {

// True when the text holds a letter, ASCII or not: only such a text can compare differently
// without regard to case.
bool temLetra(std::string_view texto) {
    for (unsigned char c : texto)
        if (c >= 0x80 || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

// The texts that differ from the ASCII text `texto` only in the case of its letters, itself
// first; none when it holds something else or so many letters that the list would grow long.
std::vector<std::string> grafiasSemCaixa(std::string_view texto) {
    constexpr int maximoLetras = 6;  // 64 texts
    std::vector<size_t> letras;
    for (size_t i = 0; i < texto.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(texto[i]);
        if (c >= 0x80 || c < 0x20) return {};
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) letras.push_back(i);
    }
    if (letras.size() > maximoLetras) return {};
    std::vector<std::string> r{std::string(texto)};
    for (size_t i : letras) {
        for (size_t n = r.size(), k = 0; k < n; ++k) {
            std::string outra = r[k];
            outra[i] = static_cast<char>(outra[i] ^ 0x20);
            r.push_back(std::move(outra));
        }
    }
    return r;
}

// How an operand next to "+" reads: a text, a text that is a number, or anything else.
enum class Especie { Texto, TextoNumerico, Numero, Outra };

bool pareceNumero(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digitos = false;
    while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) {
        digitos = digitos || s[i] != '.';
        ++i;
    }
    while (i < s.size() && s[i] == ' ') ++i;
    return digitos && i == s.size();
}

// sysobjects as SQL Server lists the user tables ('U') and views ('V').
constexpr std::string_view SysObjects =
    "(SELECT CAST(c.relname AS VARCHAR(128)) AS name, CAST(c.oid AS INTEGER) AS id, "
    "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS CHAR(2)) AS xtype, "
    "CAST(CASE c.relkind WHEN 'v' THEN 'V' ELSE 'U' END AS CHAR(2)) AS type "
    "FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
    "WHERE c.relkind IN ('r', 'p', 'v') AND n.nspname = current_schema())";

bool dicaDeTabela(const Token& t) {
    for (std::string_view d : {"NOLOCK", "ROWLOCK", "UPDLOCK", "HOLDLOCK", "READPAST", "TABLOCK",
                               "TABLOCKX", "PAGLOCK", "XLOCK", "READUNCOMMITTED", "NOWAIT"}) {
        if (e(t, d)) return true;
    }
    return false;
}

// Joins the pieces: one blank between pieces, none around "." and inside parentheses.
std::string juntar(const std::vector<std::string>& pecas) {
    std::string r;
    for (const std::string& p : pecas) {
        if (!r.empty() && r.back() != '.' && r.back() != '(' && p != "." && p != ")" && p != ",") {
            r += ' ';
        }
        r += p;
    }
    return r;
}

// True when `t` can end an operand, so that a "-" after it subtracts.
bool terminaOperando(const Token& t) {
    if (t.tipo == TipoToken::Numero || t.tipo == TipoToken::Texto || t.tipo == TipoToken::NomeEntre)
        return true;
    if (t.tipo == TipoToken::Simbolo) return t.texto == ")";
    if (t.tipo != TipoToken::Palavra) return false;
    for (std::string_view p :
         {"SELECT", "WHERE",  "AND", "OR",     "NOT",      "WHEN", "THEN",   "ELSE",
          "ON",     "SET",    "BY",  "HAVING", "IS",       "IN",   "LIKE",   "BETWEEN",
          "CASE",   "VALUES", "TOP", "RETURN", "DISTINCT", "ALL",  "EXISTS", "AS"}) {
        if (e(t, p)) return false;
    }
    return true;
}

bool comparacao(const Token& t) {
    for (std::string_view op : {"=", "<", ">", "<=", ">=", "<>", "!="}) {
        if (eSimbolo(t, op)) return true;
    }
    return false;
}

}  // namespace

bool Tradutor::terminaComparacao(size_t i, size_t fim) const {
    if (i >= fim || t_[i].tipo == TipoToken::Fim) return true;
    if (t_[i].tipo == TipoToken::Simbolo)
        return t_[i].texto == ")" || t_[i].texto == "," || t_[i].texto == ";";
    return t_[i].tipo == TipoToken::Palavra && !e(t_[i], "COLLATE");
}

bool Tradutor::operandoDeTexto(size_t i) const {
    if (t_[i].tipo == TipoToken::Texto) return true;
    return t_[i].tipo == TipoToken::Palavra && i + 1 < t_.size() && eSimbolo(t_[i + 1], "(") &&
           funcaoDeTexto(maiusculas(t_[i].texto), t_, i + 1);
}

std::string literal(std::string_view texto) {
    std::string r = "'";
    for (char c : texto) {
        r += c;
        if (c == '\'') r += '\'';
    }
    return r + "'";
}

void Tradutor::conhecerTabelas(const EsquemaServidor& esquema, size_t ini, size_t fim) {
    esquema_ = &esquema;
    int nivel = 0, selecoes = 0;
    size_t de = fim;  // the name after the statement's own FROM (or UPDATE / DELETE [FROM])
    for (size_t i = ini; i < fim; ++i) {
        const Token& t = t_[i];
        if (eSimbolo(t, "(")) ++nivel;
        if (eSimbolo(t, ")")) --nivel;
        selecoes += e(t, "SELECT") ? 1 : 0;
        if (nivel == 0 && de == fim && (e(t, "FROM") || e(t, "UPDATE") || e(t, "DELETE")))
            de = i + 1 < fim && e(t_[i + 1], "FROM") ? i + 2 : i + 1;
        if (t.tipo != TipoToken::Palavra && t.tipo != TipoToken::NomeEntre) continue;
        auto tabela = esquema.find(minusculas(t.texto));
        if (tabela == esquema.end()) continue;
        for (const auto& [baixo, grafia] : tabela->second.colunas) {
            auto [onde, novo] = colunas_.emplace(baixo, grafia);
            if (!novo && grafia == baixo) onde->second = grafia;
        }
    }
    // A SELECT keeps the case-blind comparison: the engine narrows a link's rows with it and
    // then compares them itself, as SQL Server would have.
    const bool muda = e(t_[ini], "UPDATE") || e(t_[ini], "DELETE");
    if (!muda || de >= fim || selecoes > 0) return;
    if (t_[de].tipo == TipoToken::Palavra || t_[de].tipo == TipoToken::NomeEntre) {
        size_t n = de;
        while (n + 2 < fim && eSimbolo(t_[n + 1], ".")) n += 2;
        alvo_ = minusculas(t_[n].texto);
    }
}

std::string Tradutor::grafia(const std::string& baixo) const {
    if (!esquema_) return baixo;
    if (auto t = esquema_->find(baixo); t != esquema_->end()) return t->second.nome;
    if (auto c = colunas_.find(baixo); c != colunas_.end()) return c->second;
    return baixo;
}

bool Tradutor::chaveAntes(size_t i) const {
    if (alvo_.empty() || i < 1) return false;
    const Token& c = t_[i - 1];
    if (c.tipo != TipoToken::Palavra && c.tipo != TipoToken::NomeEntre) return false;
    if (i >= 3 && eSimbolo(t_[i - 2], ".") && minusculas(t_[i - 3].texto) != alvo_) return false;
    auto t = esquema_->find(alvo_);
    return t != esquema_->end() && t->second.chaves.count(minusculas(c.texto)) > 0;
}

std::string Tradutor::nome(const Token& t) {
    std::string baixo = minusculas(t.texto);
    saida_.grafias.emplace(baixo, t.texto);
    baixo = grafia(baixo);
    bool simples = !baixo.empty() && !(baixo[0] >= '0' && baixo[0] <= '9');
    for (char c : baixo) {
        simples = simples && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
    }
    if (simples && t.tipo == TipoToken::Palavra) return baixo;
    std::string r = "\"";
    for (char c : baixo) {
        r += c;
        if (c == '"') r += '"';
    }
    return r + "\"";
}

std::string Tradutor::nomeQualificado(size_t& i, size_t fim) {
    std::string r;
    while (i < fim && (t_[i].tipo == TipoToken::Palavra || t_[i].tipo == TipoToken::NomeEntre)) {
        bool esquema = e(t_[i], "dbo") && i + 1 < fim && eSimbolo(t_[i + 1], ".");
        if (!esquema) r += nome(t_[i]);
        ++i;
        if (i < fim && eSimbolo(t_[i], ".")) {
            if (!esquema) r += ".";
            ++i;
        } else {
            break;
        }
    }
    if (r.empty()) throw naoTraduzivel("um nome era esperado");
    return r;
}

std::string Tradutor::nomeSimples(size_t& i, size_t fim) {
    std::string r;
    while (i < fim && (t_[i].tipo == TipoToken::Palavra || t_[i].tipo == TipoToken::NomeEntre)) {
        r = minusculas(t_[i].texto);
        saida_.grafias.emplace(r, t_[i].texto);
        r = grafia(r);
        ++i;
        if (i < fim && eSimbolo(t_[i], ".")) {
            ++i;
        } else {
            break;
        }
    }
    if (r.empty()) throw naoTraduzivel("um nome era esperado");
    return r;
}

size_t Tradutor::fechamento(size_t abre, size_t fim) const {
    int nivel = 0;
    for (size_t i = abre; i < fim; ++i) {
        if (eSimbolo(t_[i], "(")) ++nivel;
        if (eSimbolo(t_[i], ")") && --nivel == 0) return i;
    }
    throw naoTraduzivel("parêntese sem o fechamento");
}

std::vector<Intervalo> Tradutor::separarVirgulas(size_t ini, size_t fim) const {
    std::vector<Intervalo> r;
    size_t comeco = ini;
    for (size_t i = ini; i < fim; ++i) {
        if (eSimbolo(t_[i], "(")) {
            i = fechamento(i, fim);
        } else if (eSimbolo(t_[i], ",")) {
            r.emplace_back(comeco, i);
            comeco = i + 1;
        }
    }
    if (comeco < fim || !r.empty()) r.emplace_back(comeco, fim);
    return r;
}

size_t Tradutor::fimDoOperando(size_t i, size_t fim) const {
    while (i < fim && (eSimbolo(t_[i], "-") || eSimbolo(t_[i], "+") || eSimbolo(t_[i], "~"))) ++i;
    if (i >= fim) throw naoTraduzivel("um operando era esperado");
    if (eSimbolo(t_[i], "(")) return fechamento(i, fim) + 1;
    if (t_[i].tipo == TipoToken::Palavra || t_[i].tipo == TipoToken::NomeEntre) {
        while (i + 2 < fim && eSimbolo(t_[i + 1], ".") &&
               (t_[i + 2].tipo == TipoToken::Palavra || t_[i + 2].tipo == TipoToken::NomeEntre)) {
            i += 2;
        }
        if (i + 1 < fim && eSimbolo(t_[i + 1], "(")) return fechamento(i + 1, fim) + 1;
        if (e(t_[i], "CASE")) {
            int nivel = 0;
            for (size_t j = i; j < fim; ++j) {
                if (e(t_[j], "CASE")) ++nivel;
                if (e(t_[j], "END") && --nivel == 0) return j + 1;
            }
            throw naoTraduzivel("CASE sem END");
        }
    }
    return i + 1;
}

std::string Tradutor::trecho(size_t ini, size_t fim) {
    // Groups, calls and unary operators nest: a limit keeps a hostile statement from exhausting
    // the stack, as the server refuses statements nested too deeply.
    constexpr int maximo = 200;
    if (profundidade_ >= maximo)
        throw naoTraduzivel("mais de " + std::to_string(maximo) + " níveis de aninhamento");
    ++profundidade_;
    struct Devolver {
        int& nivel;
        ~Devolver() { --nivel; }
    } devolver{profundidade_};
    return trechoNoNivel(ini, fim);
}

// The pieces of one level, with the kind of each (for "+"), and the LIMIT a TOP asked for.
struct Tradutor::Pecas {
    size_t inicio = 0;  // the level's first token
    std::vector<std::string> pecas;
    std::vector<Especie> especies;
    std::optional<std::string> limite;
    bool proximoComoNumero = false;

    void por(std::string p, Especie es = Especie::Outra) {
        pecas.push_back(std::move(p));
        especies.push_back(es);
    }
};

std::string Tradutor::trechoNoNivel(size_t ini, size_t fim) {
    Pecas p;
    p.inicio = ini;
    for (size_t i = ini; i < fim;) {
        const Token& t = t_[i];
        switch (t.tipo) {
            case TipoToken::Fim:
                i = fim;
                break;
            case TipoToken::Texto:
                i = textoNoNivel(i, p);
                break;
            case TipoToken::Numero:
                p.por(t.texto, Especie::Numero);
                ++i;
                break;
            case TipoToken::NomeEntre:
                p.por(nome(t));
                ++i;
                break;
            case TipoToken::Variavel:
                throw naoTraduzivel("a variável " + t.texto);
            case TipoToken::Simbolo:
                i = simboloNoNivel(i, fim, p);
                break;
            case TipoToken::Palavra:
                i = palavraNoNivel(i, fim, p);
                break;
        }
    }
    if (p.limite) p.por(*p.limite);
    return juntar(p.pecas);
}

size_t Tradutor::textoNoNivel(size_t i, Pecas& p) {
    const Token& t = t_[i];
    if (p.proximoComoNumero) {
        p.por(t.texto);
        p.proximoComoNumero = false;
    } else if (catalogo && p.pecas.size() >= 2 && p.pecas.back() == "=") {
        // Names in INFORMATION_SCHEMA are the folded ones, and dbo is public.
        std::string v = minusculas(t.texto);
        p.por(literal(v == "dbo" ? "public" : grafia(v)));
    } else {
        p.por(literal(t.texto), pareceNumero(t.texto) ? Especie::TextoNumerico : Especie::Texto);
    }
    return i + 1;
}

size_t Tradutor::simboloNoNivel(size_t i, size_t fim, Pecas& p) {
    const Token& t = t_[i];
    if (t.texto == "(") {
        size_t f = fechamento(i, fim);
        p.por("(" + trecho(i + 1, f) + ")");
        return f + 1;
    }
    if (t.texto == "+") return somaNoNivel(i, fim, p);
    if (t.texto == "-" && i > p.inicio && terminaOperando(t_[i - 1])) {
        const bool numeros = p.especies.back() == Especie::Numero && i + 1 < fim &&
                             t_[i + 1].tipo == TipoToken::Numero;
        // A date minus days needs the helper; numbers alone do not.
        p.por(numeros ? "-" : "OPERATOR(pg_temp.-)");
        return i + 1;
    }
    if (t.texto == "~") {
        size_t f = fimDoOperando(i + 1, fim);
        std::string x = trecho(i + 1, f);
        // ~ of a bit: 1 for 0, 0 for anything else, Null for Null, as SQL Server gives it. The
        // operand is written once, so ~ ~ x does not double in size.
        p.por("(CASE ((" + x + ") <> 0) WHEN TRUE THEN 0 WHEN FALSE THEN 1 END)");
        return f;
    }
    if (comparacao(t) && !p.pecas.empty()) return comparacaoNoNivel(i, fim, p);
    if (t.texto == ";") return fim;
    if (t.texto == "^") {
        p.por("#");
    } else if (t.texto == "!<") {
        p.por(">=");
    } else if (t.texto == "!>") {
        p.por("<=");
    } else {
        p.por(t.texto);
    }
    return i + 1;
}

// "+" adds numbers and joins texts: which, by the kinds of the operands on either side.
size_t Tradutor::somaNoNivel(size_t i, size_t fim, Pecas& p) {
    const bool binario =
        !p.pecas.empty() && p.pecas.back() != "(" && p.pecas.back() != "," && p.pecas.back() != "=";
    if (!binario) return i + 1;
    const Especie esquerda = p.especies.back();
    Especie direita = Especie::Outra;
    if (i + 1 < fim) {
        const Token& d = t_[i + 1];
        if (d.tipo == TipoToken::Texto) {
            direita = pareceNumero(d.texto) ? Especie::TextoNumerico : Especie::Texto;
        } else if (d.tipo == TipoToken::Palavra && i + 2 < fim && eSimbolo(t_[i + 2], "(") &&
                   funcaoDeTexto(maiusculas(d.texto), t_, i + 2)) {
            direita = Especie::Texto;
        }
    }
    if (esquerda == Especie::Texto || direita == Especie::Texto ||
        (esquerda == Especie::TextoNumerico && direita == Especie::TextoNumerico)) {
        p.por("||", Especie::Texto);
    } else if (esquerda == Especie::TextoNumerico) {
        // '1000' + VALOR: SQL Server turns the text into a number and adds.
        std::string& l = p.pecas.back();
        l = l.substr(1, l.size() - 2);
        p.especies.back() = Especie::Outra;
        p.por("+");
    } else if (direita == Especie::TextoNumerico ||
               (esquerda == Especie::Numero && direita == Especie::Numero)) {
        p.proximoComoNumero = direita == Especie::TextoNumerico;
        p.por("+");
    } else {
        // Columns or results of unknown type: the helper operator joins texts, adds days to a
        // date and adds numbers, as SQL Server's + does.
        p.por("OPERATOR(pg_temp.+)");
    }
    return i + 1;
}

// SQL Server compares a text with a number as numbers.
size_t Tradutor::comparacaoNoNivel(size_t i, size_t fim, Pecas& p) {
    const Token& t = t_[i];
    const bool numeroDepois = i + 1 < fim && t_[i + 1].tipo == TipoToken::Numero;
    const bool textoAntes =
        p.especies.back() == Especie::Texto || p.especies.back() == Especie::TextoNumerico;
    if (textoAntes && numeroDepois) {
        p.pecas.back() = "CAST(" + p.pecas.back() + " AS NUMERIC)";
        p.especies.back() = Especie::Outra;
    }
    // = and <> with a text compare without regard to case, as SQL Server's default collation
    // does. A text with no letter compares the same either way and keeps the plain collation,
    // so that an index on the column still serves (a key such as '00123').
    const bool igualdade = t.texto == "=" || t.texto == "<>" || t.texto == "!=";
    if (igualdade && !catalogo && p.especies.back() == Especie::Texto &&
        p.pecas.back().front() == '\'' && temLetra(p.pecas.back()))
        p.pecas.back() += " COLLATE pg_temp.motor_ci";
    // The table's key compared with a text: exactly, by the key's index. PostgreSQL's unique
    // index tells 'abc1' from 'ABC1' (SQL Server's case-blind one would hold only one of them),
    // so a key read from the server and sent back reaches its own row and no other.
    if (t.texto == "=" && !catalogo && i + 1 < fim && t_[i + 1].tipo == TipoToken::Texto &&
        terminaComparacao(i + 2, fim) && chaveAntes(i)) {
        p.por("=");
        p.por(literal(t_[i + 1].texto), Especie::Texto);
        return i + 2;
    }
    ++i;
    // x = 'text' with a few ASCII letters: x IN the text's every case, which an index on x
    // serves (the case-blind collation would make the server read the whole table).
    if (t.texto == "=" && !catalogo && p.especies.back() != Especie::Numero && i < fim &&
        t_[i].tipo == TipoToken::Texto && !pareceNumero(t_[i].texto) && temLetra(t_[i].texto) &&
        terminaComparacao(i + 1, fim)) {
        const std::vector<std::string> grafias = grafiasSemCaixa(t_[i].texto);
        if (!grafias.empty()) {
            std::string lista;
            for (const std::string& g : grafias) lista += (lista.empty() ? "" : ", ") + literal(g);
            p.por("IN");
            p.por("(" + lista + ")");
            return i + 1;
        }
    }
    p.por(t.texto);
    if (p.especies[p.especies.size() - 2] == Especie::Numero && i < fim && operandoDeTexto(i)) {
        size_t f = fimDoOperando(i, fim);
        p.por("CAST(" + trecho(i, f) + " AS NUMERIC)");
        return f;
    }
    if (igualdade && !catalogo && i < fim && t_[i].tipo == TipoToken::Texto &&
        !pareceNumero(t_[i].texto) && temLetra(t_[i].texto)) {
        p.por(literal(t_[i].texto) + " COLLATE pg_temp.motor_ci", Especie::Texto);
        ++i;
    }
    return i;
}

size_t Tradutor::palavraNoNivel(size_t i, size_t fim, Pecas& p) {
    const Token& t = t_[i];
    const std::string m = maiusculas(t.texto);
    const bool seguido = i + 1 < fim && eSimbolo(t_[i + 1], "(");  // by "("
    if (seguido && (t_[i + 1].colado || funcaoConhecida(m))) return chamadaNoNivel(i, fim, p);
    if (m == "CASE" && i + 1 < fim && !e(t_[i + 1], "WHEN")) return caseNoNivel(i, fim, p);
    if (m == "TOP") return topNoNivel(i, fim, p);
    const bool ponto = i + 1 < fim && eSimbolo(t_[i + 1], ".");
    if (m == "@@ROWCOUNT") {
        p.por(std::string(1, MarcaContagem));
    } else if (m == "@@IDENTITY") {
        p.por("lastval()");
    } else if (m.rfind("@@", 0) == 0) {
        throw naoTraduzivel(t.texto);
    } else if (m == "DBO" && ponto) {
        return i + 2;
    } else if (m == "SYSOBJECTS" && !ponto) {
        p.por(std::string(SysObjects));
        ++i;
        const bool semApelido = i >= fim || t_[i].tipo != TipoToken::Palavra || e(t_[i], "WHERE") ||
                                e(t_[i], "ORDER") || e(t_[i], "GROUP") || e(t_[i], "JOIN") ||
                                e(t_[i], "INNER") || e(t_[i], "LEFT") || e(t_[i], "RIGHT") ||
                                e(t_[i], "UNION") || e(t_[i], "CROSS");
        if (semApelido) p.por("AS sysobjects");
        return i;
    } else if (m == "WITH" && seguido && i + 2 < fim && dicaDeTabela(t_[i + 2])) {
        return fechamento(i + 1, fim) + 1;  // table hints: PostgreSQL has none
    } else if (m == "INFORMATION_SCHEMA") {
        catalogo = true;
        p.por("information_schema");
    } else if (m == "LIKE") {
        p.por(like(i, fim, p.pecas));
        return i;
    } else {
        p.por(nome(t));
    }
    return i + 1;
}

size_t Tradutor::chamadaNoNivel(size_t i, size_t fim, Pecas& p) {
    const Token& t = t_[i];
    const std::string m = maiusculas(t.texto);
    size_t f = fechamento(i + 1, fim);
    std::vector<Intervalo> args = separarVirgulas(i + 2, f);
    std::string r = funcao(m, args);
    if (r.empty()) {
        std::string lista;
        for (const Intervalo& a : args) lista += (lista.empty() ? "" : ", ") + trecho(a);
        r = minusculas(t.texto) + "(" + lista + ")";
    }
    p.por(r, funcaoDeTexto(m, t_, i + 1) ? Especie::Texto : Especie::Outra);
    return f + 1;
}

// CASE x WHEN 1: a text x is compared as a number, as SQL Server does.
size_t Tradutor::caseNoNivel(size_t i, size_t fim, Pecas& p) {
    size_t quando = i + 1;
    while (quando < fim && !e(t_[quando], "WHEN")) {
        quando = eSimbolo(t_[quando], "(") ? fechamento(quando, fim) + 1 : quando + 1;
    }
    std::string x = trecho(i + 1, quando);
    const bool numerico = quando + 1 < fim && t_[quando + 1].tipo == TipoToken::Numero;
    p.por("CASE " + (numerico && operandoDeTexto(i + 1) ? "CAST(" + x + " AS NUMERIC)" : x));
    return quando;
}

size_t Tradutor::topNoNivel(size_t i, size_t fim, Pecas& p) {
    ++i;
    if (i < fim && eSimbolo(t_[i], "(")) {
        size_t f = fechamento(i, fim);
        p.limite = "LIMIT (" + trecho(i + 1, f) + ")";
        i = f + 1;
    } else if (i < fim && t_[i].tipo == TipoToken::Numero) {
        p.limite = "LIMIT " + t_[i].texto;
        ++i;
    } else {
        throw naoTraduzivel("TOP sem o número de linhas");
    }
    if (i < fim && (e(t_[i], "PERCENT") || e(t_[i], "WITH"))) {
        throw naoTraduzivel("TOP ... " + t_[i].texto);
    }
    return i;
}

std::string Tradutor::like(size_t& i, size_t fim, std::vector<std::string>& pecas) {
    ++i;  // LIKE
    bool nao = !pecas.empty() && pecas.back() == "not";
    const Token* padrao = i < fim && t_[i].tipo == TipoToken::Texto ? &t_[i] : nullptr;
    bool sozinho = padrao && (i + 1 >= fim || t_[i + 1].tipo != TipoToken::Simbolo ||
                              eSimbolo(t_[i + 1], ")") || eSimbolo(t_[i + 1], ","));
    if (sozinho && i + 1 < fim && e(t_[i + 1], "ESCAPE")) sozinho = false;
    if (sozinho && padrao->texto.find('[') != std::string::npos) {
        // Character classes: a regular expression, as case-blind as SQL Server's collation.
        if (nao) pecas.pop_back();
        ++i;
        return std::string(nao ? "!~* " : "~* ") +
               literal(padraoComoRegex(padrao->texto, true, true));
    }
    if (sozinho) {
        // SQL Server's LIKE has no escape character; PostgreSQL's default is the backslash.
        ++i;
        return "ILIKE " + literal(padrao->texto) + " ESCAPE ''";
    }
    return "ILIKE";
}

std::string padraoComoRegex(std::string_view p, bool ancorarInicio, bool ancorarFim) {
    std::string r = ancorarInicio ? "^" : "";
    for (size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (c == '%') {
            r += ".*";
        } else if (c == '_') {
            r += '.';
        } else if (c == '[') {
            size_t f = p.find(']', i + 1);
            if (f == std::string_view::npos) throw naoTraduzivel("padrão com [ sem ]");
            std::string_view classe = p.substr(i + 1, f - i - 1);
            r += '[';
            for (size_t j = 0; j < classe.size(); ++j) {
                if (classe[j] == '\\') r += '\\';
                r += classe[j];
            }
            r += ']';
            i = f;
        } else {
            if (std::string_view(".*+?(){}|^$\\").find(c) != std::string_view::npos) r += '\\';
            r += c;
        }
    }
    if (ancorarFim) r += '$';
    return r;
}

}  // namespace motor::odbc::tsql
