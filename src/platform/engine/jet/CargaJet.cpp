// CargaAccess: an Access file loaded into a private read-only SQLite database.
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
#include "platform/engine/jet/ProcessoLeitor.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/Conexao.h"
#include "platform/engine/sessao/Esquema.h"
#include "platform/os/Descritor.h"
#include "platform/os/ErroArquivo.h"

namespace motor::detalhe {

namespace {

void ligar(Instrucao& s, int posicao, const CelulaMdb& v) {
    switch (v.tipo) {
        case CelulaMdb::Tipo::Nulo:
            s.ligarNulo(posicao);
            return;
        case CelulaMdb::Tipo::Inteiro:
            s.ligar(posicao, v.inteiro);
            return;
        case CelulaMdb::Tipo::Real:
            s.ligar(posicao, v.real);
            return;
        case CelulaMdb::Tipo::Texto:
            s.ligar(posicao, std::string_view(v.texto));
            return;
        case CelulaMdb::Tipo::Bytes: {
            int rc = sqlite3_bind_blob64(s.get(), posicao, v.texto.data(), v.texto.size(),
                                         SQLITE_TRANSIENT);
            if (rc != SQLITE_OK) throw erroSqlite(sqlite3_db_handle(s.get()), rc);
            return;
        }
    }
}

}  // namespace

int64_t carregarAccess(sqlite3* c, const ArquivoMdb& arquivo, const ProgressoCarga& progresso) {
    catalogo::criar(c);
    int64_t total = 0;
    for (const DefinicaoTabela& tabela : arquivo.tabelas()) {
        // The indexes are made after the rows: one sort each instead of a tree kept up per row.
        DefinicaoTabela semIndices = tabela;
        semIndices.indices.clear();
        esquema::criarTabela(c, semIndices);
        std::string sql = "INSERT INTO " + citar(tabela.nome) + " (";
        std::string marcas;
        for (size_t k = 0; k < tabela.campos.size(); ++k) {
            sql += (k ? ", " : "") + citar(tabela.campos[k].nome);
            marcas += k ? ", ?" : "?";
        }
        Instrucao insercao(c, sql + ") VALUES (" + marcas + ")");
        int64_t linhas = 0;
        arquivo.lerLinhas(tabela, [&](const std::vector<CelulaMdb>& valores) {
            insercao.reiniciar();
            for (size_t k = 0; k < valores.size(); ++k)
                ligar(insercao, static_cast<int>(k) + 1, valores[k]);
            insercao.executar();
            ++linhas;
        });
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

namespace {

uint64_t tamanhoDe(const std::string& caminho) {
    struct stat st {};
    if (stat(caminho.c_str(), &st) != 0)
        throw erroMotor(erro::ErroDisco, caminho + ": " + os::textoErroSistema(errno));
    return static_cast<uint64_t>(st.st_size);
}

}  // namespace

std::shared_ptr<Sessao> abrirAccess(const std::shared_ptr<EstadoMotor>& estado,
                                    const std::string& caminho, const FormatoJet& formato,
                                    bool exclusivo, const std::string& conexao) {
    auto bloqueio = ArquivoBloqueio::adquirir(caminho, exclusivo, true);
    // The child loads the copy and sends it whole, as SQLite keeps a database in memory.
    std::string imagem = lerNoProcessoLeitor(
        caminho, tamanhoDe(caminho),
        [&](CanalLeitor&) {
            ArquivoMdb arquivo(caminho, formato, odbc::SenhaDaConexao(conexao));
            ConexaoSqlite c = conectar(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            configurar(c.get(), *estado, false);
            executarSql(c.get(), "BEGIN");
            carregarAccess(c.get(), arquivo, {});
            executarSql(c.get(), "COMMIT");
            sqlite3_int64 tamanho = 0;
            std::unique_ptr<unsigned char, decltype(&sqlite3_free)> bytes(
                sqlite3_serialize(c.get(), "main", &tamanho, 0), sqlite3_free);
            if (!bytes) throw erroMotor(erro::SemRecursos);
            return std::string(reinterpret_cast<const char*>(bytes.get()),
                               static_cast<size_t>(tamanho));
        },
        {});
    ConexaoSqlite c = conectar(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    auto* copia = static_cast<unsigned char*>(sqlite3_malloc64(imagem.size()));
    if (copia == nullptr) throw erroMotor(erro::SemRecursos);
    std::memcpy(copia, imagem.data(), imagem.size());
    int rc = sqlite3_deserialize(c.get(), "main", copia, static_cast<sqlite3_int64>(imagem.size()),
                                 static_cast<sqlite3_int64>(imagem.size()),
                                 SQLITE_DESERIALIZE_FREEONCLOSE);
    if (rc != SQLITE_OK) throw erroSqlite(c.get(), rc);
    configurar(c.get(), *estado, false);
    // The copy only answers reads; the session refuses writes before they reach it.
    executarSql(c.get(), "PRAGMA query_only = ON");
    auto sessao = std::make_shared<Sessao>(estado, caminho, std::move(c), std::move(bloqueio),
                                           exclusivo, true);
    sessao->marcarAccess();
    return sessao;
}

ResumoCarga converterAccess(const EstadoMotor& estado, const std::string& origem,
                            const FormatoJet& formato, const std::string& senha,
                            const std::string& destino, const ProgressoCarga& progresso) {
    ResumoCarga resumo;
    std::string resposta = lerNoProcessoLeitor(
        origem, tamanhoDe(origem),
        [&](CanalLeitor& canal) {
            ArquivoMdb arquivo(origem, formato, senha);
            ConexaoSqlite c = conectar(destino, SQLITE_OPEN_READWRITE);
            reservarSomas(c.get());
            configurar(c.get(), estado, false);
            executarSql(c.get(), "BEGIN IMMEDIATE");
            int64_t linhas = carregarAccess(
                c.get(), arquivo, [&](const std::string& t, int64_t n) { canal.progresso(t, n); });
            if (arquivo.temSenha()) catalogo::gravarPropriedade(c.get(), "senha", hashSenha(senha));
            executarSql(c.get(), "COMMIT");
            c.reset();
            std::string r(sizeof linhas, '\0');
            std::memcpy(r.data(), &linhas, sizeof linhas);
            return r;
        },
        [&](const std::string& tabela, int64_t linhas) {
            ++resumo.tabelas;
            if (progresso) progresso(tabela, linhas);
        });
    std::memcpy(&resumo.linhas, resposta.data(), std::min(resposta.size(), sizeof resumo.linhas));
    return resumo;
}

}  // namespace motor::detalhe
