// ArquivoJet: the catalog (MSysObjects), the table definitions and the fields' properties.
#include <algorithm>
#include <map>
#include <set>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/jet/ArquivoJet.h"
#include "platform/engine/jet/ValoresJet.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor::detalhe::jet {

namespace {

constexpr uint32_t tipoObjetoTabela = 1;
constexpr uint32_t objetoDeSistema = 0x80000002u;
constexpr size_t colunasNoMaximo = 255;
constexpr size_t indicesNoMaximo = 1000;

struct PropriedadesCampo {
    bool obrigatorio = false;
    bool permiteVazio = false;
    std::string padrao;
};

// The properties of a table (LvProp: "MR2" or "KKD", a block of names, then a block of
// values for each object: the table itself, each of its fields), by object name.
std::map<std::string, PropriedadesCampo> propriedades(ArquivoJet& a, const std::string& bytes) {
    std::map<std::string, PropriedadesCampo> r;
    std::span<const unsigned char> b(reinterpret_cast<const unsigned char*>(bytes.data()),
                                     bytes.size());
    if (b.size() < 4 || (bytes.compare(0, 4, std::string("MR2\0", 4)) != 0 &&
                         bytes.compare(0, 4, std::string("KKD\0", 4)) != 0))
        return r;
    std::vector<std::string> nomes;
    for (size_t pos = 4; pos + 6 <= b.size();) {
        const size_t tamanho = ler32(a, b, pos);
        const uint32_t tipo = ler16(a, b, pos + 4);
        if (tamanho < 6 || pos + tamanho > b.size()) break;
        auto bloco = b.subspan(pos + 6, tamanho - 6);
        pos += tamanho;
        if (tipo == 0x80) {
            nomes.clear();
            for (size_t i = 0; i + 2 <= bloco.size();) {
                const size_t n = ler16(a, bloco, i);
                if (i + 2 + n > bloco.size()) break;
                nomes.push_back(a.texto(bloco.subspan(i + 2, n)));
                i += 2 + n;
            }
            continue;
        }
        if (tipo > 2 || bloco.size() < 6) continue;
        const size_t nomeObjeto = ler16(a, bloco, 4);
        if (6 + nomeObjeto > bloco.size()) continue;
        PropriedadesCampo& p = r[a.texto(bloco.subspan(6, nomeObjeto))];
        for (size_t i = 6 + nomeObjeto; i + 8 <= bloco.size();) {
            const size_t n = ler16(a, bloco, i);
            const uint8_t tipoValor = bloco[i + 3];
            const size_t nome = ler16(a, bloco, i + 4);
            const size_t tamanhoValor = ler16(a, bloco, i + 6);
            if (n < 8 || nome >= nomes.size() || i + 8 + tamanhoValor > bloco.size()) break;
            auto valor = bloco.subspan(i + 8, tamanhoValor);
            const std::string& chave = nomes[nome];
            const bool sim = tipoValor == ColunaBooleano && !valor.empty() && valor[0] != 0;
            if (base::IguaisSemCaixa(chave, "Required")) p.obrigatorio = sim;
            if (base::IguaisSemCaixa(chave, "AllowZeroLength")) p.permiteVazio = sim;
            if (base::IguaisSemCaixa(chave, "DefaultValue") &&
                (tipoValor == ColunaTexto || tipoValor == ColunaMemo))
                p.padrao = a.texto(valor);
            i += n;
        }
    }
    return r;
}

DefinicaoCampo campoDe(const ColunaJet& c, bool jet4, const PropriedadesCampo* p) {
    DefinicaoCampo f;
    f.nome = c.nome;
    f.tipo = tipoCampoJet(c.tipo);
    if (c.tipo == ColunaTexto) f.tamanho = jet4 ? c.comprimento / 2 : c.comprimento;
    if (c.tipo == ColunaBinario) f.tamanho = c.comprimento;
    if (c.tipo == ColunaLongo && (c.flags & colunaAutoIncremento) != 0)
        f.atributos |= atributo_campo::AutoIncremento;
    if (p == nullptr) return f;
    f.obrigatorio = p->obrigatorio;
    f.permiteVazio = p->permiteVazio;
    if (!p->padrao.empty()) {
        f.valorPadrao = p->padrao;
        // A default the engine's SQL cannot read (GenGUID(), say) is left out.
        try {
            esquema::completar(f);
        } catch (const base::Erro&) {
            f.valorPadrao.clear();
        }
    }
    return f;
}

// The name at `p` (its length, then its text), `p` moved past it.
std::string nomeEm(ArquivoJet& a, const std::vector<unsigned char>& b, size_t& p) {
    const size_t tamanho =
        a.descricao().tamanhoNome == 2 ? ler16(a, b, p) : (p < b.size() ? b[p] : 0);
    p += a.descricao().tamanhoNome;
    if (p + tamanho > b.size()) a.danificado();
    std::string r = a.texto(std::span(b).subspan(p, tamanho));
    p += tamanho;
    return r;
}

// The indexes of a definition `b` from `pos` (after the column names): the physical ones with
// their key columns and flags, then the logical ones that name them, then their names. The
// physical ones whose first key column ascends go to `arvores` too.
std::vector<DefinicaoIndice> indices(ArquivoJet& a, const std::vector<unsigned char>& b, size_t pos,
                                     const std::vector<ColunaJet>& colunas, size_t reais,
                                     size_t logicos, std::vector<IndiceJet>& arvores) {
    const DescricaoPaginas& d = a.descricao();
    std::vector<DefinicaoIndice> r;
    // The physical indexes: their key columns and flags.
    struct Real {
        std::vector<std::pair<uint32_t, bool>> chave;  // column number, descending
        uint8_t flags = 0;
    };
    std::vector<Real> fisicos(reais);
    for (size_t i = 0; i < reais; ++i, pos += d.indiceRealTamanho) {
        if (pos + d.indiceRealTamanho > b.size()) a.danificado();
        for (size_t k = 0; k < 10; ++k) {
            const size_t p = pos + d.indiceRealColunas + 3 * k;
            const uint32_t coluna = ler16(a, b, p);
            if (coluna != 0xFFFF) fisicos[i].chave.emplace_back(coluna, b[p + 2] == 0);
        }
        fisicos[i].flags = b[pos + d.indiceRealFlags];
        const uint32_t raiz = ler32(a, b, pos + d.indiceRealRaiz);
        if (fisicos[i].chave.empty() || fisicos[i].chave[0].second || raiz == 0) continue;
        for (size_t k = 0; k < colunas.size(); ++k)
            if (colunas[k].numero == fisicos[i].chave[0].first) arvores.push_back({k, raiz});
    }
    std::vector<std::pair<uint32_t, uint8_t>> logicosLidos;  // physical index, type
    for (size_t i = 0; i < logicos; ++i, pos += d.indiceLogicoTamanho) {
        if (pos + d.indiceLogicoTamanho > b.size()) a.danificado();
        logicosLidos.emplace_back(ler32(a, b, pos + d.indiceLogicoReal),
                                  b[pos + d.indiceLogicoTipo]);
    }
    for (const auto& [real, tipo] : logicosLidos) {
        std::string nomeIndice = nomeEm(a, b, pos);
        // A relationship's entry is not an index of its own.
        if (tipo == indiceChaveEstrangeira) continue;
        if (real >= fisicos.size()) a.danificado();
        DefinicaoIndice x;
        x.nome = nomeIndice;
        x.primario = tipo == indicePrimario;
        x.unico = x.primario || (fisicos[real].flags & indiceUnico) != 0;
        x.ignoraNulos = (fisicos[real].flags & indiceIgnoraNulos) != 0;
        x.obrigatorio = (fisicos[real].flags & indiceObrigatorio) != 0;
        for (const auto& [numero, descendente] : fisicos[real].chave) {
            // A structured binding is not captured by clang 14's lambdas: a copy is.
            auto c = std::find_if(colunas.begin(), colunas.end(),
                                  [n = numero](const ColunaJet& k) { return k.numero == n; });
            if (c == colunas.end()) a.danificado();
            x.campos.push_back(c->nome);
            x.descendente.push_back(descendente);
        }
        if (!x.campos.empty()) r.push_back(std::move(x));
    }
    return r;
}

}  // namespace

