// Esquema: CREATE TABLE, CREATE INDEX, DROP, ALTER TABLE and the Access type words, read into
// the structures the engine carries out.
#include <charconv>

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/ErrosSintaxe.h"

namespace motor::sql {

namespace {

// One row per type word. autoIncremento is what separates COUNTER from LONG: both are Longo with
// size 4, but COUNTER may be followed by a start and a step.
struct TipoAccess {
    const char* palavra;
    TipoCampo tipo;
    int32_t tamanho;  // Field.Size; for text and binary the size when none is written
    bool autoIncremento;
};

// INTEGER and INT are the four-byte Longo here; the two-byte type is SHORT, SMALLINT or INTEGER2.
// A size of 0 marks the long types, for which a size in parentheses is refused.
constexpr TipoAccess tiposAccess[] = {
    {"TEXT", TipoCampo::Texto, 255, false},
    {"CHAR", TipoCampo::Texto, 255, false},
    {"CHARACTER", TipoCampo::Texto, 255, false},
    {"VARCHAR", TipoCampo::Texto, 255, false},
    {"STRING", TipoCampo::Texto, 255, false},
    {"ALPHANUMERIC", TipoCampo::Texto, 255, false},
    {"NCHAR", TipoCampo::Texto, 255, false},
    {"NVARCHAR", TipoCampo::Texto, 255, false},
    {"MEMO", TipoCampo::Memo, 0, false},
    {"LONGTEXT", TipoCampo::Memo, 0, false},
    {"LONGCHAR", TipoCampo::Memo, 0, false},
    {"NOTE", TipoCampo::Memo, 0, false},
    {"NTEXT", TipoCampo::Memo, 0, false},
    {"BYTE", TipoCampo::Byte, 1, false},
    {"INTEGER1", TipoCampo::Byte, 1, false},
    {"TINYINT", TipoCampo::Byte, 1, false},
    {"SHORT", TipoCampo::Inteiro, 2, false},
    {"SMALLINT", TipoCampo::Inteiro, 2, false},
    {"INTEGER2", TipoCampo::Inteiro, 2, false},
    {"LONG", TipoCampo::Longo, 4, false},
    {"INT", TipoCampo::Longo, 4, false},
    {"INTEGER", TipoCampo::Longo, 4, false},
    {"INTEGER4", TipoCampo::Longo, 4, false},
    {"SINGLE", TipoCampo::Simples, 4, false},
    {"REAL", TipoCampo::Simples, 4, false},
    {"FLOAT4", TipoCampo::Simples, 4, false},
    {"IEEESINGLE", TipoCampo::Simples, 4, false},
    {"DOUBLE", TipoCampo::Duplo, 8, false},
    {"FLOAT", TipoCampo::Duplo, 8, false},
    {"FLOAT8", TipoCampo::Duplo, 8, false},
    {"NUMBER", TipoCampo::Duplo, 8, false},
    {"IEEEDOUBLE", TipoCampo::Duplo, 8, false},
    {"CURRENCY", TipoCampo::Moeda, 8, false},
    {"MONEY", TipoCampo::Moeda, 8, false},
    {"DATETIME", TipoCampo::Data, 8, false},
    {"DATE", TipoCampo::Data, 8, false},
    {"TIME", TipoCampo::Data, 8, false},
    {"TIMESTAMP", TipoCampo::Data, 8, false},
    {"YESNO", TipoCampo::Booleano, 1, false},
    {"BIT", TipoCampo::Booleano, 1, false},
    {"LOGICAL", TipoCampo::Booleano, 1, false},
    {"LOGICAL1", TipoCampo::Booleano, 1, false},
    {"BOOLEAN", TipoCampo::Booleano, 1, false},
    {"BINARY", TipoCampo::Binario, 255, false},
    {"VARBINARY", TipoCampo::Binario, 255, false},
    {"LONGBINARY", TipoCampo::ObjetoLongo, 0, false},
    {"OLEOBJECT", TipoCampo::ObjetoLongo, 0, false},
    {"GENERAL", TipoCampo::ObjetoLongo, 0, false},
    {"IMAGE", TipoCampo::ObjetoLongo, 0, false},
    {"GUID", TipoCampo::Guid, 16, false},
    {"UNIQUEIDENTIFIER", TipoCampo::Guid, 16, false},
    {"DECIMAL", TipoCampo::Decimal, 16, false},
    {"NUMERIC", TipoCampo::Decimal, 16, false},
    {"DEC", TipoCampo::Decimal, 16, false},
    {"COUNTER", TipoCampo::Longo, 4, true},
    {"AUTOINCREMENT", TipoCampo::Longo, 4, true},
};

// A bracketed word is not a type, so [TEXT] gives null. The result points into the constant table
// and stays valid; null means an unknown or missing type, which definicaoCampo turns into a
// failure.
const TipoAccess* procurarTipo(const Token& t) {
    if (t.tipo != TipoToken::Nome) return nullptr;
    for (const TipoAccess& a : tiposAccess)
        if (ePalavra(t, a.palavra)) return &a;
    return nullptr;
}

}  // namespace

// Both forms demand the end of the statement before they return, so a definition with stray text
// behind it does not reach the engine.
Instrucao Analisador::criacao() {
    const size_t inicio = atual().inicio;
    avancar();  // CREATE
    if (aceitarPalavra("TABLE")) {
        CriarTabela t = criarTabela();
        exigirFimDaInstrucao();
        return t;
    }
    // UNIQUE is taken before INDEX is tested, so CREATE UNIQUE TABLE falls through to the failure
    // below.
    const bool unico = aceitarPalavra("UNIQUE");
    if (aceitarPalavra("INDEX")) {
        CriarIndice i = criarIndice(unico);
        exigirFimDaInstrucao();
        return i;
    }
    falhar(sintaxe::InstrucaoInvalida, "esperava CREATE TABLE ou CREATE INDEX", inicio);
}

CriarTabela Analisador::criarTabela() {
    // CREATE TABLE has already been consumed, so the start comes from the first token; messages
    // then quote the whole statement.
    const size_t inicio = tokens_.front().inicio;
    inicioClausula_ = inicio;
    CriarTabela t;
    t.nome = lerNome(sintaxe::CriarTabela, "o nome da tabela");
    if (!aceitarSimbolo("(")) falhar(sintaxe::CriarTabela, "esperava '('", inicio);
    do {
        // Each item starts again from the statement's beginning for its messages, whatever the
        // previous item's expressions left behind.
        inicioClausula_ = inicio;
        if (aceitarPalavra("CONSTRAINT")) {
            // The name is read as an argument, so the parser already stands on PRIMARY or UNIQUE
            // when restricaoDeTabela begins.
            t.restricoes.push_back(restricaoDeTabela(
                lerNome(sintaxe::Restricao, "o nome da restrição"), sintaxe::Restricao));
        } else if (palavra("PRIMARY") || palavra("UNIQUE")) {
            t.restricoes.push_back(restricaoDeTabela("", sintaxe::Restricao));
        } else {
            // The field adds its own constraints to the table's list: id LONG PRIMARY KEY leaves
            // the same kind of entry as a separate PRIMARY KEY (id).
            t.campos.push_back(definicaoCampo(t.restricoes, sintaxe::DefinicaoCampo));
        }
    } while (aceitarSimbolo(","));
    if (!aceitarSimbolo(")")) falhar(sintaxe::CriarTabela, "esperava ',' ou ')'", inicio);
    // A list made up of constraints alone parses, but there would be no column to create.
    if (t.campos.empty()) falhar(sintaxe::CriarTabela, "a tabela precisa de um campo", inicio);
    return t;
}

// Reads one or more names in parentheses and keeps their order. An empty list fails in lerNome,
// with the error number of the calling clause.
std::vector<std::string> Analisador::listaDeCampos(int32_t numeroErro) {
    const size_t inicio = tokens_.front().inicio;
    if (!aceitarSimbolo("(")) falhar(numeroErro, "esperava '(' e a lista de campos", inicio);
    std::vector<std::string> campos;
    do {
        campos.push_back(lerNome(numeroErro, "o nome de um campo"));
    } while (aceitarSimbolo(","));
    if (!aceitarSimbolo(")")) falhar(numeroErro, "esperava ',' ou ')'", inicio);
    return campos;
}

// Any CONSTRAINT word and name must have been read before the call; an empty nome stands for an
// unnamed constraint. The columns come from the list in parentheses, unlike a constraint written
// on a field.
Restricao Analisador::restricaoDeTabela(std::string nome, int32_t numeroErro) {
    const size_t inicio = tokens_.front().inicio;
    Restricao r;
    r.nome = std::move(nome);
    if (aceitarPalavra("PRIMARY")) {
        if (!aceitarPalavra("KEY")) falhar(numeroErro, "esperava PRIMARY KEY", inicio);
        r.tipo = Restricao::Tipo::ChavePrimaria;
    } else if (aceitarPalavra("UNIQUE")) {
        r.tipo = Restricao::Tipo::Unica;
    } else if (palavra("FOREIGN") || palavra("REFERENCES")) {
        falhar(numeroErro, "chaves estrangeiras não são aceitas por este motor", inicio);
    } else {
        falhar(numeroErro, "esperava PRIMARY KEY ou UNIQUE", inicio);
    }
    r.campos = listaDeCampos(numeroErro);
    return r;
}

// Reads the name, the type word, an optional size and then the clauses. The table's defaults are
// copied first, so TEXT alone keeps 255 and TEXT(50) replaces it. CREATE TABLE and ALTER TABLE
// share this method.
DefinicaoCampo Analisador::definicaoCampo(std::vector<Restricao>& restricoes, int32_t numeroErro) {
    const size_t inicio = tokens_.front().inicio;
    DefinicaoCampo c;
    c.nome = lerNome(numeroErro, "o nome do campo");
    const TipoAccess* tipo = procurarTipo(atual());
    if (tipo == nullptr) {
        // A plain word that is not in the table is named as an unknown type; anything else, such
        // as a comma or the end, counts as a missing type.
        const std::string problema = atual().tipo == TipoToken::Nome
                                         ? "tipo de dado '" + atual().texto + "' desconhecido"
                                         : std::string("falta o tipo de dado");
        falharSintaxe(sintaxe::DefinicaoCampo, "Erro de sintaxe na definição do campo " + c.nome +
                                                   ": " + problema + " em '" +
                                                   trechoParaMensagem(trechoAte(inicio)) + "'.");
    }
    avancar();
    c.tipo = tipo->tipo;
    c.tamanho = tipo->tamanho;
    c.autoIncremento = tipo->autoIncremento;
    // FLOAT and NUMBER are Duplo as well, so the word just consumed is checked: PRECISION is
    // accepted after DOUBLE and nowhere else.
    if (c.tipo == TipoCampo::Duplo && ePalavra(tokens_[pos_ - 1], "DOUBLE"))
        aceitarPalavra("PRECISION");
    if (simbolo("(")) tamanhoDoCampo(c, inicio, numeroErro);
    clausulasDoCampo(c, restricoes, inicio);
    // The comma and the closing parenthesis belong to the caller's list, so they are tested but
    // not consumed.
    if (!fim() && !simbolo(",") && !simbolo(")") && !simbolo(";"))
        falhar(numeroErro, "texto inesperado após o tipo", inicio);
    return c;
}

// Limits are inclusive. The field is passed for its name in the message, and the parser moves on
// after the check, so the excerpt ends with the rejected number.
int32_t Analisador::numeroDoTamanho(const DefinicaoCampo& c, size_t inicio, int32_t minimo,
                                    int32_t maximo) {
    const Token& t = atual();
    int32_t n = 0;
    const auto [fim, erro] = std::from_chars(t.texto.data(), t.texto.data() + t.texto.size(), n);
    // from_chars stops at the first character that does not fit, so its end is compared with the
    // end of the text: 10.5 stops at the dot and fails. A number too large for int32_t comes back
    // as an error.
    if (t.tipo != TipoToken::Numero || erro != std::errc() ||
        fim != t.texto.data() + t.texto.size() || n < minimo || n > maximo)
        falharSintaxe(sintaxe::DefinicaoCampo, "Erro de sintaxe na definição do campo " + c.nome +
                                                   ": tamanho '" + t.texto + "' inválido em '" +
                                                   trechoParaMensagem(trechoAte(inicio)) + "'.");
    avancar();
    return n;
}

// Called with the parser on the opening parenthesis. What the numbers mean depends on the type,
// and a type without a branch here fails, as in LONG(5).
void Analisador::tamanhoDoCampo(DefinicaoCampo& c, size_t inicio, int32_t numeroErro) {
    avancar();
    if (c.tipo == TipoCampo::Texto) {
        c.tamanho = numeroDoTamanho(c, inicio, 1, 255);
    } else if (c.tipo == TipoCampo::Binario) {
        c.tamanho = numeroDoTamanho(c, inicio, 1, 510);
    } else if (c.autoIncremento) {
        c.inicioContador = numeroDoTamanho(c, inicio, INT32_MIN, INT32_MAX);
        if (!aceitarSimbolo(",")) falhar(numeroErro, "esperava COUNTER(início, passo)", inicio);
        c.passoContador = numeroDoTamanho(c, inicio, INT32_MIN, INT32_MAX);
    } else if (c.tipo == TipoCampo::Decimal) {
        // Precision and scale: the engine keeps Decimal values as written.
        numeroDoTamanho(c, inicio, 1, 28);
        if (aceitarSimbolo(",")) numeroDoTamanho(c, inicio, 0, 28);
    } else {
        falhar(numeroErro, "este tipo não tem tamanho", inicio);
    }
    if (!aceitarSimbolo(")")) falhar(numeroErro, "esperava ')'", inicio);
}

// Clauses may come in any order and repeat; between NULL and NOT NULL the last one written wins.
// The first word that is no clause ends the loop and is left for definicaoCampo to judge.
void Analisador::clausulasDoCampo(DefinicaoCampo& c, std::vector<Restricao>& restricoes,
                                  size_t inicio) {
    while (true) {
        // Both words are checked before either is consumed, so a NOT without NULL stays in place
        // and is reported by the caller.
        if (palavra("NOT") && ePalavra(seguinte(), "NULL")) {
            avancar();
            avancar();
            c.naoNulo = true;
        } else if (aceitarPalavra("NULL")) {
            c.naoNulo = false;
        } else if (aceitarPalavra("DEFAULT")) {
            const size_t de = atual().inicio;
            const size_t guardado = inicioClausula_;
            inicioClausula_ = de;
            // Reading starts at concatenation, above the comparison and logical levels, so in
            // DEFAULT 0 NOT NULL the expression is 0 and NOT NULL is left for this loop.
            Expr e = concatenacao();
            inicioClausula_ = guardado;
            // The source is copied from the first to the last token of the expression: DEFAULT 'a'
            // & 'b' NOT NULL keeps 'a' & 'b'. It must be a copy because fonte_ is a view.
            c.padrao = std::string(fonte_.substr(de, tokens_[pos_ - 1].fim - de));
            // SQLite accepts an expression as a column default when it stands in parentheses.
            c.padraoSqlite = "(" + comoValor(e) + ")";
        } else if (palavra("CONSTRAINT") || palavra("PRIMARY") || palavra("UNIQUE")) {
            Restricao r;
            if (aceitarPalavra("CONSTRAINT"))
                r.nome = lerNome(sintaxe::Restricao, "o nome da restrição");
            // NOT NULL is a property of the field, so it sets the flag and continue skips the
            // constraint list. The name after CONSTRAINT is read but not kept.
            if (palavra("NOT") && ePalavra(seguinte(), "NULL")) {
                avancar();
                avancar();
                c.naoNulo = true;
                continue;
            }
            if (aceitarPalavra("PRIMARY")) {
                if (!aceitarPalavra("KEY"))
                    falhar(sintaxe::Restricao, "esperava PRIMARY KEY", inicio);
                r.tipo = Restricao::Tipo::ChavePrimaria;
            } else if (aceitarPalavra("UNIQUE")) {
                r.tipo = Restricao::Tipo::Unica;
            } else {
                falhar(sintaxe::Restricao, "esperava PRIMARY KEY, UNIQUE ou NOT NULL", inicio);
            }
            // A constraint written on a field covers that one column; a key over several columns
            // needs the table form.
            r.campos.push_back(c.nome);
            restricoes.push_back(std::move(r));
        } else {
            break;
        }
    }
}

// Starts after INDEX, with UNIQUE already read by criacao. Fields keep their written order, and
// each is ascending unless DESC follows it.
CriarIndice Analisador::criarIndice(bool unico) {
    const size_t inicio = tokens_.front().inicio;
    inicioClausula_ = inicio;
    CriarIndice i;
    i.unico = unico;
    i.nome = lerNome(sintaxe::CriarIndice, "o nome do índice");
    if (!aceitarPalavra("ON")) falhar(sintaxe::CriarIndice, "esperava ON", inicio);
    i.tabela = lerNome(sintaxe::CriarIndice, "o nome da tabela");
    if (!aceitarSimbolo("(")) falhar(sintaxe::CriarIndice, "esperava '('", inicio);
    do {
        CampoIndice c;
        c.nome = lerNome(sintaxe::CriarIndice, "o nome de um campo");
        if (aceitarPalavra("DESC"))
            c.descendente = true;
        else
            aceitarPalavra("ASC");
        i.campos.push_back(std::move(c));
    } while (aceitarSimbolo(","));
    if (!aceitarSimbolo(")")) falhar(sintaxe::CriarIndice, "esperava ',' ou ')'", inicio);
    if (aceitarPalavra("WITH")) {
        // Options follow one another without commas, as in WITH PRIMARY DISALLOW NULL, and add up
        // in any order. At least one must follow WITH.
        do {
            if (aceitarPalavra("PRIMARY")) {
                i.primario = true;
            } else if (aceitarPalavra("DISALLOW")) {
                if (!aceitarPalavra("NULL"))
                    falhar(sintaxe::CriarIndice, "esperava DISALLOW NULL", inicio);
                i.proibirNulos = true;
            } else if (aceitarPalavra("IGNORE")) {
                if (!aceitarPalavra("NULL"))
                    falhar(sintaxe::CriarIndice, "esperava IGNORE NULL", inicio);
                i.ignorarNulos = true;
            } else {
                falhar(sintaxe::CriarIndice, "esperava PRIMARY, DISALLOW NULL ou IGNORE NULL",
                       inicio);
            }
        } while (!fim() && !simbolo(";"));
    }
    return i;
}

Instrucao Analisador::remocao() {
    const size_t inicio = atual().inicio;
    inicioClausula_ = inicio;
    avancar();  // DROP
    if (aceitarPalavra("TABLE")) {
        // The end is required right after the name, so DROP TABLE a, b fails as a whole instead of
        // dropping a.
        ApagarTabela t{lerNome(sintaxe::Apagar, "o nome da tabela")};
        exigirFimDaInstrucao();
        return t;
    }
    if (aceitarPalavra("INDEX")) {
        ApagarIndice i;
        i.nome = lerNome(sintaxe::Apagar, "o nome do índice");
        // An index is dropped together with its table's name, so ON is not optional here.
        if (!aceitarPalavra("ON"))
            falhar(sintaxe::Apagar, "esperava ON e o nome da tabela", inicio);
        i.tabela = lerNome(sintaxe::Apagar, "o nome da tabela");
        exigirFimDaInstrucao();
        return i;
    }
    falhar(sintaxe::Apagar, "esperava DROP TABLE ou DROP INDEX", inicio);
}

// Reads one action and records it in acao, which tells the engine which of the other members are
// filled: campo, nome or restricoes.
AlterarTabela Analisador::alterarTabela() {
    const size_t inicio = atual().inicio;
    inicioClausula_ = inicio;
    avancar();  // ALTER
    if (!aceitarPalavra("TABLE"))
        falhar(sintaxe::InstrucaoInvalida, "esperava ALTER TABLE", inicio);
    AlterarTabela a;
    a.tabela = lerNome(sintaxe::AlterarTabela, "o nome da tabela");
    if (aceitarPalavra("ADD")) {
        if (aceitarPalavra("CONSTRAINT")) {
            a.acao = AlterarTabela::Acao::AdicionarRestricao;
            a.restricoes.push_back(restricaoDeTabela(
                lerNome(sintaxe::Restricao, "o nome da restrição"), sintaxe::Restricao));
        } else if (palavra("PRIMARY") || palavra("UNIQUE")) {
            a.acao = AlterarTabela::Acao::AdicionarRestricao;
            a.restricoes.push_back(restricaoDeTabela("", sintaxe::Restricao));
        } else {
            aceitarPalavra("COLUMN");
            a.acao = AlterarTabela::Acao::AdicionarCampo;
            // The field's own constraints land in restricoes, so ADD COLUMN id LONG PRIMARY KEY is
            // an AdicionarCampo that also carries a constraint.
            a.campo = definicaoCampo(a.restricoes, sintaxe::DefinicaoCampo);
        }
    } else if (aceitarPalavra("DROP")) {
        // nome holds a constraint or a field depending on acao. COLUMN may be left out, so DROP x
        // drops the field x.
        if (aceitarPalavra("CONSTRAINT")) {
            a.acao = AlterarTabela::Acao::ApagarRestricao;
            a.nome = lerNome(sintaxe::AlterarTabela, "o nome da restrição");
        } else {
            aceitarPalavra("COLUMN");
            a.acao = AlterarTabela::Acao::ApagarCampo;
            a.nome = lerNome(sintaxe::AlterarTabela, "o nome do campo");
        }
    } else if (aceitarPalavra("ALTER")) {
        aceitarPalavra("COLUMN");
        a.acao = AlterarTabela::Acao::AlterarCampo;
        // The change takes a full field definition, so the type must be written again even when
        // another property is what changes.
        a.campo = definicaoCampo(a.restricoes, sintaxe::DefinicaoCampo);
    } else {
        falhar(sintaxe::AlterarTabela, "esperava ADD, DROP ou ALTER", inicio);
    }
    // definicaoCampo lets a comma or a closing parenthesis stand after the field; here they fail,
    // which keeps the statement to a single action.
    exigirFimDaInstrucao();
    return a;
}

}  // namespace motor::sql
