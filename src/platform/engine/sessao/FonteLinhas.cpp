// FonteLinhas: query rows read at opening, and table rows reached by key.
#include "platform/engine/sessao/FonteLinhas.h"

#include <algorithm>
#include <map>

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Valores.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

// Serves a recordset's rows by position, in two ways. A query is run to its end by
// lerConsultaLocal, and LinhasMaterializadas hands out the copied rows; it keeps the base class's
// refusals for writing, indexes and searches. LinhasDeTabela holds just the rowids of one table,
// in the order of the current index, and reads a row's values when its position is asked for. Its
// writes go through Sessao::escrever. Choosing an index, inserting into a table-type source or
// finding a row not yet listed reads the rowids again, so positions held from before may then mean
// other rows.
std::vector<base::Valor> FonteLinhas::valoresNovos() {
    return std::vector<base::Valor>(campos_.size(), base::Valor::nulo());
}
void FonteLinhas::atualizar(int64_t, const ValoresNovos&) {
    throw erroMotor(erro::SomenteLeitura);
}
int64_t FonteLinhas::inserir(const ValoresNovos&) {
    throw erroMotor(erro::SomenteLeitura);
}
void FonteLinhas::excluir(int64_t) {
    throw erroMotor(erro::SomenteLeitura);
}
void FonteLinhas::definirIndice(const std::string&) {
    throw erroMotor(erro::RecordsetNaoTabela);
}
std::optional<int64_t> FonteLinhas::buscar(std::string_view, const std::vector<base::Valor>&) {
    throw erroMotor(erro::RecordsetNaoTabela);
}

LeituraLocal lerConsultaLocal(Sessao& sessao, const std::string& sql,
                              const std::vector<std::string>& colunasDeData) {
    Instrucao s(sessao.db(), sql);
    return lerConsultaLocal(sessao, s, colunasDeData);
}

// Settles each column's type from the first source that has one: the catalog's field, then
// colunasDeData, then the storage of the first value that is not Null. The rows are copied out, so
// nothing in the result depends on the statement.
LeituraLocal lerConsultaLocal(Sessao& sessao, Instrucao& s,
                              const std::vector<std::string>& colunasDeData) {
    LeituraLocal r;
    int n = s.colunas();
    std::vector<bool> conhecido(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        DefinicaoCampo f;
        const char* nome = sqlite3_column_name(s.get(), i);
        f.nome = nome != nullptr ? nome : "";
        const char* tabela = sqlite3_column_table_name(s.get(), i);
        const char* coluna = sqlite3_column_origin_name(s.get(), i);
        std::string origem;
        if (tabela != nullptr && coluna != nullptr) {
            if (const auto& def = sessao.tabela(tabela)) {
                if (const DefinicaoCampo* campo = def->campo(coluna)) {
                    // The catalog's field replaces the whole definition, so the name the query
                    // shows is put back: for SELECT Nome AS N the field is called N, while origem
                    // keeps Nome.
                    std::string mostrado = f.nome;
                    f = *campo;
                    f.nome = mostrado;
                    conhecido[static_cast<size_t>(i)] = true;
                    origem = campo->nome;
                }
            }
        }
        for (const std::string& d : colunasDeData) {
            if (conhecido[static_cast<size_t>(i)] || !base::IguaisSemCaixa(d, f.nome)) continue;
            f.tipo = static_cast<int16_t>(TipoCampo::Data);
            f.tamanho = 8;
            conhecido[static_cast<size_t>(i)] = true;
        }
        // SQLite's table name may be null here, and it is used only when origem was found. This
        // has to come before origem is moved out.
        r.tabelas.push_back(origem.empty() ? "" : tabela);
        r.origens.push_back(std::move(origem));
        r.campos.push_back(std::move(f));
    }
    while (s.passo()) {
        std::vector<base::Valor> linha;
        linha.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            auto k = static_cast<size_t>(i);
            // Rows read before this point held Null in the column, so fixing the type late changes
            // none of them. Later rows are read with this type whatever their own storage; a
            // column that is Null throughout keeps the default type.
            if (!conhecido[k] && sqlite3_column_type(s.get(), i) != SQLITE_NULL) {
                r.campos[k].tipo = tipoPorArmazenamento(s.get(), i);
                conhecido[k] = true;
            }
            linha.push_back(lerValor(s.get(), i, r.campos[k].tipo));
        }
        r.linhas.push_back(std::move(linha));
    }
    s.reiniciar();
    return r;
}

