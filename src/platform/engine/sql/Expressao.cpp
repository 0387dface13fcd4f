// Expressao: Access expressions (operators, literals, names, function calls) read by precedence
// and written as SQLite expressions over the registered jet_ functions.
#include <algorithm>

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/ErrosSintaxe.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::sql {

namespace {

constexpr int32_t consultaComplexa = 3360;

Expr condicao(std::string sql) {
    Expr e;
    e.sql = std::move(sql);
    e.condicao = true;
    return e;
}

Expr numero(std::string sql) {
    Expr e;
    e.sql = std::move(sql);
    e.numerico = true;
    return e;
}

Expr valorSimples(std::string sql) {
    Expr e;
    e.sql = std::move(sql);
    return e;
}

// An operand of a comparison. A column compares by its own declared collation (JET for the
// engine's text columns), which keeps its index usable; a number needs none. Only a comparison
// of two text expressions gets the collation written on it.
std::string operandoComparado(const Expr& e, const Expr& outro) {
    if (e.coluna || outro.coluna || e.numerico || outro.numerico) return comoValor(e);
    return "(" + comoValor(e) + ")" + sufixoColacao;
}

// The functions whose result is a date.
bool devolveData(std::string_view nomeMaiusculo) {
    for (std::string_view f :
         {"CVDATE", "CDATE", "DATEVALUE", "DATEADD", "DATESERIAL", "NOW", "DATE", "TIME"})
        if (nomeMaiusculo == f) return true;
    return false;
}

bool eNulo(const Expr& e) {
    return e.sql == "NULL";
}

std::string chamadaJet(std::string_view nome, const std::vector<Expr>& args) {
    std::string sql = "jet_";
    sql += nome;
    sql += '(';
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) sql += ',';
        sql += comoValor(args[i]);
    }
    sql += ')';
    return sql;
}

// Terms [ini, fim) of a chain of one associative operator written as a balanced tree, so that
// a long OR chain stays a shallow expression and costs time in proportion to its length.
void arvore(const std::vector<std::string>& termos, size_t ini, size_t fim, std::string_view op,
            std::string& saida) {
    if (fim - ini == 1) {
        saida += termos[ini];
        return;
    }
    const size_t meio = ini + (fim - ini + 1) / 2;
    saida += '(';
    arvore(termos, ini, meio, op, saida);
    saida += op;
    arvore(termos, meio, fim, op, saida);
    saida += ')';
}

}  // namespace

std::string comoValor(const Expr& e) {
    return e.condicao ? "(-(" + e.sql + "))" : e.sql;
}

std::string comoTexto(const Expr& e) {
    return e.data ? "jet_textodata(" + comoValor(e) + ")" : comoValor(e);
}

void Analisador::aprofundar() {
    // Each nesting level (parentheses, arguments, sub-queries, joins in parentheses, each
    // unary operator and each further operand of a left-nested chain such as a - b - c)
    // passes here: a limit keeps a hostile statement from exhausting the stack. A failure ends the
    // reading, so the level is only given back on success.
    constexpr int maximo = 200;
    if (++profundidade_ > maximo)
        falharSintaxe(consultaComplexa, "Consulta complexa demais: mais de " +
                                            std::to_string(maximo) +
                                            " níveis de parênteses, subconsultas ou operadores.");
}

Expr Analisador::expressao() {
    aprofundar();
    Expr e = disjuncao();
    --profundidade_;
    return e;
}

