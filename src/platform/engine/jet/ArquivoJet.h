// ArquivoJet: a Jet 3 or Jet 4 file open for reading, page by page. Opening reads the header,
// the catalog (MSysObjects) and the definitions of the user tables; rows are read when asked
// for, through a small cache of pages, so memory does not grow with the file.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/jet/CabecalhoJet.h"
#include "platform/engine/jet/PaginasJet.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/os/Descritor.h"

namespace motor::detalhe::jet {

using Pagina = std::shared_ptr<const std::vector<unsigned char>>;

struct ColunaJet {
    std::string nome;
    uint8_t tipo = 0;
    uint16_t numero = 0;          // its bit in the null mask (deleted columns counted)
    uint16_t indiceVariavel = 0;  // its entry in a row's table of variable offsets
    uint16_t posicaoFixa = 0;     // where a fixed value starts after the column count
    uint16_t comprimento = 0;     // bytes of a fixed value; a text's maximum
    uint8_t flags = 0;
    uint8_t escala = 0;
    uint16_t ordem = 0;       // a text's sort order (0x409: General)
    uint8_t versaoOrdem = 0;  // Jet 4: 0 for the General order of Access 2000 to 2003
    bool fixa() const { return (flags & colunaFixa) != 0; }
};

// An index whose first key column is ascending: where its tree starts.
struct IndiceJet {
    size_t coluna = 0;  // the column's position in TabelaJet::colunas
    uint32_t raiz = 0;
};

struct TabelaJet {
    uint32_t pagina = 0;  // its table definition
    uint32_t linhas = 0;  // as the definition counts them
    uint16_t colunasVariaveis = 0;
    std::vector<ColunaJet> colunas;  // in the order of their numbers, as Access shows them
    uint32_t mapaUso = 0;            // row pointer (page << 8 | row) to the pages it owns
    std::vector<IndiceJet> indices;
    DefinicaoTabela def;  // as the engine describes it
};

// One row found on its page: the bytes from `inicio` to `fim` of `pagina`.
struct LinhaJet {
    Pagina pagina;
    size_t inicio = 0;
    size_t fim = 0;
};

class ArquivoJet {
  public:
    // Opens `caminho` (its first page described by `formato`); `senha` must be the file's
    // password when it has one. Raises 3043 (cannot be read), 3049 (damaged), 3031.
    ArquivoJet(const std::string& caminho, const FormatoJet& formato, const std::string& senha);

    const std::string& caminho() const { return caminho_; }
    const DescricaoPaginas& descricao() const { return *d_; }
    bool temSenha() const { return temSenha_; }
    const std::vector<TabelaJet>& tabelas() const { return tabelas_; }
    uint32_t numeroPaginas() const { return paginas_; }

    // Page `n`, decrypted; 3049 past the end of the file.
    Pagina pagina(uint32_t n);
    // The data pages table `t` owns, from its usage map, in file order.
    std::vector<uint32_t> paginasDe(const TabelaJet& t);
    // Row `linha` of data page `p` of table `t`, followed to its real place when it moved;
    // false for a deleted row or one past the page's row table. Raises 3049 when the page is
    // not one of the table's data pages or the row leaves its page.
    bool linha(const TabelaJet& t, const Pagina& p, uint32_t numeroPagina, uint32_t linha,
               LinhaJet& r);
    // The bytes of the row that pointer `ponteiro` (page << 8 | row) names, on any page.
    std::span<const unsigned char> linhaBruta(uint32_t ponteiro, Pagina& guarda);
    // Text as stored (Jet 4: UCS-2 or its compressed form; Jet 3: the file's code page), as UTF-8.
    std::string texto(std::span<const unsigned char> bytes) const;
    // A long value (memo, OLE) whose 12-byte header is `cabecalho`.
    std::string valorLongo(std::span<const unsigned char> cabecalho);

    [[noreturn]] void danificado() const;

  private:
    TabelaJet lerDefinicao(uint32_t pagina, const std::string& nome);
    std::vector<unsigned char> bytesDaDefinicao(uint32_t pagina);
    void lerCatalogo(const std::string& senha);

    std::string caminho_;
    const DescricaoPaginas* d_;
    os::Descritor arquivo_;
    uint32_t paginas_ = 0;
    uint32_t chave_ = 0;
    std::string codigoPagina_;
    bool temSenha_ = false;
    std::vector<TabelaJet> tabelas_;
    // The cache: the pages most recently read, newest first.
    std::list<std::pair<uint32_t, Pagina>> recentes_;
    std::unordered_map<uint32_t, std::list<std::pair<uint32_t, Pagina>>::iterator> cache_;
};

// Little-endian numbers within `b`, checked against its end (3049 through `a` when outside).
uint32_t ler16(const ArquivoJet& a, std::span<const unsigned char> b, size_t posicao);
uint32_t ler24(const ArquivoJet& a, std::span<const unsigned char> b, size_t posicao);
uint32_t ler32(const ArquivoJet& a, std::span<const unsigned char> b, size_t posicao);

}  // namespace motor::detalhe::jet