namespace {

class LinhasMaterializadas : public FonteLinhas {
  public:
    explicit LinhasMaterializadas(LeituraLocal l) {
        campos_ = std::move(l.campos);
        linhas_ = std::move(l.linhas);
    }

    int64_t total() const override { return static_cast<int64_t>(linhas_.size()); }
    std::vector<base::Valor> linha(int64_t posicao) override {
        return linhas_[static_cast<size_t>(posicao)];
    }

  private:
    std::vector<std::vector<base::Valor>> linhas_;
};

// Works on a copy of the table's definition taken at opening. Rows that others add stay out of the
// key list until it is read again, and the key of a deleted row stays in it.
class LinhasDeTabela : public FonteLinhas {
  public:
    LinhasDeTabela(std::shared_ptr<Sessao> sessao, DefinicaoTabela tabela, bool tipoTabela)
        : sessao_(std::move(sessao)), tabela_(std::move(tabela)), tipoTabela_(tipoTabela) {
        // Taken from the member, because the parameter has already been moved from. With no index
        // chosen yet, the first key list is in rowid order.
        campos_ = tabela_.campos;
        carregarChaves();
    }

    int64_t total() const override { return static_cast<int64_t>(chaves_.size()); }

    std::vector<base::Valor> linha(int64_t posicao) override {
        sqlite3* c = sessao_->db();
        sessao_->antesDeLer();
        // Prepared at the first read and kept, since only the rowid changes from one row to the
        // next.
        if (!leitura_) {
            std::string sql = "SELECT ";
            for (size_t k = 0; k < campos_.size(); ++k)
                sql += (k ? ", " : "") + citar(campos_[k].nome);
            leitura_ = std::make_unique<Instrucao>(
                c, sql + " FROM " + citar(tabela_.nome) + " WHERE rowid = ?");
        }
        // SQLite refuses to bind a statement that is still on a row, which is how a call that
        // failed halfway would leave it.
        leitura_->reiniciar();
        leitura_->ligar(1, chaves_[static_cast<size_t>(posicao)]);
        // The key is listed but its row is gone, deleted here or by another connection.
        if (!leitura_->passo()) throw erroMotor(erro::RegistroExcluido);
        std::vector<base::Valor> r;
        for (size_t k = 0; k < campos_.size(); ++k)
            r.push_back(lerValor(leitura_->get(), static_cast<int>(k), campos_[k].tipo));
        // A statement left on its row would keep a read transaction open on the file.
        leitura_->reiniciar();
        return r;
    }

    bool atualizavel() const override { return !sessao_->somenteLeitura(); }
    bool tipoTabela() const override { return tipoTabela_; }

    // SQLite itself evaluates the defaults, all in one SELECT. com maps result columns back to
    // fields: with defaults on fields 0 and 2 alone, com is {0, 2} and result column 1 goes to
    // r[2].
    std::vector<base::Valor> valoresNovos() override {
        std::vector<base::Valor> r(campos_.size(), base::Valor::nulo());
        std::string sql;
        std::vector<size_t> com;
        for (size_t k = 0; k < campos_.size(); ++k) {
            if (campos_[k].padraoSqlite.empty()) continue;
            sql += (sql.empty() ? "SELECT " : ", ") + campos_[k].padraoSqlite;
            com.push_back(k);
        }
        if (sql.empty()) return r;
        Instrucao s(sessao_->db(), sql);
        if (s.passo())
            for (size_t i = 0; i < com.size(); ++i)
                r[com[i]] = lerValor(s.get(), static_cast<int>(i), campos_[com[i]].tipo);
        return r;
    }

