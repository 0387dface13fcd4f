// The log of reported errors.
#include "data/connection/RegistroErros.h"

#include <filesystem>
#include <system_error>

#include "base/Erro.h"
#include "base/Formato.h"
#include "base/Texto.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/os/PastaEstado.h"

namespace dados {

namespace {

// Each line of a text on its own indented line of the log.
std::string linhas(const std::string& texto) {
    std::string r;
    for (const std::string& l : base::Split(base::Replace(texto, "\r\n", "\n"), "\n"))
        r += "    " + motor::odbc::semSenha(l) + "\n";
    return r;
}

// Moves a log that the entry would take past its bound to erros.log.1, the older ones one
// number on, the oldest dropped.
void rodar(os::Sistema& sistema, const std::string& caminho, size_t entrada) {
    std::error_code erro;
    const uintmax_t tamanho = std::filesystem::file_size(caminho, erro);
    if (erro || tamanho + entrada <= TamanhoMaximoRegistro) return;
    auto antigo = [&](int n) { return caminho + "." + std::to_string(n); };
    if (sistema.atributos(antigo(ArquivosAntigosRegistro)))
        sistema.apagarArquivo(antigo(ArquivosAntigosRegistro));
    for (int n = ArquivosAntigosRegistro - 1; n >= 1; --n)
        if (sistema.atributos(antigo(n))) sistema.renomear(antigo(n), antigo(n + 1));
    sistema.renomear(caminho, antigo(1));
}

}  // namespace

std::string CaminhoRegistroErros(const os::Sistema& sistema) {
    return os::pastaEstado(sistema) + "/erros.log";
}

void RegistrarErro(os::Sistema& sistema, const motor::Errors& lista, int32_t numero,
                   const std::string& texto) {
    try {
        os::criarPastaEstado(sistema);
        const std::string caminho = CaminhoRegistroErros(sistema);
        std::string entrada =
            base::Format(base::Valor(sistema.agora()), "dd/mm/yyyy hh:nn:ss", sistema.regional()) +
            " erro " + std::to_string(numero) + "\n" + linhas(texto);
        for (int32_t i = 0; i < lista.Count(); ++i) {
            entrada += "    (" + std::to_string(lista(i).Number()) + "-" +
                       motor::odbc::semSenha(lista(i).Description()) + ")\n";
        }
        rodar(sistema, caminho, entrada.size());
        sistema.acrescentarAoArquivo(caminho, entrada);
    } catch (const base::Erro&) {
        // The log is a help, never a new failure.
    }
}

ui::Resposta MostrarRegistrando(os::Sistema& sistema, const motor::Errors& lista,
                                ui::CaixaMensagem& caixa, int32_t numero,
                                const ui::Mensagem& mensagem) {
    RegistrarErro(sistema, lista, numero, mensagem.texto);
    return caixa.mostrar(mensagem);
}

}  // namespace dados