Expr Analisador::disjuncao() {
    Expr e = conjuncao();
    if (!palavra("OR")) return e;
    std::vector<Expr> lidos;
    lidos.push_back(std::move(e));
    while (aceitarPalavra("OR")) lidos.push_back(conjuncao());
    // Neighbouring terms "column = literal" on one column become one IN list, which SQLite
    // reads and runs in time in proportion to its length (a long chain of = would not).
    std::vector<std::string> termos;
    for (size_t i = 0; i < lidos.size();) {
        size_t j = i + 1;
        if (!lidos[i].colunaIgual.empty()) {
            while (j < lidos.size() && lidos[j].colunaIgual == lidos[i].colunaIgual) ++j;
        }
        if (j - i == 1) {
            termos.push_back(std::move(lidos[i].sql));
        } else {
            std::string lista = "(" + lidos[i].colunaIgual + " IN (";
            for (size_t k = i; k < j; ++k) lista += (k > i ? "," : "") + lidos[k].valorIgual;
            termos.push_back(lista + "))");
        }
        i = j;
    }
    if (termos.size() == 1) return condicao(std::move(termos[0]));
    std::string sql;
    arvore(termos, 0, termos.size(), " OR ", sql);
    return condicao(std::move(sql));
}

Expr Analisador::conjuncao() {
    Expr e = negacaoLogica();
    if (!palavra("AND")) return e;
    std::vector<std::string> termos{std::move(e.sql)};
    while (aceitarPalavra("AND")) termos.push_back(negacaoLogica().sql);
    std::string sql;
    arvore(termos, 0, termos.size(), " AND ", sql);
    return condicao(std::move(sql));
}

Expr Analisador::negacaoLogica() {
    if (aceitarPalavra("NOT")) {
        aprofundar();
        Expr e = negacaoLogica();
        --profundidade_;
        return condicao("(NOT " + e.sql + ")");
    }
    return comparacao();
}

Expr Analisador::comparacao() {
    Expr e = concatenacao();
    int passos = 0;
    while (true) {
        const Token& t = atual();
        if (t.tipo == TipoToken::Simbolo &&
            (t.texto == "=" || t.texto == "<>" || t.texto == "<" || t.texto == ">" ||
             t.texto == "<=" || t.texto == ">=")) {
            ++passos;
            e = comparacaoBinaria(std::move(e));
            continue;
        }
        std::optional<Expr> comPredicado = predicado(e, passos);
        if (!comPredicado) {
            profundidade_ -= passos;
            return e;
        }
        e = std::move(*comPredicado);
    }
}

Expr Analisador::comparacaoBinaria(Expr e) {
    const std::string op = atual().texto;
    avancar();
    aprofundar();
    Expr d = concatenacao();
    // A number compared with a text that is not a column (FORMAT(x,'Q') <= 2) compares as
    // numbers, as the engine converts the text; a column keeps its own type.
    if (e.numerico && !d.numerico && !d.coluna) d = numero("jet_num(" + comoValor(d) + ")");
    if (d.numerico && !e.numerico && !e.coluna) e = numero("jet_num(" + comoValor(e) + ")");
    std::string faixa;
    if (op == "=") {
        const Expr& esquerda = e.esquerdaDe ? e : d;
        const Expr& texto = e.esquerdaDe ? d : e;
        // LEFT(col, n) = 'p': p longer than n never matches; shorter, only col = p, which the
        // same range holds.
        if (esquerda.esquerdaDe && texto.texto && esquerda.tamanhoEsquerda > 0)
            faixa = faixaIndexada(*esquerda.esquerdaDe, texto, esquerda.tamanhoEsquerda);
    }
    const bool colunaIgualLiteral = op == "=" && e.coluna && d.literal;
    Expr comparada =
        condicao("(" + comoValor(e) + " " + op + " " + operandoComparado(d, e) + faixa + ")");
    if (colunaIgualLiteral) {
        comparada.colunaIgual = comoValor(e);
        comparada.valorIgual = comoValor(d);
    }
    return comparada;
}