    // The values follow the order of campos_. An assigned Null is written, while an unassigned
    // field is left out of the statement; with nothing assigned no write begins.
    void atualizar(int64_t posicao, const ValoresNovos& valores) override {
        std::string sql;
        for (size_t k = 0; k < valores.size(); ++k)
            if (valores[k]) sql += (sql.empty() ? "" : ", ") + citar(campos_[k].nome) + " = ?";
        if (sql.empty()) return;
        sqlite3* c = sessao_->db();
        sessao_->escrever(
            [&] {
                Instrucao s(c,
                            "UPDATE " + citar(tabela_.nome) + " SET " + sql + " WHERE rowid = ?");
                // Values are bound in the order their places were written above, and n ends on the
                // rowid's place: with two fields assigned they take 1 and 2, and the rowid takes
                // 3.
                int n = 1;
                for (const auto& v : valores)
                    if (v) s.ligarValor(n++, *v);
                s.ligar(n, chaves_[static_cast<size_t>(posicao)]);
                s.executar();
            },
            Sessao::Escrita::UmaInstrucaoDeLinhas);
    }

    int64_t inserir(const ValoresNovos& valores) override {
        std::string nomes, marcas;
        for (size_t k = 0; k < valores.size(); ++k) {
            if (!valores[k]) continue;
            nomes += (nomes.empty() ? "" : ", ") + citar(campos_[k].nome);
            marcas += marcas.empty() ? "?" : ", ?";
        }
        sqlite3* c = sessao_->db();
        int64_t id = 0;
        sessao_->escrever(
            [&] {
                // SQL has no empty column list, so a row with nothing assigned needs the DEFAULT
                // VALUES form.
                Instrucao s(c, "INSERT INTO " + citar(tabela_.nome) +
                                   (nomes.empty() ? " DEFAULT VALUES"
                                                  : " (" + nomes + ") VALUES (" + marcas + ")"));
                int n = 1;
                for (const auto& v : valores)
                    if (v) s.ligarValor(n++, *v);
                s.executar();
                // Read before anything else can insert on this connection and replace it.
                id = sqlite3_last_insert_rowid(c);
            },
            Sessao::Escrita::UmaInstrucaoDeLinhas);
        // A table-type source shows the new row at its place in the index, which may shift the
        // rows after it. A dynaset puts it last whatever its values: after three keys, its
        // position is 3.
        if (tipoTabela_) {
            carregarChaves();
            auto it = std::find(chaves_.begin(), chaves_.end(), id);
            return it - chaves_.begin();
        }
        chaves_.push_back(id);
        return total() - 1;
    }

    // The key stays in chaves_, so total() and the positions of the other rows do not move.
    void excluir(int64_t posicao) override {
        sqlite3* c = sessao_->db();
        sessao_->escrever([&] {
            Instrucao s(c, "DELETE FROM " + citar(tabela_.nome) + " WHERE rowid = ?");
            s.ligar(1, chaves_[static_cast<size_t>(posicao)]);
            s.executar();
        });
    }

    void definirIndice(const std::string& nome) override {
        if (!tipoTabela_) throw erroMotor(erro::RecordsetNaoTabela);
        if (nome.empty()) {
            indice_.reset();
        } else {
            const DefinicaoIndice* i = tabela_.indice(nome);
            // Raised before indice_ is touched, so an unknown name leaves the current order in
            // force.
            if (i == nullptr) throw erroMotor(erro::ItemNaoEncontrado, nome);
            indice_ = *i;
        }
        carregarChaves();
    }

