// Converte: the hidden command that picks the NCM list file and keeps its path.
#include "base/Texto.h"
#include "common/Rotinas.h"
#include "data/connection/RegistroErros.h"
#include "updater/Converte.h"

namespace atualizador {

void Converte::imgAbrir_Click() {
    try {
        pLimparLista();
        c_.CD.definirTitulo("Indique o local do arquivo com a lista dos NCMs.");
        std::string nome = c_.txtBanco.texto();
        if (base::Trim(nome).empty()) nome = "ListaNCM.txt";
        c_.CD.definirFiltro("Arquivo TXT |*.txt");
        // From the second use on the box holds a full path, which is offered as it is.
        c_.CD.definirNomeArquivo(nome.front() == '/' ? nome : sPastaSistema_ + "/" + nome);
        c_.CD.mostrarAbrir();
        if (comum::Rotinas(sistema_).ExisteArquivo(c_.CD.nomeArquivo())) {
            c_.txtBanco.definirTexto(c_.CD.nomeArquivo());
        } else {
            dados::MostrarRegistrando(
                sistema_, motor_.Errors(), c_.caixa, 0,
                {"Arquivo Inválido!", ui::Icone::Erro, ui::Botoes::OK, 1, ""});
        }
    } catch (const base::Erro&) {
        // Any failure only skips to restoring the folder.
    }
    try {
        // The root folder is kept as the empty text; restoring it means "/".
        sistema_.definirPastaAtual(sPastaAtual_.empty() ? "/" : sPastaAtual_);
    } catch (const base::Erro&) {
        // A folder that cannot be restored ends the command silently.
    }
}

}  // namespace atualizador
