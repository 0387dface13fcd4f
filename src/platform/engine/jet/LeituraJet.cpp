// LeituraMdb: tables and rows of an Access file through libmdb.
#include "platform/engine/jet/LeituraJet.h"

#include <mdbtools.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>

#include "base/Erro.h"
#include "base/Texto.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/engine/tipos/TiposCampo.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

constexpr int mascaraPosicao = 0x1fff;  // a row's offset within its page, without its flags
constexpr unsigned char indiceChaveEstrangeira = 2;
constexpr size_t linhasPorPaginaNoMaximo = 1000;

[[noreturn]] void danificado(const std::string& caminho) {
    throw erroMotor(erro::ArquivoDanificado, caminho);
}

std::vector<unsigned char> lerArquivo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    if (!f) throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    std::vector<unsigned char> dados((std::istreambuf_iterator<char>(f)),
                                     std::istreambuf_iterator<char>());
    if (f.bad()) throw erroMotor(erro::ErroDisco, caminho);
    return dados;
}

bool propriedadeSim(const MdbColumn* coluna, const char* nome) {
    const char* valor = mdb_col_get_prop(coluna, nome);
    return valor != nullptr && base::IguaisSemCaixa(valor, "yes");
}

int16_t tipoCampo(int tipoMdb) {
    switch (tipoMdb) {
        case MDB_BOOL:
            return static_cast<int16_t>(TipoCampo::Booleano);
        case MDB_BYTE:
            return static_cast<int16_t>(TipoCampo::Byte);
        case MDB_INT:
            return static_cast<int16_t>(TipoCampo::Inteiro);
        case MDB_LONGINT:
        case MDB_COMPLEX:
            return static_cast<int16_t>(TipoCampo::Longo);
        case MDB_MONEY:
            return static_cast<int16_t>(TipoCampo::Moeda);
        case MDB_FLOAT:
            return static_cast<int16_t>(TipoCampo::Simples);
        case MDB_DOUBLE:
            return static_cast<int16_t>(TipoCampo::Duplo);
        case MDB_DATETIME:
            return static_cast<int16_t>(TipoCampo::Data);
        case MDB_BINARY:
            return static_cast<int16_t>(TipoCampo::Binario);
        case MDB_TEXT:
            return static_cast<int16_t>(TipoCampo::Texto);
        case MDB_MEMO:
            return static_cast<int16_t>(TipoCampo::Memo);
        case MDB_REPID:
            return static_cast<int16_t>(TipoCampo::Guid);
        case MDB_NUMERIC:
            return static_cast<int16_t>(TipoCampo::Decimal);
        default:
            return static_cast<int16_t>(TipoCampo::ObjetoLongo);
    }
}

DefinicaoCampo campoDe(const MdbColumn* coluna, VersaoJet versao) {
    DefinicaoCampo f;
    f.nome = coluna->name;
    f.tipo = tipoCampo(coluna->col_type);
    if (coluna->col_type == MDB_TEXT)
        f.tamanho = versao == VersaoJet::Jet4 ? coluna->col_size / 2 : coluna->col_size;
    else if (coluna->col_type == MDB_BINARY)
        f.tamanho = coluna->col_size;
    if (coluna->is_long_auto) f.atributos |= atributo_campo::AutoIncremento;
    f.obrigatorio = propriedadeSim(coluna, "Required");
    f.permiteVazio = propriedadeSim(coluna, "AllowZeroLength");
    if (const char* padrao = mdb_col_get_prop(coluna, "DefaultValue")) {
        f.valorPadrao = padrao;
        try {
            esquema::completar(f);
        } catch (const base::Erro&) {
            f.valorPadrao.clear();
        }
    }
    return f;
}

uint32_t inteiro32(const unsigned char* p) {
    uint32_t n = 0;
    std::memcpy(&n, p, sizeof n);
    return n;
}

// The bytes a value of the type takes in its row at least (a memo or OLE value: its header).
int larguraMinima(int tipoMdb) {
    switch (tipoMdb) {
        case MDB_BYTE:
            return 1;
        case MDB_INT:
            return 2;
        case MDB_LONGINT:
        case MDB_COMPLEX:
        case MDB_FLOAT:
            return 4;
        case MDB_MONEY:
        case MDB_DOUBLE:
        case MDB_DATETIME:
            return 8;
        case MDB_REPID:
            return 16;
        case MDB_NUMERIC:
            return 17;
        case MDB_MEMO:
        case MDB_OLE:
            return MDB_MEMO_OVERHEAD;
        default:
            return 0;
    }
}

struct TextoMdb {
    explicit TextoMdb(char* t) : texto(t) {}
    ~TextoMdb() { g_free(texto); }
    TextoMdb(const TextoMdb&) = delete;
    TextoMdb& operator=(const TextoMdb&) = delete;
    char* texto;
};

