// Verificacao: the checksums and the integrity check, under one shared lock.
#include "platform/engine/abertura/Verificacao.h"

#include <sstream>

#include "platform/engine/abertura/Abertura.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/ArquivoBloqueio.h"
#include "platform/engine/armazenamento/Jornal.h"
#include "platform/engine/armazenamento/Senha.h"
#include "platform/engine/armazenamento/VfsSomas.h"
#include "platform/engine/jet/CargaJet.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/engine/sessao/Catalogo.h"
#include "platform/engine/sessao/Conexao.h"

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

// SQLite's integrity check, a line per problem; a damage that stops it is one line too, in
// SQLite's words (the engine's would only say that the file is damaged).
std::vector<std::string> problemasIntegridade(sqlite3* c) {
    std::vector<std::string> problemas;
    try {
        Instrucao s(c, "PRAGMA integrity_check");
        while (s.passo()) {
            // A row may hold several lines, under a heading that names the database.
            std::istringstream linhas(s.texto(0));
            for (std::string linha; std::getline(linhas, linha);)
                if (linha != "ok" && linha.rfind("*** in database ", 0) != 0)
                    problemas.push_back(linha);
        }
    } catch (const base::Erro&) {
        problemas.push_back(std::string("a verificação parou: ") + sqlite3_errmsg(c));
    }
    return problemas;
}

}  // namespace

ResultadoVerificacao verificarBanco(const EstadoMotor& estado, const std::string& caminho,
                                    const std::string& conexao) {
    const off_t tamanho = tamanhoDoArquivo(caminho);
    if (formatoDoArquivo(caminho))
        throw erroFormato(caminho,
                          "é um banco de dados do Access; só os deste programa podem ser "
                          "verificados.");
    verificarCabecalho(caminho, tamanho);
    recusarJornalEstranho(caminho);
    auto bloqueio = ArquivoBloqueio::adquirir(caminho, false, true);
    desfazerJornalPendente(caminho, estado);
    ConexaoSqlite c = conectar(caminho, SQLITE_OPEN_READONLY);
    // The integrity check reads on past a damaged page, which conferirSomas reports; and
    // nothing before it reads the schema, which may be what is damaged.
    suspenderVerificacao(c.get());
    registrarNaConexao(c.get(), estado);
    // A read transaction holds the shared lock for the whole check: no write moves under it.
    ocupadoComo(erro::RegistroBloqueado, {}, [&] {
        executarSql(c.get(), "BEGIN");
        executarSql(c.get(), "PRAGMA schema_version");
    });
    exigirSenha(c.get(), conexao);
    ResultadoVerificacao r;
    if (auto somas = conferirSomas(c.get())) {
        r.comSomas = true;
        r.paginas = somas->paginas;
        r.paginasDanificadas.assign(somas->erradas.begin(), somas->erradas.end());
    }
    r.problemasIntegridade = problemasIntegridade(c.get());
    return r;  // the read transaction ends with the connection, whatever the check met
}

}  // namespace motor::detalhe
