// DBEngine: engine options, the error list, and the openings of database files.
#include "platform/engine/DBEngine.h"

#include "platform/engine/abertura/Abertura.h"
#include "platform/engine/abertura/Copia.h"
#include "platform/engine/abertura/Verificacao.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/armazenamento/ArquivoBloqueio.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor {

// Keeps an engine's options, error list, clock, regional settings and wait time in one shared
// EstadoMotor and hands the file work to helpers in detalhe. Opening and creating give the shared
// pointer itself to the helper, whose session is then wrapped in a Database, while checking,
// copying and giving back borrow the state by reference for the call. Work on files runs inside
// comRegistro with that state, whereas the plain setters write straight into it.
DBEngine::DBEngine() : estado_(std::make_shared<detalhe::EstadoMotor>()) {}

DBEngine::~DBEngine() = default;

// A function-local static is built once even when threads race for the first call. Engines made
// through the public constructor have their own state, so an option set here does not reach them.
DBEngine& DBEngine::Padrao() {
    static DBEngine motor;
    return motor;
}

// Throws directly, outside comRegistro, unlike SetOption, which raises the same number for an
// unknown option.
int32_t DBEngine::Opcao(int32_t opcao) const {
    switch (opcao) {
        case dbMaxBufferSize:
            return estado_->cacheKb;
        case dbMaxLocksPerFile:
            return estado_->maxBloqueiosPorArquivo;
        default:
            throw detalhe::erroMotor(erro::ArgumentoInvalido,
                                     "Opção " + std::to_string(opcao) + ".");
    }
}

void DBEngine::SetOption(int32_t opcao, int32_t valor) {
    detalhe::comRegistro(*estado_, [&] {
        switch (opcao) {
            case dbMaxBufferSize:
                // Checked before the assignment, so a refused value leaves the previous one: with
                // 2048 set, -1 raises and Opcao still gives 2048. Zero is accepted.
                if (valor < 0)
                    throw detalhe::erroMotor(erro::ArgumentoInvalido, "Tamanho do cache.");
                estado_->cacheKb = valor;
                return;
            case dbMaxLocksPerFile:
                estado_->maxBloqueiosPorArquivo = valor;
                return;
            default:
                throw detalhe::erroMotor(erro::ArgumentoInvalido,
                                         "Opção " + std::to_string(opcao) + ".");
        }
    });
}

// The session comes first: when abrirArquivo raises, no Database is ever built. Otherwise the
// Database takes over the session and closes it in its own destructor.
std::unique_ptr<Database> DBEngine::OpenDatabase(const std::string& caminho, bool exclusivo,
                                                 bool somenteLeitura, const std::string& conexao) {
    return detalhe::comRegistro(*estado_, [&] {
        auto sessao = detalhe::abrirArquivo(estado_, caminho, exclusivo, somenteLeitura, conexao);
        return std::make_unique<Database>(std::move(sessao));
    });
}

DBEngine::ResultadoVerificacao DBEngine::VerificarBanco(const std::string& caminho,
                                                        const std::string& conexao) {
    return detalhe::comRegistro(
        *estado_, [&] { return detalhe::verificarBanco(*estado_, caminho, conexao); });
}

MarcaArquivo DBEngine::CopiarBanco(const std::string& origem, const std::string& destino) {
    return detalhe::comRegistro(*estado_,
                                [&] { return detalhe::copiarBanco(*estado_, origem, destino); });
}

// A changed original is a normal return, not an exception, so callers must test the optional
// before they use the new mark.
std::optional<MarcaArquivo> DBEngine::DevolverBanco(const std::string& copia,
                                                    const std::string& original,
                                                    const MarcaArquivo& marca) {
    return detalhe::comRegistro(
        *estado_, [&] { return detalhe::devolverBanco(*estado_, copia, original, marca); });
}

std::unique_ptr<Database> DBEngine::CreateDatabase(const std::string& caminho,
                                                   const std::string& conexao) {
    return detalhe::comRegistro(*estado_, [&] {
        return std::make_unique<Database>(detalhe::criarArquivo(estado_, caminho, conexao));
    });
}

// Runs outside comRegistro and passes false; GravarPendentes makes the same call with true, inside
// comRegistro, because it has failures to report.
void DBEngine::Idle() {
    detalhe::Sessao::gravarGrupos(estado_.get(), false);
}

void DBEngine::GravarPendentes() {
    detalhe::comRegistro(*estado_, [&] { detalhe::Sessao::gravarGrupos(estado_.get(), true); });
}

// One action is held for the whole engine: a second call replaces the first.
void DBEngine::AntesDeGravar(std::function<void()> acao) {
    estado_->antesDeGravar = std::move(acao);
}

// This is the live list in the shared state, not a snapshot; read what is needed before calling
// the engine again.
const motor::Errors& DBEngine::Errors() const {
    return estado_->erros;
}

void DBEngine::DefinirTempoEspera(int32_t milissegundos) {
    estado_->esperaMs = milissegundos;
}

void DBEngine::DefinirRegional(const base::Regional& regional) {
    estado_->regional = regional;
}

void DBEngine::DefinirRelogio(std::function<base::DataSerial()> agora) {
    estado_->relogio = std::move(agora);
}

bool BloqueioEmUso(const std::string& caminho) {
    return detalhe::bloqueioEmUso(caminho);
}

}  // namespace motor