// The value of a fixed-size number or date field at `p`; false for another type.
bool lerFixo(int tipoColuna, const unsigned char* p, CelulaMdb& v) {
    switch (tipoColuna) {
        case MDB_BYTE:
            v.tipo = CelulaMdb::Tipo::Inteiro;
            v.inteiro = p[0];
            return true;
        case MDB_INT: {
            int16_t n = 0;
            std::memcpy(&n, p, sizeof n);
            v.tipo = CelulaMdb::Tipo::Inteiro;
            v.inteiro = n;
            return true;
        }
        case MDB_LONGINT:
        case MDB_COMPLEX: {
            int32_t n = 0;
            std::memcpy(&n, p, sizeof n);
            v.tipo = CelulaMdb::Tipo::Inteiro;
            v.inteiro = n;
            return true;
        }
        case MDB_MONEY: {
            int64_t n = 0;
            std::memcpy(&n, p, sizeof n);
            v.tipo = CelulaMdb::Tipo::Real;
            v.real = static_cast<double>(n) / 10000.0;
            return true;
        }
        case MDB_FLOAT: {
            float n = 0;
            std::memcpy(&n, p, sizeof n);
            v.tipo = CelulaMdb::Tipo::Real;
            v.real = n;
            return true;
        }
        case MDB_DOUBLE:
        case MDB_DATETIME:
            std::memcpy(&v.real, p, sizeof v.real);
            v.tipo = CelulaMdb::Tipo::Real;
            return true;
        default:
            return false;
    }
}

// The value of one field of the row just taken apart, checked against the page it lies in.
CelulaMdb celula(MdbHandle* mdb, MdbColumn& coluna, const MdbField& campo, size_t pagina,
                 size_t tamanhoArquivo, const std::string& caminho) {
    CelulaMdb v;
    if (coluna.col_type == MDB_BOOL) {
        // A yes/no field keeps its value in the row's null bit.
        v.tipo = CelulaMdb::Tipo::Inteiro;
        v.inteiro = campo.is_null ? 0 : -1;
        return v;
    }
    if (campo.is_null) return v;
    const int largura = campo.siz;
    if (campo.start < 0 || largura < larguraMinima(coluna.col_type) ||
        static_cast<size_t>(campo.start) + static_cast<size_t>(largura) > pagina)
        danificado(caminho);
    unsigned char* p = mdb->pg_buf + campo.start;
    if (lerFixo(coluna.col_type, p, v)) return v;
    switch (coluna.col_type) {
        case MDB_NUMERIC: {
            TextoMdb texto(
                mdb_numeric_to_string(mdb, campo.start, coluna.col_scale, coluna.col_prec));
            const char* fim = texto.texto + std::strlen(texto.texto);
            if (std::from_chars(texto.texto, fim, v.real).ec != std::errc()) danificado(caminho);
            v.tipo = CelulaMdb::Tipo::Real;
            break;
        }
        case MDB_BINARY:
            v.tipo = CelulaMdb::Tipo::Bytes;
            v.texto.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(largura));
            break;
        case MDB_OLE: {
            size_t n = 0;
            void* bytes = mdb_ole_read_full(mdb, &coluna, &n);
            v.tipo = CelulaMdb::Tipo::Bytes;
            if (bytes != nullptr) v.texto.assign(static_cast<const char*>(bytes), n);
            g_free(bytes);
            break;
        }
        default: {
            // Text, memo and replication ids: the library decodes the code page or the Unicode
            // compression, and follows a memo's pages. It writes the text into a buffer of its
            // bind size, so that size is made to hold the whole value (a character takes at most
            // 3 bytes of UTF-8 for each byte stored).
            v.tipo = CelulaMdb::Tipo::Texto;
            if (campo.siz == 0) break;
            size_t guardados = static_cast<size_t>(campo.siz);
            if (coluna.col_type == MDB_MEMO) {
                guardados = inteiro32(p) & 0x3fffffffu;
                if (guardados > tamanhoArquivo) danificado(caminho);
            }
            mdb_set_bind_size(mdb, std::max<size_t>(MDB_BIND_SIZE, 3 * guardados + 16));
            TextoMdb texto(
                mdb_col_to_string(mdb, mdb->pg_buf, campo.start, coluna.col_type, campo.siz));
            if (texto.texto != nullptr) v.texto = texto.texto;
            break;
        }
    }
    return v;
}

}  // namespace

// The library's handle and the table definitions it read; freed together.
struct ArquivoMdb::Biblioteca {
    MdbHandle* mdb = nullptr;
    std::map<std::string, MdbTableDef*> tabelas;

    ~Biblioteca() {
        for (auto& [nome, t] : tabelas) mdb_free_tabledef(t);
        if (mdb != nullptr) mdb_close(mdb);
    }
};