    // Has SQLite find the nearest matching row, then turns its rowid into a position in chaves_.
    std::optional<int64_t> buscar(std::string_view comparacao,
                                  const std::vector<base::Valor>& chaves) override {
        if (!tipoTabela_) throw erroMotor(erro::RecordsetNaoTabela);
        if (!indice_) throw erroMotor(erro::SemIndiceAtual);
        // The operator goes into the SQL text as it stands, so nothing but these five may get past
        // this check.
        static const std::vector<std::string_view> validas = {"=", ">=", ">", "<=", "<"};
        if (std::find(validas.begin(), validas.end(), comparacao) == validas.end())
            throw erroMotor(erro::ArgumentoInvalido,
                            "Comparação '" + std::string(comparacao) + "'.");
        // Fewer keys than the index has fields are accepted, and then only its first fields are
        // compared.
        if (chaves.empty() || chaves.size() > 5 || chaves.size() > indice_->campos.size())
            throw erroMotor(erro::ArgumentoInvalido, "Número de chaves.");
        std::vector<base::Valor> convertidas;
        std::string onde;
        bool igual = comparacao == "=";
        std::string esquerda, direita;
        for (size_t k = 0; k < chaves.size(); ++k) {
            const DefinicaoCampo* f = tabela_.campo(indice_->campos[k]);
            convertidas.push_back(paraCampo(chaves[k], *f, sessao_->regional()));
            // In SQL "= NULL" is never true, so a Null key becomes IS NULL and takes no parameter.
            if (igual) {
                onde += (k ? " AND " : "") + citar(f->nome) +
                        (convertidas.back().eNulo() ? " IS NULL" : " = ?");
            } else {
                esquerda += (k ? ", " : "") + citar(f->nome);
                direita += k ? ", ?" : "?";
            }
        }
        // Row values compare field by field from the left: against (2, 5) with ">=", the rows (2,
        // 7) and (3, 1) match and (2, 4) does not.
        if (!igual) onde = "(" + esquerda + ") " + std::string(comparacao) + " (" + direita + ")";
        // For these two the nearest row is the last one that matches, so the order is reversed for
        // LIMIT 1: among ascending keys 1, 3 and 5, "<" 4 must give 3, not 1.
        bool descendo = comparacao == "<" || comparacao == "<=";
        std::string sql = "SELECT rowid FROM " + citar(tabela_.nome) + " WHERE " + onde +
                          " ORDER BY " + ordem(descendo) + " LIMIT 1";
        Instrucao s(sessao_->db(), sql);
        int n = 1;
        // Must skip exactly the keys that got no place above: for "=" with (Null, 7), 7 is bound
        // to place 1.
        for (const auto& v : convertidas)
            if (!v.eNulo() || !igual) s.ligarValor(n++, v);
        if (!s.passo()) return std::nullopt;
        int64_t id = s.inteiro(0);
        auto it = std::find(chaves_.begin(), chaves_.end(), id);
        // The row was added after the key list was read; reading it again gives the row a
        // position.
        if (it == chaves_.end()) {
            carregarChaves();
            it = std::find(chaves_.begin(), chaves_.end(), id);
        }
        return it - chaves_.begin();
    }

  private:
    // The != flips each field's direction when descendo is set, and a field without a flag counts
    // as ascending. For an index on A and B descending, this gives A, B DESC, rowid, or reversed A
    // DESC, B, rowid DESC. The closing rowid settles ties, so the two orders mirror each other
    // exactly.
    std::string ordem(bool descendo) const {
        std::string r;
        if (indice_) {
            for (size_t k = 0; k < indice_->campos.size(); ++k) {
                bool desc =
                    (k < indice_->descendente.size() && indice_->descendente[k]) != descendo;
                r += citar(indice_->campos[k]) + (desc ? " DESC, " : ", ");
            }
        }
        return r + (descendo ? "rowid DESC" : "rowid");
    }

    void carregarChaves() {
        chaves_.clear();
        Instrucao s(sessao_->db(),
                    "SELECT rowid FROM " + citar(tabela_.nome) + " ORDER BY " + ordem(false));
        while (s.passo()) chaves_.push_back(s.inteiro(0));
    }

    std::shared_ptr<Sessao> sessao_;
    DefinicaoTabela tabela_;
    bool tipoTabela_;
    std::optional<DefinicaoIndice> indice_;
    // The rowid at each position, including rows deleted since the list was read.
    std::vector<int64_t> chaves_;
    // Declared after sessao_, so it is destroyed first, while the connection it was prepared on is
    // still held.
    std::unique_ptr<Instrucao> leitura_;
};

}  // namespace

std::unique_ptr<FonteLinhas> linhasDeConsulta(Sessao& sessao, Instrucao& preparada,
                                              const std::vector<std::string>& colunasDeData) {
    return std::make_unique<LinhasMaterializadas>(
        lerConsultaLocal(sessao, preparada, colunasDeData));
}

std::unique_ptr<FonteLinhas> linhasDeConsulta(Sessao& sessao, const std::string& sqlSqlite,
                                              const std::vector<std::string>& colunasDeData) {
    return std::make_unique<LinhasMaterializadas>(
        lerConsultaLocal(sessao, sqlSqlite, colunasDeData));
}

std::unique_ptr<FonteLinhas> linhasDeTabela(std::shared_ptr<Sessao> sessao, DefinicaoTabela tabela,
                                            bool tipoTabela) {
    return std::make_unique<LinhasDeTabela>(std::move(sessao), std::move(tabela), tipoTabela);
}

}  // namespace motor::detalhe
