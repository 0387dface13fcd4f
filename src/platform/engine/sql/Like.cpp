// Like: reading and matching the engine's LIKE patterns, and the registered jet_like.
#include "platform/engine/sql/Like.h"

#include <memory>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/sql/Colacao.h"
#include "platform/engine/sql/Funcoes.h"

namespace motor::sql {

namespace {

std::vector<char32_t> caracteres(std::string_view s) {
    std::vector<char32_t> r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const base::CaractereUtf8 c = base::LerCaractere(s, i);
        r.push_back(c.codigo);
        i += c.bytes;
    }
    return r;
}

[[noreturn]] void padraoInvalido(std::string_view padrao) {
    throw base::Erro(93, "Cadeia de caracteres de padrão inválida: '" + std::string(padrao) + "'.",
                     "motor.sql");
}

}  // namespace

PadraoLike::PadraoLike(std::string_view padrao) {
    const std::vector<char32_t> p = caracteres(padrao);
    for (size_t i = 0; i < p.size(); ++i) {
        Elemento e;
        switch (p[i]) {
            case U'*':
                if (!elementos_.empty() && elementos_.back().tipo == Tipo::Sequencia) continue;
                e.tipo = Tipo::Sequencia;
                break;
            case U'?':
                e.tipo = Tipo::UmQualquer;
                break;
            case U'#':
                e.tipo = Tipo::Digito;
                break;
            case U'[': {
                size_t fim = i + 1;
                while (fim < p.size() && p[fim] != U']') ++fim;
                if (fim >= p.size()) padraoInvalido(padrao);
                size_t j = i + 1;
                e.tipo = Tipo::Conjunto;
                if (j < fim && p[j] == U'!' && fim - j > 1) {
                    e.negado = true;
                    ++j;
                }
                for (; j < fim; ++j) {
                    if (j + 2 < fim && p[j + 1] == U'-') {
                        e.faixas.push_back({letraDeOrdem(p[j]), letraDeOrdem(p[j + 2])});
                        j += 2;
                    } else {
                        e.itens.push_back(base::MaiusculaDe(p[j]));
                    }
                }
                i = fim;
                // "[]" stands for nothing at all.
                if (e.itens.empty() && e.faixas.empty()) continue;
                break;
            }
            default:
                e.caractere = base::MaiusculaDe(p[i]);
                break;
        }
        elementos_.push_back(std::move(e));
    }
}

bool PadraoLike::aceita(const Elemento& e, char32_t maiuscula) const {
    switch (e.tipo) {
        case Tipo::Literal:
            return e.caractere == maiuscula;
        case Tipo::UmQualquer:
            return true;
        case Tipo::Digito:
            return maiuscula >= U'0' && maiuscula <= U'9';
        case Tipo::Conjunto: {
            bool dentro = false;
            for (char32_t item : e.itens)
                if (item == maiuscula) dentro = true;
            if (!dentro) {
                const char32_t letra = letraDeOrdem(maiuscula);
                for (const Faixa& f : e.faixas)
                    if (letra >= f.de && letra <= f.ate) dentro = true;
            }
            return dentro != e.negado;
        }
        case Tipo::Sequencia:
            break;
    }
    return false;
}

bool PadraoLike::corresponde(std::string_view texto) const {
    // The upper-case forms of the text's characters, in a buffer kept between calls (a query
    // matches every row); plain ASCII without the UTF-8 reading.
    thread_local std::vector<char32_t> s;
    s.clear();
    for (size_t k = 0; k < texto.size();) {
        const auto b = static_cast<unsigned char>(texto[k]);
        if (b < 0x80) {
            s.push_back(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
            ++k;
            continue;
        }
        const base::CaractereUtf8 c = base::LerCaractere(texto, k);
        s.push_back(base::MaiusculaDe(c.codigo));
        k += c.bytes;
    }
    const size_t n = s.size();
    const size_t m = elementos_.size();
    size_t i = 0;
    size_t p = 0;
    size_t estrela = m;  // none yet
    size_t marca = 0;
    while (i < n) {
        if (p < m && elementos_[p].tipo == Tipo::Sequencia) {
            estrela = p++;
            marca = i;
        } else if (p < m && aceita(elementos_[p], s[i])) {
            ++p;
            ++i;
        } else if (estrela < m) {
            p = estrela + 1;
            i = ++marca;
        } else {
            return false;
        }
    }
    while (p < m && elementos_[p].tipo == Tipo::Sequencia) ++p;
    return p == m;
}

namespace {

void apagarPadrao(void* p) {
    std::unique_ptr<PadraoLike>(static_cast<PadraoLike*>(p));
}

// jet_like(texto, padrao): 1 or 0, Null when either is Null. The pattern is read once per
// statement (SQLite keeps it beside the constant argument).
void like(Chamada& c) {
    if (c.nuloSeAlgumNulo()) return;
    const auto* guardado = static_cast<const PadraoLike*>(sqlite3_get_auxdata(c.ctx(), 1));
    if (guardado != nullptr) {
        // A text value is matched where SQLite holds it, without a copy.
        if (sqlite3_value_type(c.bruto(0)) == SQLITE_TEXT) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(c.bruto(0)));
            const auto bytes = static_cast<size_t>(sqlite3_value_bytes(c.bruto(0)));
            sqlite3_result_int(c.ctx(), guardado->corresponde({p, bytes}) ? 1 : 0);
            return;
        }
        sqlite3_result_int(c.ctx(), guardado->corresponde(c.texto(0)) ? 1 : 0);
        return;
    }
    auto novo = std::make_unique<PadraoLike>(c.texto(1));
    const bool sim = novo->corresponde(c.texto(0));
    sqlite3_set_auxdata(c.ctx(), 1, novo.release(), apagarPadrao);
    sqlite3_result_int(c.ctx(), sim ? 1 : 0);
}

constexpr FuncaoJet tabela[] = {
    {"", "like", 2, 2, false, true, like},
};

}  // namespace

std::span<const FuncaoJet> funcoesComparacao() {
    return tabela;
}

}  // namespace motor::sql
