// The log of reported errors.
#include "data/connection/RegistroErros.h"

#include "base/Erro.h"
#include "base/Formato.h"
#include "base/Texto.h"
#include "data/connection/TextosConexao.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace dados {

namespace {

// Each line of a text on its own indented line of the log.
std::string linhas(const std::string& texto) {
    std::string r;
    for (const std::string& l : base::Split(base::Replace(texto, "\r\n", "\n"), "\n"))
        r += "    " + motor::odbc::semSenha(l) + "\n";
    return r;
}

}  // namespace

std::string CaminhoRegistroErros(const os::Sistema& sistema) {
    return PastaTemporariaPrograma(sistema.pastaPerfil(), sistema.tituloAplicacao(),
                                   sistema.nomeExecutavel()) +
           "erros.log";
}

void RegistrarErro(os::Sistema& sistema, const motor::Errors& lista, int32_t numero,
                   const std::string& texto) {
    try {
        const std::string caminho = CaminhoRegistroErros(sistema);
        // The folders from the profile down, as the private copy makes them.
        const std::string temp = sistema.pastaPerfil() + "/Temp";
        for (const std::string& pasta : {temp, caminho.substr(0, caminho.rfind('/'))}) {
            if (!sistema.atributos(pasta)) sistema.criarPasta(pasta);
        }
        std::string entrada =
            base::Format(base::Valor(sistema.agora()), "dd/mm/yyyy hh:nn:ss", sistema.regional()) +
            " erro " + std::to_string(numero) + "\n" + linhas(texto);
        for (int32_t i = 0; i < lista.Count(); ++i) {
            entrada += "    (" + std::to_string(lista(i).Number()) + "-" +
                       motor::odbc::semSenha(lista(i).Description()) + ")\n";
        }
        sistema.acrescentarAoArquivo(caminho, entrada);
    } catch (const base::Erro&) {
        // The log is a help, never a new failure.
    }
}

}  // namespace dados
