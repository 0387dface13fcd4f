// Rotinas: the program's shared file and folder helpers and its digits filter.
#include "common/Rotinas.h"

#include <utility>

#include "base/Erro.h"

namespace comum {

namespace {

// How long ApagarArquivo keeps trying, in seconds.
constexpr double kTempoApagar = 10;

// True when both paths name one entry of one folder (the same name in the same folder, however
// the folder is spelt), so that deleting the one deletes the other. A link to a file is an
// entry of its own: deleting it leaves the file.
bool mesmaEntrada(const os::Sistema& sistema, const std::string& caminho1,
                  const std::string& caminho2) {
    const auto partes = [](const std::string& caminho) {
        const auto barra = caminho.find_last_of('/');
        if (barra == std::string::npos) return std::pair<std::string, std::string>{".", caminho};
        return std::pair<std::string, std::string>{barra == 0 ? "/" : caminho.substr(0, barra),
                                                   caminho.substr(barra + 1)};
    };
    const auto [pasta1, nome1] = partes(caminho1);
    const auto [pasta2, nome2] = partes(caminho2);
    return nome1 == nome2 && sistema.mesmoArquivo(pasta1, pasta2);
}

}  // namespace

Rotinas::Rotinas(os::Sistema& sistema) : sistema_(sistema) {}

bool Rotinas::ExisteArquivo(const std::string& vArquivo) {
    sistema_.processarEventos();
    return sistema_.podeAbrirParaLeitura(vArquivo);
}

bool Rotinas::ExisteDiretorio(const std::string& vDiretorio) {
    const auto atributos = sistema_.atributos(vDiretorio);
    return atributos && atributos->diretorio;
}

void Rotinas::CriarDiretorio(const std::string& vDiretorio) {
    if (!ExisteDiretorio(vDiretorio)) sistema_.criarPasta(vDiretorio);
}

void Rotinas::ApagarArquivo(const std::string& vArquivo) {
    const double inicio = sistema_.segundosMonotonicos();
    while (sistema_.segundosMonotonicos() - inicio < kTempoApagar && ExisteArquivo(vArquivo)) {
        sistema_.processarEventos();
        try {
            sistema_.apagarArquivo(vArquivo);
        } catch (const base::Erro&) {
            // Retried until the time is over.
        }
    }
}

void Rotinas::RenomearArquivo(const std::string& vOrigem, const std::string& vDestino) {
    if (!ExisteArquivo(vOrigem)) return;
    // Deleting the target first would delete the source itself.
    if (mesmaEntrada(sistema_, vOrigem, vDestino)) return;
    ApagarArquivo(vDestino);
    sistema_.renomear(vOrigem, vDestino);
}

void Rotinas::CopiarArquivo(const std::string& vOrigem, const std::string& vDestino, bool vMover) {
    if (!ExisteArquivo(vOrigem)) return;
    // Onto itself the file is already where it should be; deleting the target would lose it.
    if (mesmaEntrada(sistema_, vOrigem, vDestino)) return;
    ApagarArquivo(vDestino);
    sistema_.copiarArquivo(vOrigem, vDestino);
    if (vMover) ApagarArquivo(vOrigem);
}

std::string Rotinas::SomenteNumeros(const std::string& vTexto) {
    std::string digitos;
    for (const char c : vTexto) {
        if (c >= '0' && c <= '9') digitos += c;
    }
    return digitos;
}

}  // namespace comum
