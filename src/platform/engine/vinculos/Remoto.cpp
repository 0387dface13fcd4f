// Remoto: server result sets as recordset rows, and a server table's columns as fields.
#include "platform/engine/vinculos/Remoto.h"

#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/odbc/Servidores.h"
#include "platform/engine/sessao/FonteLinhas.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

namespace {

// How long reading a linked table's columns may take on the server.
constexpr int32_t TempoVinculo = 60;

// Only name, type and size come from the server. The other members keep the defaults of
// DefinicaoCampo: no default value, not required, no attributes.
DefinicaoCampo campoDe(const odbc::Coluna& c) {
    DefinicaoCampo f;
    f.nome = c.nome;
    f.tipo = static_cast<int16_t>(c.tipo);
    f.tamanho = c.tamanho;
    return f;
}

// A server result set, read-only, all of it held since it was read.
class LinhasDoServidor : public FonteLinhas {
  public:
    // Only the rows are moved out of `conjunto`, so its columns are still whole when the loop
    // turns them into fields.
    explicit LinhasDoServidor(odbc::ConjuntoLinhas conjunto) : linhas_(std::move(conjunto.linhas)) {
        for (const auto& c : conjunto.colunas) campos_.push_back(campoDe(c));
    }
    int64_t total() const override { return static_cast<int64_t>(linhas_.size()); }
    // `posicao` counts from 0 and must be below total(); it indexes the rows directly. The caller
    // gets a copy of the row.
    std::vector<base::Valor> linha(int64_t posicao) override {
        return linhas_[static_cast<size_t>(posicao)];
    }

  private:
    std::vector<std::vector<base::Valor>> linhas_;
};

}  // namespace

// Only "]" is doubled, because an opening bracket inside a bracketed name ends nothing: "venda
// [1]" becomes "[venda [1]]]", two brackets for the one in the name and one to close it.
std::string colchetes(std::string_view nome) {
    std::string r = "[";
    for (char ch : nome) {
        r += ch;
        if (ch == ']') r += ']';
    }
    return r + "]";
}

std::unique_ptr<FonteLinhas> linhasDoServidor(EstadoMotor& estado, const std::string& conexao,
                                              const std::string& sql, int32_t segundos) {
    odbc::Resultado r = estado.servidores.executar(conexao, sql, segundos);
    if (r.primeiro() == nullptr)
        throw erroMotor(erro::OperacaoInvalida, "A consulta não devolveu registros.");
    // The row source takes the set over, so reading its rows needs no further call to the server.
    // Later sets of the same batch are dropped with `r`.
    return std::make_unique<LinhasDoServidor>(std::move(r.conjuntos.front()));
}

std::vector<DefinicaoCampo> camposDoServidor(EstadoMotor& estado, const std::string& conexao,
                                             const std::string& tabela) {
    std::vector<DefinicaoCampo> campos;
    for (const auto& c : estado.servidores.colunasDaTabela(conexao, tabela, TempoVinculo))
        campos.push_back(campoDe(c));
    return campos;
}

std::vector<DefinicaoIndice> indicesDoServidor(EstadoMotor& estado, const std::string& conexao,
                                               const std::string& tabela,
                                               const std::vector<DefinicaoCampo>& campos) {
    // Stays empty when the server's refusal is swallowed below, so the loop then adds nothing and
    // the result is an empty list rather than an error.
    std::vector<odbc::IndiceServidor> lidos;
    try {
        lidos = estado.servidores.indicesDaTabela(conexao, tabela, TempoVinculo);
    } catch (const odbc::ErroServidor& e) {
        // A server that will not list them (a login without the right to see the catalog)
        // leaves the link without indexes, read-only; a lost connection is reported.
        if (e.conexaoPerdida() || e.numero() == odbc::ConexaoOdbcFalhou) throw;
    }
    std::vector<DefinicaoIndice> r;
    for (const auto& i : lidos) {
        DefinicaoIndice d;
        d.nome = i.nome;
        d.primario = i.primario;
        d.unico = i.unico || i.primario;
        d.obrigatorio = i.primario;
        // Columns are matched to the link's fields without regard to case, and the field's own
        // spelling is the one kept.
        for (const auto& coluna : i.colunas) {
            auto f = std::find_if(campos.begin(), campos.end(), [&](const DefinicaoCampo& c) {
                return base::IguaisSemCaixa(c.nome, coluna);
            });
            // Leaving early makes `d.campos` shorter than the server's key, and the size test
            // below then drops the whole index. For a key (A, B) where B is no field of the link,
            // 1 is not 2. Keeping A alone would be wrong, since A by itself may repeat and could
            // not identify a row.
            if (f == campos.end()) break;
            d.campos.push_back(f->nome);
            // Kept in step with `d.campos`, one entry per key field.
            d.descendente.push_back(false);
        }
        if (d.campos.size() == i.colunas.size()) r.push_back(std::move(d));
    }
    return r;
}

std::unique_ptr<FonteLinhas> linhasDaTabelaDoServidor(EstadoMotor& estado,
                                                      const std::string& conexao,
                                                      const std::string& tabela) {
    // The name goes through colchetes so that spaces, reserved words or a "]" in it cannot break
    // the statement.
    return linhasDoServidor(estado, conexao, "SELECT * FROM " + colchetes(tabela), TempoVinculo);
}

}  // namespace motor::detalhe
