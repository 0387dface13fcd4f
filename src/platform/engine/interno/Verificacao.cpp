// Verificacao: the checksums and the integrity check, under one shared lock.
#include "platform/engine/interno/Verificacao.h"

#include "platform/engine/Erros.h"
#include "platform/engine/interno/Abertura.h"
#include "platform/engine/interno/ArquivoBloqueio.h"
#include "platform/engine/interno/CargaAccess.h"
#include "platform/engine/interno/Catalogo.h"
#include "platform/engine/interno/ErrosMotor.h"
#include "platform/engine/interno/Jornal.h"
#include "platform/engine/interno/Senha.h"
#include "platform/engine/interno/VfsSomas.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace motor::detalhe {

namespace {

// The file's password, as an opening checks it. A catalog too damaged to be read cannot say
// whether the file has one; the check goes on, as the catalog's damage is one of the problems
// it reports (and the pages are not encrypted by the password: the report reveals nothing it
// guards).
void exigirSenha(sqlite3* c, const std::string& conexao) {
    try {
        auto hash = catalogo::propriedade(c, "senha");
        if (hash && !senhaConfere(*hash, odbc::SenhaDaConexao(conexao)))
            throw erroMotor(erro::SenhaInvalida);
    } catch (const base::Erro& e) {
        if (e.numero() == erro::SenhaInvalida) throw;
    }
}

// SQLite's integrity check, a line per problem; a schema it cannot read is one line too.
std::vector<std::string> problemasIntegridade(sqlite3* c) {
    std::vector<std::string> problemas;
    try {
        Instrucao s(c, "PRAGMA integrity_check");
        while (s.passo())
            if (s.texto(0) != "ok") problemas.push_back(s.texto(0));
    } catch (const base::Erro& e) {
        problemas.push_back(e.descricao());
    }
    return problemas;
}

}  // namespace

DBEngine::ResultadoVerificacao verificarBanco(const EstadoMotor& estado, const std::string& caminho,
                                              const std::string& conexao) {
    const off_t tamanho = tamanhoDoArquivo(caminho);
    if (formatoDoArquivo(caminho))
        throw erroMotor(erro::FormatoNaoReconhecido, caminho + " (um arquivo do Access)");
    verificarCabecalho(caminho, tamanho);
    recusarJornalEstranho(caminho);
    auto bloqueio = ArquivoBloqueio::adquirir(caminho, false, true);
    desfazerJornalPendente(caminho, estado);
    ConexaoSqlite c = conectar(caminho, SQLITE_OPEN_READONLY);
    // The integrity check reads on past a damaged page, which conferirSomas reports.
    suspenderVerificacao(c.get());
    configurar(c.get(), estado, true);
    // A read transaction holds the shared lock for the whole check: no write moves under it.
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        executarSql(c.get(), "BEGIN");
        executarSql(c.get(), "PRAGMA schema_version");
    });
    exigirSenha(c.get(), conexao);
    DBEngine::ResultadoVerificacao r;
    if (auto somas = conferirSomas(c.get())) {
        r.comSomas = true;
        r.paginas = somas->paginas;
        r.paginasDanificadas.assign(somas->erradas.begin(), somas->erradas.end());
    }
    r.problemasIntegridade = problemasIntegridade(c.get());
    executarSql(c.get(), "COMMIT");
    return r;
}

}  // namespace motor::detalhe
