// SistemaControlado: the Linux services with what a test must control put in its hands.
#include "platform/os/SistemaControlado.h"

#include <filesystem>
#include <utility>

#include "platform/os/ErroArquivo.h"

namespace os {

namespace {

// 18/12/2026 10:00:00.
constexpr double kAgoraInicial = 46374 + 10.0 / 24;

// One spelling per file: absolute, without "." and "..", so that a relative and an absolute
// path to the same file meet.
std::string normalizado(const std::string& caminho) {
    // Stays empty instead of going to absolute; aberto and apagarArquivo skip the lookup for such
    // a path.
    if (caminho.empty()) return {};
    // Works on the text alone: the file need not exist and links are not resolved. In the current
    // folder "/tmp/t", "a/../b.mdb" becomes "/tmp/t/b.mdb".
    return std::filesystem::absolute(caminho).lexically_normal().string();
}

}  // namespace

SistemaControlado::SistemaControlado(InformacaoPrograma programa, base::Regional regional)
    : SistemaLinux(std::move(programa), std::move(regional)), agora_{kAgoraInicial} {
    // The state folder follows the profile the test sets, never the caller's own.
    ambiente_["XDG_STATE_HOME"] = std::nullopt;
}

// Replaces the values still waiting instead of adding to them.
void SistemaControlado::definirValoresRnd(std::vector<float> valores) {
    valoresRnd_.assign(valores.begin(), valores.end());
}

void SistemaControlado::definirPastaPerfil(std::optional<std::string> pasta) {
    definirVariavelAmbiente("USERPROFILE", std::move(pasta));
}

// An empty optional is stored as an entry too: it makes the variable read as unset, hiding the
// process's own value.
void SistemaControlado::definirVariavelAmbiente(const std::string& nome,
                                                std::optional<std::string> valor) {
    ambiente_[nome] = std::move(valor);
}

// Opens nothing: it only marks the path, which the file operations below test before they reach
// the disk.
void SistemaControlado::manterAbertoPorOutroProcesso(const std::string& caminho) {
    abertos_.insert(normalizado(caminho));
}

// Lifts both marks, the one for being open and the one for refused deletion.
void SistemaControlado::liberar(const std::string& caminho) {
    abertos_.erase(normalizado(caminho));
    exclusaoRecusada_.erase(normalizado(caminho));
}

void SistemaControlado::recusarExclusao(const std::string& caminho) {
    exclusaoRecusada_.insert(normalizado(caminho));
}

// The failure stays in force for later starts until it is replaced or cleared with an empty
// optional.
void SistemaControlado::definirFalhaInicioPrograma(std::optional<base::Erro> falha) {
    falhaInicio_ = std::move(falha);
}

bool SistemaControlado::aberto(const std::string& caminho) const {
    return !caminho.empty() && abertos_.count(normalizado(caminho)) > 0;
}

void SistemaControlado::exigirLivre(const std::string& caminho) const {
    if (aberto(caminho)) throw erroArquivo(erros::PermissaoNegada, caminho);
}

std::optional<std::string> SistemaControlado::variavelAmbiente(const std::string& nome) const {
    const auto definida = ambiente_.find(nome);
    if (definida != ambiente_.end()) return definida->second;
    return SistemaLinux::variavelAmbiente(nome);
}

bool SistemaControlado::podeAbrirParaLeitura(const std::string& caminho) const {
    return !aberto(caminho) && SistemaLinux::podeAbrirParaLeitura(caminho);
}

void SistemaControlado::apagarArquivo(const std::string& caminho) {
    // Tested first, so a file both held open and refused deletion gives 70, not 75.
    exigirLivre(caminho);
    if (!caminho.empty() && exclusaoRecusada_.count(normalizado(caminho)) > 0) {
        throw erroArquivo(erros::ErroAcessoCaminho, caminho);
    }
    SistemaLinux::apagarArquivo(caminho);
}

void SistemaControlado::renomear(const std::string& origem, const std::string& destino) {
    // With both paths held, the error names the source.
    exigirLivre(origem);
    exigirLivre(destino);
    SistemaLinux::renomear(origem, destino);
}

void SistemaControlado::copiarArquivo(const std::string& origem, const std::string& destino) {
    // Only the source is tested: a target marked as open does not stop this copy, unlike
    // copiarArquivoSeDestinoLivre.
    exigirLivre(origem);
    SistemaLinux::copiarArquivo(origem, destino);
}

void SistemaControlado::copiarArquivoSeDestinoLivre(const std::string& origem,
                                                    const std::string& destino) {
    exigirLivre(origem);
    exigirLivre(destino);
    // The base method calls copiarArquivo, which is virtual, so the copy comes back through the
    // override above and tests the source once more.
    SistemaLinux::copiarArquivoSeDestinoLivre(origem, destino);
}

void SistemaControlado::iniciarPrograma(const std::vector<std::string>& argumentos) {
    // A start that fails is not recorded among those in iniciados_.
    if (falhaInicio_) throw *falhaInicio_;
    iniciados_.push_back(argumentos);
}

void SistemaControlado::processarEventos() {
    ++vezesEventos_;
    SistemaLinux::processarEventos();
}

double SistemaControlado::segundosMonotonicos() const {
    // The reading is taken before the clock moves: from 0 with a step of 0.5, successive calls
    // give 0, 0.5 and 1.
    const double leitura = segundos_;
    segundos_ += avancoPorLeitura_;
    return leitura;
}

float SistemaControlado::rnd() {
    // The given values come out in order, each once; after the last, the base generator takes
    // over.
    if (valoresRnd_.empty()) return SistemaLinux::rnd();
    const float valor = valoresRnd_.front();
    valoresRnd_.pop_front();
    return valor;
}

void SistemaControlado::encerrar(int estado) {
    // Recorded before the throw, so the test can read the count and the status after catching it.
    ++vezesEncerrar_;
    estadoEncerrar_ = estado;
    throw ProgramaEncerrado{};
}

}  // namespace os