std::optional<Expr> Analisador::predicado(const Expr& e, int& passos) {
    const bool negado =
        palavra("NOT") && (ePalavra(seguinte(), "LIKE") || ePalavra(seguinte(), "BETWEEN") ||
                           ePalavra(seguinte(), "IN"));
    if (negado) avancar();
    const std::string nao = negado ? "NOT " : "";
    if (palavra("LIKE") || palavra("BETWEEN") || palavra("IN") || palavra("IS")) {
        aprofundar();
        ++passos;
    }
    if (aceitarPalavra("LIKE")) {
        Expr padrao = concatenacao();
        std::string faixa;
        if (!negado && e.referencia && padrao.texto)
            faixa = faixaIndexada(*e.referencia, padrao, 0);
        return condicao("(" + nao + "jet_like(" + comoValor(e) + "," + comoValor(padrao) + ")" +
                        faixa + ")");
    }
    if (aceitarPalavra("BETWEEN")) {
        Expr de = concatenacao();
        if (!aceitarPalavra("AND")) falhar(sintaxe::Expressao, "", inicioClausula_);
        Expr ate = concatenacao();
        return condicao("(" + operandoComparado(e, de) + " " + nao + "BETWEEN " + comoValor(de) +
                        " AND " + comoValor(ate) + ")");
    }
    if (aceitarPalavra("IN")) {
        if (!aceitarSimbolo("(")) falhar(sintaxe::Expressao, "", inicioClausula_);
        std::string lista;
        if (palavra("SELECT")) {
            lista = subconsulta();
        } else {
            do {
                if (!lista.empty()) lista += ',';
                lista += comoValor(expressao());
            } while (aceitarSimbolo(","));
            if (!aceitarSimbolo(")")) falhar(sintaxe::Expressao, "", inicioClausula_);
        }
        return condicao("(" + operandoComparado(e, Expr{}) + " " + nao + "IN (" + lista + "))");
    }
    if (negado) falhar(sintaxe::Expressao, "", inicioClausula_);
    if (aceitarPalavra("IS")) {
        const bool naoNulo = aceitarPalavra("NOT");
        if (!aceitarPalavra("NULL")) falhar(sintaxe::Expressao, "", inicioClausula_);
        return condicao("(" + comoValor(e) + (naoNulo ? " IS NOT NULL)" : " IS NULL)"));
    }
    return std::nullopt;
}

Expr Analisador::concatenacao() {
    Expr e = soma();
    int passos = 0;
    while (aceitarSimbolo("&")) {
        aprofundar();
        ++passos;
        Expr d = soma();
        e = valorSimples("jet_concat(" + comoTexto(e) + "," + comoTexto(d) + ")");
    }
    profundidade_ -= passos;
    return e;
}

Expr Analisador::soma() {
    Expr e = modulo();
    int passos = 0;
    while (simbolo("+") || simbolo("-")) {
        aprofundar();
        ++passos;
        const bool mais = simbolo("+");
        avancar();
        Expr d = modulo();
        // A date plus or minus days is a date; a date minus a date is a number of days.
        const bool data = mais ? e.data != d.data : e.data && !d.data;
        if (mais && !(e.numerico || d.numerico))
            e = valorSimples("jet_soma(" + comoValor(e) + "," + comoValor(d) + ")");
        else
            e = numero("(" + comoValor(e) + (mais ? " + " : " - ") + comoValor(d) + ")");
        e.data = data;
    }
    profundidade_ -= passos;
    return e;
}

Expr Analisador::modulo() {
    Expr e = divisaoInteira();
    int passos = 0;
    while (aceitarPalavra("MOD")) {
        aprofundar();
        ++passos;
        Expr d = divisaoInteira();
        e = numero("jet_mod(" + comoValor(e) + "," + comoValor(d) + ")");
    }
    profundidade_ -= passos;
    return e;
}

Expr Analisador::divisaoInteira() {
    Expr e = produto();
    int passos = 0;
    while (aceitarSimbolo("\\")) {
        aprofundar();
        ++passos;
        Expr d = produto();
        e = numero("jet_divint(" + comoValor(e) + "," + comoValor(d) + ")");
    }
    profundidade_ -= passos;
    return e;
}

