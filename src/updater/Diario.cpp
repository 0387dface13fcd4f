// Diario: writing a run's journal line by line, finding the latest one, reading it back.
#include "updater/Diario.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Texto.h"
#include "common/Csv.h"

namespace atualizador {

namespace {

namespace fs = std::filesystem;

constexpr int32_t ErroArquivo = 75;
constexpr int32_t ErroLinha = 3001;
constexpr const char* Prefixo = "cclasstrib-";
constexpr const char* SufixoDesfeito = "-desfeito.csv";
// Opens the file as UTF-8 in spreadsheets that would otherwise guess another code page.
constexpr const char* MarcaUtf8 = "\xEF\xBB\xBF";
constexpr const char* Cabecalho =
    "CODIGO;NCM;CCLASSTRIB_ANTERIOR;DATA_ATUALIZADO_ANTERIOR;DATA_QVR_ANTERIOR;"
    "DATA_WEB_ANTERIOR;CCLASSTRIB_NOVO;REGRA";
constexpr size_t CamposLinha = 8;

base::Erro erroArquivo(const std::string& acao, const std::string& caminho, int numeroSistema) {
    return base::Erro(ErroArquivo,
                      "Não foi possível " + acao + " o diário da atualização '" + caminho +
                          "': " + std::strerror(numeroSistema) + ".",
                      "Diario");
}

// "cclasstrib-20261218-134500-01" of a journal's file name, or nothing for another file.
std::optional<std::string> radical(const fs::path& arquivo) {
    const std::string nome = arquivo.filename().string();
    if (nome.rfind(Prefixo, 0) != 0) return std::nullopt;
    for (const std::string_view fim : {std::string_view(SufixoDesfeito), std::string_view(".csv")})
        if (nome.size() > fim.size() &&
            nome.compare(nome.size() - fim.size(), fim.size(), fim) == 0)
            return nome.substr(0, nome.size() - fim.size());
    return std::nullopt;
}

std::string nomeDaExecucao(base::DataSerial inicio) {
    const base::PartesData p = base::Partes(inicio.dias);
    char texto[64];
    std::snprintf(texto, sizeof texto, "%s%04d%02d%02d-%02d%02d%02d", Prefixo, p.ano, p.mes, p.dia,
                  p.hora, p.minuto, p.segundo);
    return texto;
}

base::Valor valorDoCampo(const comum::CampoCsv& campo) {
    return campo ? base::Valor(*campo) : base::Valor::nulo();
}

base::Valor dataDoCampo(const comum::CampoCsv& campo, const base::Regional& r) {
    if (!campo) return base::Valor::nulo();
    return base::Valor(base::Valor(*campo).data(r));
}

}  // namespace

void preencherLinha(LinhaDiario& linha, const std::vector<base::Valor>& valores,
                    const base::Regional& r) {
    linha.codigo = valores[0].texto(r);
    linha.ncm = valores[1];
    linha.cClassTribAnterior = valores[2];
    linha.dataAtualizadoAnterior = valores[3];
    linha.dataQvrAnterior = valores[4];
    linha.dataWebAnterior = valores[5];
}

std::string pastaDiarios(const os::Sistema& sistema, const std::string& pastaBanco) {
    const auto definida = sistema.variavelAmbiente("TALVO_PASTA_DIARIO");
    if (definida && !base::Trim(*definida).empty()) return *definida;
    return (fs::path(pastaBanco) / "diario-cclasstrib").string();
}

Diario::Diario(const std::string& pasta, base::DataSerial inicio, const base::Regional& regional)
    : regional_(regional) {
    std::error_code erro;
    fs::create_directories(pasta, erro);
    if (erro) throw erroArquivo("criar a pasta de", pasta, erro.value());
    const std::string base = (fs::path(pasta) / nomeDaExecucao(inicio)).string();
    for (int n = 1; n < 100 && descritor_ < 0; ++n) {
        char sufixo[8];
        std::snprintf(sufixo, sizeof sufixo, "-%02d", n);
        const std::string candidato = base + sufixo;
        if (fs::exists(candidato + SufixoDesfeito)) continue;
        descritor_ =
            ::open((candidato + ".csv").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descritor_ < 0 && errno != EEXIST)
            throw erroArquivo("criar", candidato + ".csv", errno);
        caminho_ = candidato + ".csv";
    }
    if (descritor_ < 0) throw erroArquivo("criar", base + "-99.csv", EEXIST);
    aEntregar_ = std::string(MarcaUtf8) + Cabecalho + "\r\n";
    try {
        entregar();
    } catch (const base::Erro&) {
        // Nothing of the run is in it yet: the file goes with its descriptor, so that no
        // header-less journal is left for the undo to find.
        ::close(descritor_);
        ::unlink(caminho_.c_str());
        throw;
    }
}

Diario::~Diario() {
    if (descritor_ < 0) return;
    // A failure here has no one left to tell.
    try {
        entregar();
    } catch (const base::Erro&) {
    }
    if (naoSincronizado_) ::fdatasync(descritor_);
    ::close(descritor_);
}

void Diario::entregar() {
    // The kernel holds what a write took once the call returns, whatever happens to the program
    // afterwards; what it did not take stays waiting, so the file never gets a piece twice.
    while (!aEntregar_.empty()) {
        const ssize_t n = ::write(descritor_, aEntregar_.data(), aEntregar_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw erroArquivo("gravar", caminho_, n < 0 ? errno : EIO);
        aEntregar_.erase(0, static_cast<size_t>(n));
        naoSincronizado_ = true;
    }
}

void Diario::sincronizar() {
    entregar();
    // Nothing written since the last flush: another would cost the disk its time all the same.
    if (!naoSincronizado_) return;
    if (::fdatasync(descritor_) != 0) throw erroArquivo("gravar no disco", caminho_, errno);
    naoSincronizado_ = false;
}

void Diario::registrar(const LinhaDiario& l) {
    // Appended field by field: a line per product changed, with no text of its own.
    comum::acrescentarTexto(aEntregar_, l.codigo);
    for (const base::Valor* v : {&l.ncm, &l.cClassTribAnterior, &l.dataAtualizadoAnterior,
                                 &l.dataQvrAnterior, &l.dataWebAnterior}) {
        aEntregar_ += ';';
        comum::acrescentarCampo(aEntregar_, *v, regional_);
    }
    for (const std::string* t : {&l.cClassTribNovo, &l.regra}) {
        aEntregar_ += ';';
        comum::acrescentarTexto(aEntregar_, *t);
    }
    aEntregar_ += "\r\n";
}

std::optional<std::string> ultimoDiario(const std::string& pasta) {
    std::error_code erro;
    std::optional<std::pair<std::string, std::string>> ultimo;  // radical, path
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        const auto r = radical(it->path());
        if (r && (!ultimo || *r > ultimo->first)) ultimo.emplace(*r, it->path().string());
    }
    if (!ultimo) return std::nullopt;
    return ultimo->second;
}

bool diarioDesfeito(const std::string& caminho) {
    const std::string nome = fs::path(caminho).filename().string();
    const std::string fim = SufixoDesfeito;
    return nome.size() > fim.size() && nome.compare(nome.size() - fim.size(), fim.size(), fim) == 0;
}

std::string caminhoDesfeito(const std::string& caminho) {
    if (diarioDesfeito(caminho)) return caminho;
    fs::path p(caminho);
    return (p.parent_path() / (p.stem().string() + SufixoDesfeito)).string();
}

std::vector<LinhaDiario> lerDiario(const std::string& caminho, const base::Regional& regional) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) throw erroArquivo("abrir", caminho, errno ? errno : ENOENT);
    std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    if (texto.rfind(MarcaUtf8, 0) == 0) texto.erase(0, std::strlen(MarcaUtf8));
    // A line without its end was being written when the program stopped: its UPDATE was not sent.
    texto.erase(texto.find_last_of('\n') == std::string::npos ? 0 : texto.find_last_of('\n') + 1);
    std::istringstream entrada(texto);
    std::vector<comum::CampoCsv> campos;
    std::vector<LinhaDiario> linhas;
    if (!comum::lerRegistro(entrada, campos) || campos.size() != CamposLinha ||
        campos[0].value_or("") != "CODIGO")
        throw base::Erro(ErroLinha, "'" + caminho + "' não é um diário de atualização.", "Diario");
    for (int numero = 2; comum::lerRegistro(entrada, campos); ++numero) {
        try {
            if (campos.size() != CamposLinha || !campos[0] || !campos[6])
                throw base::Erro(ErroLinha, "campos a mais ou a menos");
            linhas.push_back({*campos[0], valorDoCampo(campos[1]), valorDoCampo(campos[2]),
                              dataDoCampo(campos[3], regional), dataDoCampo(campos[4], regional),
                              dataDoCampo(campos[5], regional), *campos[6],
                              campos[7].value_or("")});
        } catch (const base::Erro&) {
            throw base::Erro(
                ErroLinha,
                "A linha " + std::to_string(numero) + " do diário '" + caminho + "' não é válida.",
                "Diario");
        }
    }
    return linhas;
}

}  // namespace atualizador