ArquivoMdb::ArquivoMdb(const std::string& caminho, const FormatoJet& formato,
                       const std::string& senha)
    : caminho_(caminho), formato_(formato), dados_(lerArquivo(caminho)) {
    verificarPaginas(dados_, formato_, caminho_);
    std::string guardada = senhaJet(dados_, formato_);
    if (!guardada.empty() && guardada != senha) throw erroMotor(erro::SenhaInvalida);
    temSenha_ = !guardada.empty();

    mdb_ = std::make_unique<Biblioteca>();
    mdb_->mdb = mdb_open_buffer(dados_.data(), dados_.size(), MDB_NOFLAGS);
    if (mdb_->mdb == nullptr ||
        mdb_->mdb->fmt->pg_size != static_cast<ssize_t>(formato_.tamanhoPagina))
        danificado(caminho_);
    GPtrArray* catalogo = mdb_read_catalog(mdb_->mdb, MDB_TABLE);
    if (catalogo == nullptr) danificado(caminho_);
    for (unsigned i = 0; i < mdb_->mdb->num_catalog; ++i) {
        auto* entrada = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->mdb->catalog, i));
        if (entrada->object_type != MDB_TABLE || !mdb_is_user_table(entrada)) continue;
        verificarDefinicaoTabela(dados_, formato_, entrada->table_pg, caminho_);
        MdbTableDef* t = mdb_read_table(entrada);
        if (t == nullptr) danificado(caminho_);
        mdb_->tabelas.emplace(entrada->object_name, t);
        if (t->num_cols == 0 || t->num_cols > MDB_MAX_COLS || t->num_real_idxs > t->num_idxs)
            danificado(caminho_);
        if (mdb_read_columns(t) == nullptr || t->columns->len != t->num_cols) danificado(caminho_);
        mdb_read_indices(t);

        DefinicaoTabela def;
        def.nome = entrada->object_name;
        for (unsigned c = 0; c < t->num_cols; ++c)
            def.campos.push_back(campoDe(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c)),
                                         formato_.versao));
        for (unsigned k = 0; t->indices != nullptr && k < t->indices->len; ++k) {
            auto* x = static_cast<MdbIndex*>(g_ptr_array_index(t->indices, k));
            if (x->index_type == indiceChaveEstrangeira || x->num_keys == 0) continue;
            if (x->num_keys > MDB_MAX_IDX_COLS) danificado(caminho_);
            DefinicaoIndice indice;
            indice.nome = x->name;
            indice.primario = x->index_type == 1;
            indice.unico = indice.primario || (x->flags & MDB_IDX_UNIQUE) != 0;
            indice.ignoraNulos = (x->flags & MDB_IDX_IGNORENULLS) != 0;
            indice.obrigatorio = (x->flags & MDB_IDX_REQUIRED) != 0;
            for (unsigned j = 0; j < x->num_keys; ++j) {
                int coluna = x->key_col_num[j] - 1;
                if (coluna < 0 || coluna >= static_cast<int>(t->num_cols)) danificado(caminho_);
                indice.campos.push_back(def.campos[static_cast<size_t>(coluna)].nome);
                indice.descendente.push_back(x->key_col_order[j] == MDB_DESC);
            }
            def.indices.push_back(std::move(indice));
        }
        tabelas_.push_back(std::move(def));
    }
}

ArquivoMdb::~ArquivoMdb() = default;

void ArquivoMdb::lerLinhas(const DefinicaoTabela& tabela,
                           const std::function<void(const std::vector<CelulaMdb>&)>& linha) const {
    MdbHandle* mdb = mdb_->mdb;
    MdbTableDef* t = mdb_->tabelas.at(tabela.nome);
    const size_t pagina = formato_.tamanhoPagina;
    const size_t limite = dados_.size() / pagina * linhasPorPaginaNoMaximo;
    std::vector<MdbField> campos(t->num_cols);
    std::vector<CelulaMdb> valores(t->num_cols);
    mdb_rewind_table(t);
    for (size_t lidas = 0; mdb_fetch_row(t); ++lidas) {
        if (lidas >= limite) danificado(caminho_);
        // The row just read, taken apart again for what the fetch does not keep: which values
        // are Null (an empty text and a Null look alike after it) and where each one starts.
        int inicio = 0;
        size_t tamanho = 0;
        if (mdb_find_row(mdb, static_cast<int>(t->cur_row) - 1, &inicio, &tamanho) != 0)
            danificado(caminho_);
        inicio &= mascaraPosicao;
        if (mdb_crack_row(t, inicio, tamanho, campos.data()) < 0) danificado(caminho_);
        for (unsigned i = 0; i < t->num_cols; ++i) {
            const MdbField& campo = campos[i];
            if (campo.colnum < 0 || campo.colnum >= static_cast<int>(t->num_cols))
                danificado(caminho_);
            auto* coluna = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, campo.colnum));
            valores[static_cast<size_t>(campo.colnum)] =
                celula(mdb, *coluna, campo, pagina, dados_.size(), caminho_);
        }
        linha(valores);
    }
}

}  // namespace motor::detalhe
