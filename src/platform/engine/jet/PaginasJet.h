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
    size_t indiceRealRaiz;     // the page the index's tree starts on
    size_t indiceRealFlags;
    size_t indiceLogicoTamanho;
    size_t indiceLogicoReal;  // the physical index it uses
    size_t indiceLogicoTipo;
    // Index pages.
    size_t indiceProxima;  // next page of the same level
    size_t indicePrefixo;  // bytes every entry after the first shares with it
    size_t indiceMascara;  // a bit set where each entry ends; the entries follow it
    size_t indiceTamanhoMascara;
    // Rows.
    size_t linhaNumColunas;  // bytes of a row's column count (and of its variable offsets)
};

// clang-format off
inline constexpr DescricaoPaginas jet3{
    .tamanhoPagina = 2048,
    .jet4 = false,
    .cabecalhoChave = 0x3E,
    .cabecalhoCodigoPagina = 0x3C,
    .cabecalhoOrdem = 0x3A,
    .dadosDefinicao = 4,
    .dadosNumLinhas = 8,
    .defProxima = 4,
    .defNumLinhas = 12,
    .defTipoTabela = 20,
    .defMaxColunas = 21,
    .defNumVariaveis = 23,
    .defNumColunas = 25,
    .defNumIndicesLogicos = 27,
    .defNumIndicesReais = 31,
    .defPaginasUsadas = 35,
    .defTamanhoCabecalho = 43,
    .defTamanhoIndiceReal = 8,
    .colTamanho = 18,
    .colTipo = 0,
    .colNumero = 1,
    .colIndiceVariavel = 3,
    .colOrdem = 9,
    .colEscala = 12,
    .colFlags = 13,
    .colPosicaoFixa = 14,
    .colComprimento = 16,
    .tamanhoNome = 1,
    .indiceRealTamanho = 39,
    .indiceRealColunas = 0,
    .indiceRealRaiz = 34,
    .indiceRealFlags = 38,
    .indiceLogicoTamanho = 20,
    .indiceLogicoReal = 4,
    .indiceLogicoTipo = 19,
    .indiceProxima = 12,
    .indicePrefixo = 20,
    .indiceMascara = 22,
    .indiceTamanhoMascara = 226,
    .linhaNumColunas = 1,
};

inline constexpr DescricaoPaginas jet4{
    .tamanhoPagina = 4096,
    .jet4 = true,
    .cabecalhoChave = 0x3E,
    .cabecalhoCodigoPagina = 0x3C,
    .cabecalhoOrdem = 0x6E,
    .dadosDefinicao = 4,
    .dadosNumLinhas = 12,
    .defProxima = 4,
    .defNumLinhas = 16,
    .defTipoTabela = 40,
    .defMaxColunas = 41,
    .defNumVariaveis = 43,
    .defNumColunas = 45,
    .defNumIndicesLogicos = 47,
    .defNumIndicesReais = 51,
    .defPaginasUsadas = 55,
    .defTamanhoCabecalho = 63,
    .defTamanhoIndiceReal = 12,
    .colTamanho = 25,
    .colTipo = 0,
    .colNumero = 5,
    .colIndiceVariavel = 7,
    .colOrdem = 11,
    .colEscala = 12,
    .colFlags = 15,
    .colPosicaoFixa = 21,
    .colComprimento = 23,
    .tamanhoNome = 2,
    .indiceRealTamanho = 52,
    .indiceRealColunas = 4,
    .indiceRealRaiz = 38,
    .indiceRealFlags = 46,
    .indiceLogicoTamanho = 28,
    .indiceLogicoReal = 8,
    .indiceLogicoTipo = 23,
    .indiceProxima = 16,
    .indicePrefixo = 24,
    .indiceMascara = 27,
    .indiceTamanhoMascara = 453,
    .linhaNumColunas = 2,
};
// clang-format on

}  // namespace motor::detalhe::jet
