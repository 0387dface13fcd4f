// Analisador: token handling, names, failures and the choice of statement kind.
#include "platform/engine/sql/Analisador.h"

#include "platform/engine/sql/ErrosSintaxe.h"

namespace motor::sql {

namespace {}  // namespace

// A name written as a"b comes out as "a""b", so spaces, SQLite keywords or quotes inside a name
// cannot end the identifier early.
std::string identificador(std::string_view nome) {
    std::string r = "\"";
    for (char c : nome) {
        if (c == '"') r += '"';
        r += c;
    }
    r += '"';
    return r;
}

// The text D'água comes out as 'D''água'.
std::string literalTexto(std::string_view texto) {
    std::string r = "'";
    for (char c : texto) {
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

// fonte_ is a view and error excerpts are cut from it, so the caller's text must outlive the
// parser.
Analisador::Analisador(std::string_view sql, ColunaIndexada colunaIndexada, bool parametrizar,
                       TipoDaColuna tipoDaColuna)
    : fonte_(sql),
      tokens_(separarTokens(sql)),
      colunaIndexada_(std::move(colunaIndexada)),
      tipoDaColuna_(std::move(tipoDaColuna)),
      parametrizar_(parametrizar) {
    size_t n = 0;
    // For VALUES ('a', 'b') the two text tokens get 1 and 2 and the other tokens 0.
    // proximoParametro_ then starts at 3, so extra parameters cannot take the number of a literal.
    for (const Token& t : tokens_) ordemTexto_.push_back(t.tipo == TipoToken::Texto ? ++n : 0);
    proximoParametro_ = static_cast<int>(n) + 1;
}

// Looking past the last token gives the last token again, so callers may look ahead without
// checking the length.
const Token& Analisador::seguinte(size_t k) const {
    const size_t i = pos_ + k;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
}

bool Analisador::aceitarPalavra(std::string_view p) {
    if (!palavra(p)) return false;
    avancar();
    return true;
}

bool Analisador::aceitarSimbolo(std::string_view s) {
    if (!simbolo(s)) return false;
    avancar();
    return true;
}

// Brackets lift the reserved-word test: a reserved word in brackets is a name, the same word bare
// is not.
bool Analisador::eNome() const {
    return atual().tipo == TipoToken::NomeColchete ||
           (atual().tipo == TipoToken::Nome && !atual().reservada);
}

// The failure text quotes from inicioClausula_ to the current token, so callers set that field
// before asking for a name. The name is copied before avancar moves on.
std::string Analisador::lerNome(int32_t numeroErro, std::string_view oQue) {
    if (!eNome()) {
        const std::string achado = fim() ? std::string("o fim da instrução")
                                         : "'" + trechoParaMensagem(atual().texto) + "'";
        falharSintaxe(numeroErro, mensagemDe(numeroErro) + ": esperava " + std::string(oQue) +
                                      " e encontrou " + achado + " em '" +
                                      trechoParaMensagem(trechoAte(inicioClausula_)) + "'.");
    }
    std::string nome = atual().texto;
    avancar();
    return nome;
}

std::string_view Analisador::trechoAte(size_t inicio) const {
    const size_t fim = atual().fim;
    // At the end of the statement there is no piece of its own to show: show the statement.
    if (inicio >= fim) return fonte_;
    return fonte_.substr(inicio, fim - inicio);
}

// An empty context leaves out the part in parentheses. The excerpt ends with the current token, so
// call this before moving past the offending one.
void Analisador::falhar(int32_t numero, std::string_view contexto, size_t inicio) const {
    std::string d = mensagemDe(numero);
    if (!contexto.empty()) d += " (" + std::string(contexto) + ")";
    d += ": '" + trechoParaMensagem(trechoAte(inicio)) + "'.";
    falharSintaxe(numero, d);
}

// One closing semicolon is optional. In "DROP TABLE a; DROP TABLE b" the failure quotes from the
// second DROP.
void Analisador::exigirFimDaInstrucao() {
    aceitarSimbolo(";");
    if (!fim())
        falharSintaxe(sintaxe::TextoAposFim,
                      "Caracteres encontrados após o fim da instrução SQL: '" +
                          trechoParaMensagem(fonte_.substr(atual().inicio)) + "'.");
}

// A qualifier may be an alias, which the pair lookup does not find; the scan then tries the
// statement's names in text order as tables, and the first one with that field decides the type.
std::optional<TipoCampo> Analisador::tipoDe(const std::vector<std::string>& nomes) const {
    if (!tipoDaColuna_ || nomes.empty() || nomes.size() > 2) return std::nullopt;
    if (nomes.size() == 2)
        if (auto t = tipoDaColuna_(nomes[0], nomes[1])) return t;
    // The FROM comes after the select list: every name of the statement may be its table.
    for (const Token& t : tokens_) {
        if (t.tipo != TipoToken::NomeColchete && (t.tipo != TipoToken::Nome || t.reservada))
            continue;
        if (auto tipo = tipoDaColuna_(t.texto, nomes.back())) return tipo;
    }
    return std::nullopt;
}

// Names are compared without regard to ASCII case and the first spelling stays: Clientes followed
// by CLIENTES leaves one entry, Clientes.
void Analisador::registrarTabela(const std::string& nome) {
    const std::string chave = maiusculasAscii(nome);
    for (const std::string& t : tabelas_)
        if (maiusculasAscii(t) == chave) return;
    tabelas_.push_back(nome);
}

Instrucao Analisador::instrucao() {
    inicioClausula_ = 0;
    const bool alteracao = palavra("INSERT") || palavra("UPDATE") || palavra("DELETE");
    // Schema changes keep their text literals inside the SQL, as a DEFAULT is stored as an
    // expression in the definition.
    if (!alteracao && !palavra("SELECT")) parametrizar_ = false;
    if (alteracao) {
        ConsultaTraduzida c = palavra("INSERT")   ? insercao()
                              : palavra("UPDATE") ? atualizacao()
                                                  : exclusao();
        // These lists fill up while the statement is read, so they are taken after the
        // translation. Moving them out empties the parser, which therefore serves one statement.
        c.prefixos = std::move(prefixos_);
        c.colunasSemIndice = std::move(colunasSemIndice_);
        c.datasDeTexto = std::move(datasDeTexto_);
        return c;
    }
    if (palavra("SELECT")) {
        ConsultaTraduzida c = selecao();
        c.prefixos = std::move(prefixos_);
        c.colunasSemIndice = std::move(colunasSemIndice_);
        c.datasDeTexto = std::move(datasDeTexto_);
        return c;
    }
    if (palavra("CREATE")) return criacao();
    if (palavra("DROP")) return remocao();
    if (palavra("ALTER")) return alterarTabela();
    falharSintaxe(sintaxe::InstrucaoInvalida,
                  "Instrução SQL inválida; esperava DELETE, INSERT, SELECT, UPDATE, CREATE, "
                  "DROP ou ALTER: '" +
                      trechoParaMensagem(fonte_) + "'.");
}

std::string Analisador::expressaoIsolada() {
    Expr e = expressaoDeClausula();
    // expressaoDeClausula also stops at a comma, a closing parenthesis or a clause word; standing
    // alone, the expression must reach the end of the text.
    if (!fim()) falhar(sintaxe::Expressao, "operador faltando", 0);
    return comoValor(e);
}

}  // namespace motor::sql
