// CargaJet: an Access file served through virtual tables, or copied into a database file.
#include "platform/engine/jet/CargaJet.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/apoio/Sqlite.h"
#include "platform/engine/armazenamento/ArquivoBloqueio.h"
#include "platform/engine/armazenamento/Senha.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/jet/TabelaVirtualJet.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

constexpr const char* tabelaDeCarga = "MSysMotorCargaJet";

// The table's fields as the engine completes them (sizes, a counter's attributes).
DefinicaoTabela completa(DefinicaoTabela t) {
    for (DefinicaoCampo& f : t.campos) f = esquema::completar(std::move(f));
    return t;
}

}  // namespace

int64_t carregarAccess(sqlite3* c, const std::shared_ptr<jet::ArquivoJet>& arquivo,
                       const ProgressoCarga& progresso) {
    jet::registrarModuloJet(c, arquivo);
    int64_t total = 0;
    for (size_t i = 0; i < arquivo->tabelas().size(); ++i) {
        const DefinicaoTabela& tabela = arquivo->tabelas()[i].def;
        // The indexes are made after the rows: one sort each instead of a tree kept up per row.
        DefinicaoTabela semIndices = tabela;
        semIndices.indices.clear();
        esquema::criarTabela(c, semIndices);
        executarSql(c, jet::criacaoTabelaJet("temp", tabelaDeCarga, i));
        std::string colunas;
        for (size_t k = 0; k < tabela.campos.size(); ++k)
            colunas += (k ? ", " : "") + citar(tabela.campos[k].nome);
        executarSql(c, "INSERT INTO main." + citar(tabela.nome) + " (" + colunas + ") SELECT " +
                           colunas + " FROM temp." + tabelaDeCarga);
        const int64_t linhas = sqlite3_changes64(c);
        executarSql(c, std::string("DROP TABLE temp.") + tabelaDeCarga);
        for (const DefinicaoIndice& indice : tabela.indices)
            esquema::criarIndice(c, tabela.nome, indice);
        total += linhas;
        if (progresso) progresso(tabela.nome, linhas);
    }
    return total;
}

std::optional<FormatoJet> formatoDoArquivo(const std::string& caminho) {
    // Not blocking: a pipe in the file's place is refused, not waited on.
    os::Descritor arquivo(open(caminho.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!arquivo.valido())
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    struct stat st {};
    if (fstat(arquivo.fd(), &st) != 0)
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    exigirArquivoComum(caminho, st.st_mode);
    std::vector<unsigned char> inicio(0x20);
    const ssize_t lidos = read(arquivo.fd(), inicio.data(), inicio.size());
    if (lidos < 0) throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    inicio.resize(static_cast<size_t>(lidos));
    return formatoJet(inicio, caminho);
}

std::shared_ptr<Sessao> abrirAccess(const std::shared_ptr<EstadoMotor>& estado,
                                    const std::string& caminho, const FormatoJet& formato,
                                    bool exclusivo, const std::string& conexao) {
    auto bloqueio = ArquivoBloqueio::adquirir(caminho, exclusivo, true);
    auto arquivo =
        std::make_shared<jet::ArquivoJet>(caminho, formato, odbc::SenhaDaConexao(conexao));
    ConexaoSqlite c = conectar(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    configurar(c.get(), *estado, false);
    executarSql(c.get(), "BEGIN");
    catalogo::criar(c.get());
    jet::registrarModuloJet(c.get(), arquivo);
    for (size_t i = 0; i < arquivo->tabelas().size(); ++i) {
        DefinicaoTabela t = completa(arquivo->tabelas()[i].def);
        catalogo::gravarTabela(c.get(), t);
        executarSql(c.get(), jet::criacaoTabelaJet("main", t.nome, i));
    }
    executarSql(c.get(), "COMMIT");
    // The tables only answer reads; the session refuses writes before they reach them.
    executarSql(c.get(), "PRAGMA query_only = ON");
    auto sessao = std::make_shared<Sessao>(estado, caminho, std::move(c), std::move(bloqueio),
                                           exclusivo, true);
    sessao->marcarAccess();
    return sessao;
}

ResumoCarga converterAccess(const EstadoMotor& estado, const std::string& origem,
                            const FormatoJet& formato, const std::string& senha,
                            const std::string& destino, const ProgressoCarga& progresso) {
    auto arquivo = std::make_shared<jet::ArquivoJet>(origem, formato, senha);
    ResumoCarga resumo;
    ConexaoSqlite c = conectar(destino, SQLITE_OPEN_READWRITE);
    reservarSomas(c.get());
    configurar(c.get(), estado, false);
    // The catalog is committed first: its first page tells the checksum layer (VfsSomas) that
    // the file has checksums, and a large copy writes pages before the first one otherwise
    // (SQLite spills its cache), which would go out without their checksums.
    executarSql(c.get(), "BEGIN IMMEDIATE");
    catalogo::criar(c.get());
    executarSql(c.get(), "COMMIT");
    executarSql(c.get(), "BEGIN IMMEDIATE");
    resumo.linhas = carregarAccess(c.get(), arquivo, [&](const std::string& t, int64_t n) {
        ++resumo.tabelas;
        if (progresso) progresso(t, n);
    });
    if (arquivo->temSenha()) catalogo::gravarPropriedade(c.get(), "senha", hashSenha(senha));
    executarSql(c.get(), "COMMIT");
    return resumo;
}

}  // namespace motor::detalhe