Expr Analisador::produto() {
    Expr e = negacao();
    int passos = 0;
    while (simbolo("*") || simbolo("/")) {
        aprofundar();
        ++passos;
        const bool vezes = simbolo("*");
        avancar();
        Expr d = negacao();
        if (vezes)
            e = numero("(" + comoValor(e) + " * " + comoValor(d) + ")");
        else
            e = numero("jet_div(" + comoValor(e) + "," + comoValor(d) + ")");
    }
    profundidade_ -= passos;
    return e;
}

Expr Analisador::negacao() {
    const bool menos = simbolo("-");
    if (!menos && !simbolo("+")) return potencia();
    avancar();
    aprofundar();
    Expr e = negacao();
    --profundidade_;
    if (!menos) return e;
    // A number written in the statement is negated as it stands (an index still serves
    // `col = -5`); anything else by the engine's rule, which overflows past a Long.
    return numero(e.literal && e.numerico ? "(-" + comoValor(e) + ")"
                                          : "jet_neg(" + comoValor(e) + ")");
}

Expr Analisador::potencia() {
    Expr e = primario();
    int passos = 0;
    while (aceitarSimbolo("^")) {
        aprofundar();
        ++passos;
        // The exponent may carry its own sign: 2 ^ -1.
        bool negativo = false;
        while (simbolo("-") || simbolo("+")) {
            if (simbolo("-")) negativo = !negativo;
            avancar();
        }
        Expr d = primario();
        const std::string expoente = negativo ? "(-" + comoValor(d) + ")" : comoValor(d);
        e = numero("jet_pot(" + comoValor(e) + "," + expoente + ")");
    }
    profundidade_ -= passos;
    return e;
}

// CVDATE of a text literal made a parameter is that parameter, bound with the day serial the
// function gives the text (datasDeTexto_); CDBL of it, the same parameter as a number. The data
// layer writes every date so (CDBL(CVDATE('2026-12-18'))), and a kept statement then runs no
// function for it.
bool Analisador::dobrarData(std::string_view nome, const std::vector<Expr>& args, Expr& e) {
    if (args.size() != 1) return false;
    if (nome == "CVDATE" && parametrizar_ && args[0].texto && args[0].ordemTexto > 0) {
        e = valorSimples(args[0].sql);
        e.data = true;
        e.dataDeTexto = true;
        datasDeTexto_.push_back(args[0].ordemTexto);
        return true;
    }
    if (nome == "CDBL" && args[0].dataDeTexto) {
        e = valorSimples(args[0].sql);
        e.numerico = true;
        return true;
    }
    return false;
}

Expr Analisador::primario() {
    const Token t = atual();
    switch (t.tipo) {
        case TipoToken::Numero: {
            avancar();
            Expr e = numero(t.texto);
            e.inteiroLiteral = t.texto.find_first_not_of("0123456789") == std::string::npos;
            e.literal = true;
            return e;
        }
        case TipoToken::Texto: {
            const size_t ordem = ordemTexto_[pos_];
            avancar();
            Expr e =
                valorSimples(parametrizar_ ? "?" + std::to_string(ordem) : literalTexto(t.texto));
            e.literal = true;
            e.texto = t.texto;
            e.ordemTexto = ordem;
            return e;
        }
        case TipoToken::Data: {
            avancar();
            Expr e = numero(t.texto);
            e.data = true;
            e.literal = true;
            return e;
        }
        case TipoToken::NomeColchete:
            return referencia();
        case TipoToken::Nome:
            if (ePalavra(t, "NULL")) {
                avancar();
                return valorSimples("NULL");
            }
            if (ePalavra(t, "TRUE")) {
                avancar();
                return numero("-1");
            }
            if (ePalavra(t, "FALSE")) {
                avancar();
                return numero("0");
            }
            if (ePalavra(t, "EXISTS")) {
                avancar();
                if (!aceitarSimbolo("(") || !palavra("SELECT"))
                    falhar(sintaxe::Expressao, "", inicioClausula_);
                return condicao("EXISTS (" + subconsulta() + ")");
            }
            if (seguinte().tipo == TipoToken::Simbolo && seguinte().texto == "(") {
                avancar();
                return chamada(t);
            }
            if (eNome()) return referencia();
            break;
        case TipoToken::Simbolo:
            if (t.texto == "(") {
                avancar();
                if (palavra("SELECT")) return valorSimples("(" + subconsulta() + ")");
                Expr e = expressao();
                if (!aceitarSimbolo(")")) falhar(sintaxe::Expressao, "", inicioClausula_);
                e.sql = "(" + e.sql + ")";
                e.inteiroLiteral = false;
                e.coluna = false;
                return e;
            }
            break;
        case TipoToken::Fim:
            break;
    }
    falhar(sintaxe::Expressao, "", inicioClausula_);
}

