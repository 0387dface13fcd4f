// Diario: writing a run's journal line by line and reading it back.
#include "updater/Diario.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
#include "platform/os/ErroArquivo.h"

namespace atualizador {

namespace {

namespace fs = std::filesystem;

constexpr int32_t ErroArquivo = 75;
constexpr int32_t ErroLinha = 3001;
constexpr const char* Prefixo = "cclasstrib-";
constexpr const char* SufixoDesfeito = "-desfeito.csv";
// Opens the file as UTF-8 in spreadsheets that would otherwise guess another code page.
constexpr const char* MarcaUtf8 = "\xEF\xBB\xBF";
// The run's origin: a line of names, a line of values, in the version 2 of the journal.
constexpr const char* MarcaOrigem = "DIARIO";
constexpr const char* CabecalhoOrigem = "DIARIO;BANCO;ARQUIVO;ESTACAO;USUARIO;ORDEM;INICIO";
constexpr const char* VersaoDiario = "2";
constexpr size_t CamposOrigem = 7;
constexpr const char* Cabecalho =
    "CODIGO;NCM;CCLASSTRIB_ANTERIOR;DATA_ATUALIZADO_ANTERIOR;DATA_QVR_ANTERIOR;"
    "DATA_WEB_ANTERIOR;CCLASSTRIB_NOVO;REGRA;DATA_NOVA";
// A journal made before the date written was recorded has one field less.
constexpr size_t CamposLinhaAntiga = 8;
constexpr size_t CamposLinha = 9;

// "Não foi possível <acao> da atualização '<caminho>': <the system's reason>."
base::Erro erroArquivo(const std::string& acao, const std::string& caminho, int numeroSistema) {
    return base::Erro(ErroArquivo,
                      "Não foi possível " + acao + " da atualização '" + caminho +
                          "': " + os::textoErroSistema(numeroSistema) + ".",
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

std::string colunasDoDiario() {
    std::string colunas;
    for (const auto& campo : CamposDiario) colunas += (colunas.empty() ? "" : ", ") + campo;
    return colunas;
}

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

Diario::Diario(const std::string& pasta, OrigemDiario origem, const base::Regional& regional)
    : origem_(std::move(origem)), regional_(regional) {
    std::error_code erro;
    fs::create_directories(pasta, erro);
    if (erro) throw erroArquivo("criar a pasta do diário", pasta, erro.value());
    for (const DiarioDaPasta& d : diariosDaPasta(pasta))
        if (d.origem) origem_.ordem = std::max(origem_.ordem, d.origem->ordem);
    ++origem_.ordem;
    const std::string base = (fs::path(pasta) / nomeDaExecucao(origem_.inicio)).string();
    for (int n = 1; n < 100 && descritor_ < 0; ++n) {
        char sufixo[8];
        std::snprintf(sufixo, sizeof sufixo, "-%02d", n);
        const std::string candidato = base + sufixo;
        if (fs::exists(candidato + SufixoDesfeito)) continue;
        // O_EXCL: a name planted in its place, a link too, is never followed.
        descritor_ = ::open((candidato + ".csv").c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (descritor_ < 0 && errno != EEXIST)
            throw erroArquivo("criar o diário", candidato + ".csv", errno);
        caminho_ = candidato + ".csv";
    }
    if (descritor_ < 0) throw erroArquivo("criar o diário", base + "-99.csv", EEXIST);
    aEntregar_ = std::string(MarcaUtf8) + CabecalhoOrigem + "\r\n" + VersaoDiario;
    for (const std::string* t :
         {&origem_.banco, &origem_.arquivo, &origem_.estacao, &origem_.usuario}) {
        aEntregar_ += ';';
        comum::acrescentarTexto(aEntregar_, *t);
    }
    aEntregar_ += ";" + std::to_string(origem_.ordem) + ";";
    comum::acrescentarCampo(aEntregar_, base::Valor(origem_.inicio), regional_);
    aEntregar_ += std::string("\r\n") + Cabecalho + "\r\n";
    try {
        entregar();
    } catch (const base::Erro&) {
        // Nothing of the run is in it yet: the file goes with its descriptor, so that no
        // header-less journal is left for the undo to find.
        ::close(descritor_);
        ::unlink(caminho_.c_str());
        throw;
    }
    firmar();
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
        if (n <= 0) falhar("gravar o diário", n < 0 ? errno : EIO);
        aEntregar_.erase(0, static_cast<size_t>(n));
        entregue_ += n;
        naoSincronizado_ = true;
    }
}

void Diario::sincronizar() {
    entregar();
    // Nothing written since the last flush: another would cost the disk its time all the same.
    if (naoSincronizado_) {
        if (::fdatasync(descritor_) != 0) falhar("gravar no disco o diário", errno);
        naoSincronizado_ = false;
    }
    firmar();
}

void Diario::firmar() {
    firme_ = entregue_;
}

void Diario::falhar(const std::string& acao, int numeroSistema) {
    // The lines not firm belong to UPDATEs that will not run (or whose commit fails with this):
    // a journal never names a change that did not happen.
    aEntregar_.clear();
    if (entregue_ > firme_ && ::ftruncate(descritor_, firme_) == 0 &&
        ::lseek(descritor_, firme_, SEEK_SET) == firme_)
        entregue_ = firme_;
    throw erroArquivo(acao, caminho_, numeroSistema);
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
    aEntregar_ += ';';
    if (!l.dataNova.eVazio()) comum::acrescentarCampo(aEntregar_, l.dataNova, regional_);
    aEntregar_ += "\r\n";
}

std::vector<DiarioDaPasta> diariosDaPasta(const std::string& pasta) {
    std::vector<std::pair<std::string, DiarioDaPasta>> achados;  // radical, journal
    std::error_code erro;
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro)) {
        const auto r = radical(it->path());
        if (!r) continue;
        DiarioDaPasta d{it->path().string(), std::nullopt};
        try {
            d.origem = lerOrigem(d.caminho, base::Regional::brasileiro());
        } catch (const base::Erro&) {
            // Not readable as a journal: no run's origin, ordered with the oldest.
        }
        achados.emplace_back(*r, std::move(d));
    }
    std::sort(achados.begin(), achados.end(), [](const auto& a, const auto& b) {
        const int64_t oa = a.second.origem ? a.second.origem->ordem : 0;
        const int64_t ob = b.second.origem ? b.second.origem->ordem : 0;
        return oa != ob ? oa < ob : a.first < b.first;
    });
    std::vector<DiarioDaPasta> diarios;
    for (auto& [r, d] : achados) diarios.push_back(std::move(d));
    return diarios;
}

std::optional<std::string> ultimoDiario(const std::string& pasta) {
    auto diarios = diariosDaPasta(pasta);
    if (diarios.empty()) return std::nullopt;
    return diarios.back().caminho;
}

std::optional<DiarioDaPasta> ultimoDiarioDe(const std::vector<DiarioDaPasta>& diarios,
                                            const OrigemDiario& origem) {
    for (auto it = diarios.rbegin(); it != diarios.rend(); ++it)
        if (it->origem && mesmoBanco(*it->origem, origem) && it->origem->estacao == origem.estacao)
            return *it;
    return std::nullopt;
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

namespace {

[[noreturn]] void naoEDiario(const std::string& caminho) {
    throw base::Erro(ErroLinha, "'" + caminho + "' não é um diário de atualização.", "Diario");
}

// A journal's text from its start, read up to its header line: the origin it records, and the
// number of fields of its lines.
struct InicioDiario {
    std::istringstream resto;
    std::optional<OrigemDiario> origem;
    size_t campos = 0;
    int linha = 1;  // the number of the header line
};

// `inteiro` false reads only the first lines, which hold the origin and the header.
InicioDiario lerInicio(const std::string& caminho, const base::Regional& regional, bool inteiro) {
    std::ifstream arquivo(caminho, std::ios::binary);
    if (!arquivo) throw erroArquivo("abrir o diário", caminho, errno ? errno : ENOENT);
    std::string texto;
    if (inteiro) {
        texto.assign(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
    } else {
        texto.resize(64 * 1024);
        arquivo.read(texto.data(), static_cast<std::streamsize>(texto.size()));
        texto.resize(static_cast<size_t>(arquivo.gcount()));
    }
    if (texto.rfind(MarcaUtf8, 0) == 0) texto.erase(0, std::strlen(MarcaUtf8));
    // A line without its end was being written when the program stopped: its UPDATE was not sent.
    texto.erase(texto.find_last_of('\n') == std::string::npos ? 0 : texto.find_last_of('\n') + 1);
    InicioDiario inicio;
    inicio.resto.str(std::move(texto));
    std::vector<comum::CampoCsv> campos;
    if (!comum::lerRegistro(inicio.resto, campos)) naoEDiario(caminho);
    if (campos[0].value_or("") == MarcaOrigem) {
        if (!comum::lerRegistro(inicio.resto, campos) || campos.size() != CamposOrigem)
            naoEDiario(caminho);
        try {
            OrigemDiario o{campos[1].value_or(""),
                           campos[2].value_or(""),
                           campos[3].value_or(""),
                           campos[4].value_or(""),
                           std::stoll(campos[5].value_or("")),
                           base::Valor(campos[6].value_or("")).data(regional)};
            inicio.origem = std::move(o);
        } catch (const std::exception&) {  // a bad number or date (base::Erro too)
            naoEDiario(caminho);
        }
        inicio.linha = 3;
        if (!comum::lerRegistro(inicio.resto, campos)) naoEDiario(caminho);
    }
    if ((campos.size() != CamposLinha && campos.size() != CamposLinhaAntiga) ||
        campos[0].value_or("") != "CODIGO")
        naoEDiario(caminho);
    inicio.campos = campos.size();
    return inicio;
}

}  // namespace

std::vector<LinhaDiario> lerDiario(const std::string& caminho, const base::Regional& regional) {
    InicioDiario inicio = lerInicio(caminho, regional, true);
    std::vector<comum::CampoCsv> campos;
    std::vector<LinhaDiario> linhas;
    for (int numero = inicio.linha + 1; comum::lerRegistro(inicio.resto, campos); ++numero) {
        try {
            if (campos.size() != inicio.campos || !campos[0] || !campos[6])
                throw base::Erro(ErroLinha, "campos a mais ou a menos");
            linhas.push_back({*campos[0], valorDoCampo(campos[1]), valorDoCampo(campos[2]),
                              dataDoCampo(campos[3], regional), dataDoCampo(campos[4], regional),
                              dataDoCampo(campos[5], regional), *campos[6], campos[7].value_or(""),
                              campos.size() > CamposLinhaAntiga ? dataDoCampo(campos[8], regional)
                                                                : base::Valor()});
        } catch (const base::Erro&) {
            throw base::Erro(
                ErroLinha,
                "A linha " + std::to_string(numero) + " do diário '" + caminho + "' não é válida.",
                "Diario");
        }
    }
    return linhas;
}

std::optional<OrigemDiario> lerOrigem(const std::string& caminho, const base::Regional& regional) {
    return lerInicio(caminho, regional, false).origem;
}

}  // namespace atualizador
