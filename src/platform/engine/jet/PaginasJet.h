// PaginasJet: where things lie in the pages of a Jet 3 or Jet 4 file (the file header, table
// definitions, data pages and their rows, long values, usage maps). One description for every
// piece of the engine that reads a Jet file; offsets count from the start of a page.
#pragma once

#include <cstddef>
#include <cstdint>

namespace motor::detalhe::jet {

enum TipoPagina : uint8_t {
    PaginaCabecalho = 0x00,
    PaginaDados = 0x01,
    PaginaDefinicao = 0x02,
    PaginaIndice = 0x03,
    PaginaFolhaIndice = 0x04,
    PaginaMapaUso = 0x05,
};

// Column types as the table definition keeps them.
enum TipoColuna : uint8_t {
    ColunaBooleano = 0x01,
    ColunaByte = 0x02,
    ColunaInteiro = 0x03,
    ColunaLongo = 0x04,
    ColunaMoeda = 0x05,
    ColunaSimples = 0x06,
    ColunaDuplo = 0x07,
    ColunaData = 0x08,
    ColunaBinario = 0x09,
    ColunaTexto = 0x0A,
    ColunaObjetoLongo = 0x0B,
    ColunaMemo = 0x0C,
    ColunaGuid = 0x0F,
    ColunaDecimal = 0x10,
};

// Flags of a row's entry in its page's row table, and the offset they leave.
inline constexpr uint16_t linhaApagada = 0x8000;
inline constexpr uint16_t linhaDesviada = 0x4000;  // the row holds a pointer to its real place
inline constexpr uint16_t mascaraPosicaoLinha = 0x1FFF;

// Flags of a column definition.
inline constexpr uint8_t colunaFixa = 0x01;
inline constexpr uint8_t colunaAutoIncremento = 0x04;

// Flags of an index's physical definition; the logical one's type.
inline constexpr uint8_t indiceUnico = 0x01;
inline constexpr uint8_t indiceIgnoraNulos = 0x02;
inline constexpr uint8_t indiceObrigatorio = 0x08;
inline constexpr uint8_t indicePrimario = 0x01;
inline constexpr uint8_t indiceChaveEstrangeira = 0x02;

// A long value's header in its row (12 bytes): its length with two flags, then where it lies.
inline constexpr uint32_t longoNaLinha = 0x80000000u;   // the bytes follow the header
inline constexpr uint32_t longoUmaLinha = 0x40000000u;  // the bytes are one row elsewhere
inline constexpr uint32_t mascaraTamanhoLongo = 0x3FFFFFFFu;
inline constexpr size_t cabecalhoLongo = 12;

// The catalog's table definition is always page 2.
inline constexpr uint32_t paginaCatalogo = 2;

struct DescricaoPaginas {
    size_t tamanhoPagina;
    bool jet4;
    // File header (page 0).
    size_t cabecalhoChave;  // the page encryption key (0: pages stored plain)
    size_t cabecalhoCodigoPagina;
    size_t cabecalhoOrdem;  // the database's text sort order
    // Data pages.
    size_t dadosDefinicao;  // the table definition's page
    size_t dadosNumLinhas;  // number of entries of the row table, which follows it
    // Table definition: its header.
    size_t defProxima;  // next page of a definition longer than a page
    size_t defNumLinhas;
    size_t defTipoTabela;
    size_t defMaxColunas;
    size_t defNumVariaveis;
    size_t defNumColunas;
    size_t defNumIndicesLogicos;
    size_t defNumIndicesReais;
    size_t defPaginasUsadas;  // a row pointer to the table's usage map
    size_t defTamanhoCabecalho;
    size_t defTamanhoIndiceReal;  // per physical index, after the header
    // A column definition, relative to its block.
    size_t colTamanho;
    size_t colTipo;
    size_t colNumero;
    size_t colIndiceVariavel;
    size_t colOrdem;   // the text sort order
    size_t colEscala;  // a decimal's scale (its precision is the byte before)
    size_t colFlags;
    size_t colPosicaoFixa;
    size_t colComprimento;
    size_t tamanhoNome;  // bytes of a name's length
    // Index definitions after the column names.
    size_t indiceRealTamanho;
    size_t indiceRealColunas;  // 10 key columns: column number (2 bytes), 1 when ascending
    size_t indiceRealFlags;
    size_t indiceLogicoTamanho;
    size_t indiceLogicoReal;  // the physical index it uses
    size_t indiceLogicoTipo;
    // Rows.
    size_t linhaNumColunas;  // bytes of a row's column count (and of its variable offsets)
};

inline constexpr DescricaoPaginas jet3{
    2048, false, 0x3E, 0x3C, 0x3A, 4,  8,  4,  12, 20, 21, 23, 25, 27, 31, 35, 43, 8,
    18,   0,     1,    3,    9,    12, 13, 14, 16, 1,  39, 0,  38, 20, 4,  19, 1,
};

inline constexpr DescricaoPaginas jet4{
    4096, true, 0x3E, 0x3C, 0x6E, 4,  12, 4,  16, 40, 41, 43, 45, 47, 51, 55, 63, 12,
    25,   0,    5,    7,    11,   12, 15, 21, 23, 2,  52, 4,  46, 28, 8,  23, 2,
};

}  // namespace motor::detalhe::jet