Expr Analisador::referencia() {
    std::vector<std::string> nomes{lerNome(sintaxe::Expressao, "um nome")};
    std::string sql = identificador(nomes.back());
    while (simbolo(".") || simbolo("!")) {
        avancar();
        if (simbolo("*")) {
            // t.* only stands in a select list, which reads it itself.
            falhar(sintaxe::Expressao, "", inicioClausula_);
        }
        nomes.push_back(lerNome(sintaxe::Expressao, "um nome"));
        sql += "." + identificador(nomes.back());
    }
    Expr e = valorSimples(sql);
    e.coluna = true;
    e.data = tipoDe(nomes) == TipoCampo::Data;
    if (nomes.size() <= 2)
        e.referencia = ReferenciaColuna{sql, nomes.back(), nomes.size() == 2 ? nomes[0] : ""};
    return e;
}

std::string Analisador::faixaIndexada(const ReferenciaColuna& coluna, const Expr& literal,
                                      int tamanhoEsquerda) {
    if (!colunaIndexada_) return {};
    std::string tabela = coluna.tabela;
    if (tabela.empty()) {
        if (tabelas_.size() != 1) return {};
        tabela = tabelas_[0];
    }
    using Tipo = IndiceDaColuna::Tipo;
    const IndiceDaColuna indice = colunaIndexada_(tabela, coluna.nome);
    if (indice.tipo == Tipo::Nenhum) return {};
    PrefixoIndexado p{literal.ordemTexto - 1, tamanhoEsquerda, 0};
    const auto faixa = faixaDoPrefixo(p, *literal.texto);
    if (indice.tipo == Tipo::SemIndice) {
        // Only a literal with a range asks for an index ('*word*' never has one).
        ColunaSemIndice c{tabela, coluna.nome};
        if (faixa && std::find(colunasSemIndice_.begin(), colunasSemIndice_.end(), c) ==
                         colunasSemIndice_.end())
            colunasSemIndice_.push_back(std::move(c));
        return {};
    }
    if (faixa && parametrizar_) {
        p.parametro = proximoParametro_;
        proximoParametro_ += 2;
    }
    prefixos_.push_back(p);
    if (!faixa) return {};
    const std::string de =
        parametrizar_ ? "?" + std::to_string(p.parametro) : literalTexto(faixa->de);
    const std::string ate =
        parametrizar_ ? "?" + std::to_string(p.parametro + 1) : literalTexto(faixa->ate);
    if (indice.tipo == Tipo::DoArquivo)
        return " AND " + coluna.sql + " >= " + de + " AND " + coluna.sql + " < " + ate;
    const std::string linha =
        coluna.tabela.empty() ? "rowid" : identificador(coluna.tabela) + ".rowid";
    // The private index holds the keys of the engine's order (jet_chave), which keep the order
    // but not every difference: the keys of the range's two ends take in at least its texts.
    return " AND " + linha + " IN (SELECT r FROM " + indice.tabelaPrivada +
           " WHERE v >= jet_chave(" + de + ") AND v <= jet_chave(" + ate + "))";
}

