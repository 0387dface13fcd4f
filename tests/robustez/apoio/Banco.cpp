// Banco: the suite's database fixtures.
#include "robustez/apoio/Banco.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/engine/DBEngine.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/sql/Colacao.h"
#include "tools/demo/BancoTalvo.h"
#include "tools/demo/GeradorProdutos.h"

namespace robustez {

namespace fs = std::filesystem;

namespace {

// The connect form of a password, as the program writes it (in braces when it must be).
std::string conexao(const std::string& senha) {
    return ";pwd=" + motor::odbc::ValorConexao(senha);
}

// A line per page of the file's bytes whose checksum does not match, when it has them.
std::string somasErradas(const std::string& bytes) {
    // Byte 20 of SQLite's header is the number of bytes reserved at the end of each page. Any
    // value other than bytesSoma, or a file too short for the 100-byte header, is taken as having
    // no checksums and reports nothing.
    if (bytes.size() < 100 || bytes[20] != motor::detalhe::bytesSoma) return "";
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    // The page size is big-endian: bytes 0x10 0x00 give 4096. The value 1 stands for 65536, which
    // does not fit in two bytes.
    const size_t campo = (size_t{d[16]} << 8) | d[17];
    const size_t pagina = campo == 1 ? 65536 : campo;
    // 512 is SQLite's smallest page. A size of zero would also keep the loop below from ever
    // advancing.
    if (pagina < 512) return "\no cabeçalho não diz o tamanho da página";
    std::string r;
    for (size_t inicio = 0; inicio + pagina <= bytes.size(); inicio += pagina) {
        // Pages are numbered from 1, so with pages of 4096 bytes the one at offset 8192 is number
        // 3. The stored sum is compared from the page's last bytesSoma bytes.
        const auto numero = static_cast<uint32_t>(inicio / pagina + 1);
        unsigned char soma[motor::detalhe::bytesSoma];
        motor::detalhe::calcularSoma(d + inicio, pagina, numero, soma);
        if (std::memcmp(soma, d + inicio + pagina - sizeof soma, sizeof soma) != 0)
            r += "\npágina " + std::to_string(numero) + ": a soma de verificação não confere";
    }
    return r;
}

}  // namespace

Pasta::Pasta(const std::string& prefixo) {
    std::error_code erro;
    fs::path raiz = fs::is_directory("/dev/shm", erro) && access("/dev/shm", W_OK) == 0
                        ? fs::path("/dev/shm")
                        : fs::temp_directory_path();
    std::string modelo = (raiz / (prefixo + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own buffer,
    // and it creates the folder for its owner alone.
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp " + modelo);
    caminho_ = modelo;
    // Open to the ordinary user the tests without privileges run as.
    fs::permissions(caminho_, fs::perms::all, erro);
}

Pasta::~Pasta() {
    std::error_code ignorado;
    // Permissions are given back first, since a folder left without write permission could not be
    // emptied. Errors are dropped because a destructor must not throw.
    fs::permissions(caminho_, fs::perms::all, ignorado);
    fs::remove_all(caminho_, ignorado);
}

void criarTalvo(const std::string& caminho, int quantidade, const std::string& senha) {
    motor::DBEngine motor;
    auto banco = demo::criarBancoTalvo(motor, caminho, conexao(senha));
    demo::inserirProdutos(*banco, demo::gerarProdutos(quantidade, PASTA_DADOS_DEMO));
    banco->Close();
    fs::permissions(caminho, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_read | fs::perms::group_write |
                                 fs::perms::others_read | fs::perms::others_write);
}

Produtos lerProdutos(const std::string& caminho, const std::string& senha) {
    motor::DBEngine motor;
    auto banco = motor.OpenDatabase(caminho, false, false, conexao(senha));
    auto rs = banco->OpenRecordset(
        "SELECT CODIGO, NCM, CCLASSTRIB, DESCRICAO, DATA_ATUALIZADO, DATA_QVR, DATA_WEB FROM "
        "TABELA_PRO",
        motor::dbOpenSnapshot);
    const base::Regional r = base::Regional::brasileiro();
    // NULL gets a text of its own so that it differs from an empty column, and the fixed Brazilian
    // settings keep the text of dates the same on every machine, so two readings can be compared.
    auto texto = [&](const char* campo) {
        const base::Valor& v = rs->Fields(campo).Value();
        return v.eNulo() ? std::string("<NULL>") : v.texto(r);
    };
    Produtos produtos;
    // Rows are keyed by CODIGO, so a repeated code would keep only its last row and the map's size
    // counts distinct codes.
    for (; !rs->Eof(); rs->MoveNext())
        produtos[texto("CODIGO")] = {texto("NCM"),       texto("CCLASSTRIB"),
                                     texto("DESCRICAO"), texto("DATA_ATUALIZADO"),
                                     texto("DATA_QVR"),  texto("DATA_WEB")};
    rs->Close();
    banco->Close();
    return produtos;
}

std::string integridade(const std::string& caminho) {
    sqlite3* c = nullptr;
    int rc = sqlite3_open_v2(caminho.c_str(), &c, SQLITE_OPEN_READONLY, nullptr);
    // The text columns' collation, as any tool that reads the files registers it.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_collation(
            c, "JET", SQLITE_UTF8, nullptr,
            [](void*, int na, const void* a, int nb, const void* b) {
                // SQLite passes lengths in bytes and text that need not end in a null, hence the
                // views built from both.
                return motor::sql::compararTextos(
                    std::string_view(static_cast<const char*>(a), static_cast<size_t>(na)),
                    std::string_view(static_cast<const char*>(b), static_cast<size_t>(nb)));
            });
    std::string r;
    sqlite3_stmt* s = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(c, "PRAGMA integrity_check", -1, &s, nullptr);
    while (rc == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        r += (r.empty() ? "" : "\n") +
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    // The message belongs to the connection, so it is copied before the close. Finalizing or
    // closing a null pointer does nothing, so each failure can share this one way out.
    if (rc != SQLITE_OK) r = std::string("falhou: ") + sqlite3_errmsg(c);
    sqlite3_finalize(s);
    sqlite3_close(c);
    // A sound file gives exactly "ok"; a wrong checksum appends its line, so a caller comparing
    // with "ok" notices either kind of damage.
    return r + somasErradas(conteudo(caminho));
}

std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened inserts nothing, so it reads the same as an empty one.
    s << f.rdbuf();
    return s.str();
}

void gravar(const std::string& caminho, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are handed over before
    // the caller goes on to read or run the file.
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace robustez