std::vector<unsigned char> ArquivoJet::bytesDaDefinicao(uint32_t n) {
    // A definition longer than a page goes on in the page named at offset 4 (0: the last),
    // each one adding what follows its 8-byte header.
    std::vector<unsigned char> r;
    std::set<uint32_t> vistas;
    while (n != 0) {
        if (!vistas.insert(n).second) danificado();
        Pagina p = pagina(n);
        if ((*p)[0] != PaginaDefinicao) danificado();
        r.insert(r.end(), p->begin() + (r.empty() ? 0 : 8), p->end());
        n = ler32(*this, *p, d_->defProxima);
    }
    return r;
}

TabelaJet ArquivoJet::lerDefinicao(uint32_t n, const std::string& nome) {
    const std::vector<unsigned char> b = bytesDaDefinicao(n);
    const DescricaoPaginas& d = *d_;
    TabelaJet t;
    t.pagina = n;
    t.def.nome = nome;
    t.linhas = ler32(*this, b, d.defNumLinhas);
    t.colunasVariaveis = static_cast<uint16_t>(ler16(*this, b, d.defNumVariaveis));
    const size_t colunas = ler16(*this, b, d.defNumColunas);
    const size_t logicos = ler32(*this, b, d.defNumIndicesLogicos);
    const size_t reais = ler32(*this, b, d.defNumIndicesReais);
    if (colunas == 0 || colunas > colunasNoMaximo || logicos > indicesNoMaximo || reais > logicos)
        danificado();
    t.mapaUso = ler32(*this, b, d.defPaginasUsadas);
    size_t pos = d.defTamanhoCabecalho + reais * d.defTamanhoIndiceReal;
    for (size_t i = 0; i < colunas; ++i, pos += d.colTamanho) {
        ColunaJet c;
        if (pos + d.colTamanho > b.size()) danificado();
        c.tipo = b[pos + d.colTipo];
        c.numero = static_cast<uint16_t>(ler16(*this, b, pos + d.colNumero));
        c.indiceVariavel = static_cast<uint16_t>(ler16(*this, b, pos + d.colIndiceVariavel));
        c.escala = b[pos + d.colEscala];
        c.ordem = static_cast<uint16_t>(ler16(*this, b, pos + d.colOrdem));
        c.versaoOrdem = d.jet4 ? b[pos + d.colOrdem + 3] : 0;
        c.flags = b[pos + d.colFlags];
        c.posicaoFixa = static_cast<uint16_t>(ler16(*this, b, pos + d.colPosicaoFixa));
        c.comprimento = static_cast<uint16_t>(ler16(*this, b, pos + d.colComprimento));
        t.colunas.push_back(c);
    }
    for (ColunaJet& c : t.colunas) c.nome = nomeEm(*this, b, pos);
    std::stable_sort(t.colunas.begin(), t.colunas.end(),
                     [](const ColunaJet& x, const ColunaJet& y) { return x.numero < y.numero; });
    for (const ColunaJet& c : t.colunas) t.def.campos.push_back(campoDe(c, d.jet4, nullptr));
    t.def.indices = indices(*this, b, pos, t.colunas, reais, logicos, t.indices);
    return t;
}
void ArquivoJet::lerCatalogo(const std::string& senha) {
    std::vector<unsigned char> cabecalho = cabecalhoAberto(*pagina(0));
    const FormatoJet formato{d_->jet4 ? VersaoJet::Jet4 : VersaoJet::Jet3, d_->tamanhoPagina};
    std::string guardada = senhaJet(*pagina(0), formato);
    if (!guardada.empty() && guardada != senha) throw erroMotor(erro::SenhaInvalida);
    temSenha_ = !guardada.empty();
    chave_ = ler32(*this, cabecalho, d_->cabecalhoChave);
    const uint32_t codigo = ler16(*this, cabecalho, d_->cabecalhoCodigoPagina);
    codigoPagina_ = "CP" + std::to_string(codigo == 0 ? 1252 : codigo);

    TabelaJet objetos = lerDefinicao(paginaCatalogo, "MSysObjects");
    auto coluna = [&](const char* nome) {
        for (const ColunaJet& c : objetos.colunas)
            if (c.nome == nome) return c;
        danificado();
    };
    const ColunaJet id = coluna("Id");
    const ColunaJet nome = coluna("Name");
    const ColunaJet tipo = coluna("Type");
    const ColunaJet flags = coluna("Flags");
    const ColunaJet lvProp = coluna("LvProp");
    CelulaJet v;
    LinhaJet l;
    for (uint32_t n : paginasDe(objetos)) {
        Pagina p = pagina(n);
        if ((*p)[0] != PaginaDados) continue;
        const uint32_t linhas = ler16(*this, *p, d_->dadosNumLinhas);
        for (uint32_t i = 0; i < linhas; ++i) {
            if (!linha(objetos, p, n, i, l)) continue;
            valorJet(*this, objetos, l, tipo, v);
            if (v.tipo != CelulaJet::Tipo::Inteiro ||
                static_cast<uint32_t>(v.inteiro) != tipoObjetoTabela)
                continue;
            valorJet(*this, objetos, l, flags, v);
            if ((static_cast<uint32_t>(v.inteiro) & objetoDeSistema) != 0) continue;
            valorJet(*this, objetos, l, nome, v);
            if (v.tipo != CelulaJet::Tipo::Texto || v.texto.empty()) danificado();
            const std::string nomeTabela = v.texto;
            valorJet(*this, objetos, l, id, v);
            TabelaJet t = lerDefinicao(static_cast<uint32_t>(v.inteiro) & 0x00FFFFFFu, nomeTabela);
            valorJet(*this, objetos, l, lvProp, v);
            auto props = propriedades(*this, v.texto);
            for (size_t k = 0; k < t.colunas.size(); ++k) {
                auto i = props.find(t.colunas[k].nome);
                t.def.campos[k] =
                    campoDe(t.colunas[k], d_->jet4, i == props.end() ? nullptr : &i->second);
            }
            tabelas_.push_back(std::move(t));
        }
    }
}

}  // namespace motor::detalhe::jet