std::vector<Expr> Analisador::argumentos(const Token& nome) {
    std::vector<Expr> args;
    if (!aceitarSimbolo("(")) falhar(sintaxe::Expressao, "", inicioClausula_);
    if (aceitarSimbolo(")")) return args;
    do {
        args.push_back(expressao());
    } while (aceitarSimbolo(","));
    if (!aceitarSimbolo(")")) falhar(sintaxe::Expressao, nome.texto, inicioClausula_);
    return args;
}

Expr Analisador::chamada(const Token& nome) {
    const std::string n = maiusculasAscii(nome.texto);
    auto numeroErrado = [&]() {
        falharSintaxe(sintaxe::Expressao, "Número errado de argumentos na chamada da função " +
                                              nome.texto + " na expressão de consulta '" +
                                              trechoParaMensagem(trechoAte(inicioClausula_)) +
                                              "'.");
    };
    if (n == "COUNT" && seguinte().tipo == TipoToken::Simbolo && seguinte().texto == "*") {
        avancar();
        avancar();
        if (!aceitarSimbolo(")")) falhar(sintaxe::Expressao, "", inicioClausula_);
        return numero("count(*)");
    }
    std::vector<Expr> args = argumentos(nome);
    if (n == "IIF") {
        if (args.size() != 3) numeroErrado();
        Expr e = valorSimples("(CASE WHEN " + args[0].sql + " THEN " + comoValor(args[1]) +
                              " ELSE " + comoValor(args[2]) + " END)");
        e.numerico = args[1].numerico && args[2].numerico;
        // A date on one side and a date or Null on the other: a date (IIF(c, D, NULL)).
        e.data = (args[1].data || args[2].data) && (args[1].data || eNulo(args[1])) &&
                 (args[2].data || eNulo(args[2]));
        return e;
    }
    if (n == "ISNULL") {
        if (args.size() != 1) numeroErrado();
        return condicao("(" + comoValor(args[0]) + " IS NULL)");
    }
    if (n == "COUNT" || n == "SUM" || n == "AVG" || n == "MIN" || n == "MAX") {
        if (args.size() != 1) numeroErrado();
        Expr e = valorSimples(n + "(" + comoValor(args[0]) + ")");
        e.numerico = n != "MIN" && n != "MAX";
        e.data = (n == "MIN" || n == "MAX") && args[0].data;
        return e;
    }
    if (n == "FIRST" || n == "LAST") {
        if (args.size() != 1) numeroErrado();
        Expr e =
            valorSimples((n == "FIRST" ? "jet_first(" : "jet_last(") + comoValor(args[0]) + ")");
        e.data = args[0].data;
        return e;
    }
    const FuncaoJet* f = procurarFuncao(n);
    if (f == nullptr)
        falharSintaxe(sintaxe::FuncaoIndefinida,
                      "Função '" + nome.texto + "' não definida na expressão '" +
                          trechoParaMensagem(trechoAte(inicioClausula_)) + "'.");
    const auto quantos = static_cast<int>(args.size());
    if (quantos < f->minimoArgs || (f->maximoArgs >= 0 && quantos > f->maximoArgs)) numeroErrado();
    if (Expr dobrada; dobrarData(n, args, dobrada)) return dobrada;
    if (n == "CSTR" && args[0].data) return valorSimples("jet_cstr(" + comoTexto(args[0]) + ")");
    const bool formatoDeData = n == "FORMAT" && args[0].data;
    Expr e = valorSimples(chamadaJet(formatoDeData ? "formatdata" : f->nomeSqlite, args));
    if (n == "LEFT" && args[0].referencia && args[1].inteiroLiteral && args[1].sql.size() < 9) {
        e.esquerdaDe = args[0].referencia;
        e.tamanhoEsquerda = std::stoi(args[1].sql);
    }
    e.numerico = f->numerica;
    e.data = devolveData(n) || (n == "NZ" && args[0].data);
    return e;
}

}  // namespace motor::sql
