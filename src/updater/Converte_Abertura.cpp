// Converte: the desktop's way to the database at the first activation. A Talvo.mdb that is not
// in the start-up folder may be chosen in the open-file dialog (and is remembered for the next
// start); a password the file refuses may be typed. Cancelling either leaves the opening to
// report what it finds, as it would without them.
#include <sodium.h>

#include <filesystem>
#include <fstream>

#include "data/CamadaDados.h"
#include "platform/engine/apoio/Erros.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/os/PastaEstado.h"
#include "updater/Converte.h"

namespace atualizador {

namespace {

constexpr const char* kNomeBanco = "Talvo.mdb";
constexpr const char* kTituloSenha = "Senha da base de dados";

// The file that keeps the path of the database chosen last.
std::string arquivoEscolha(const os::Sistema& sistema) {
    return os::pastaEstado(sistema) + "/banco-escolhido";
}

bool eArquivo(const os::Sistema& sistema, const std::string& caminho) {
    const auto a = sistema.atributos(caminho);
    return a && !a->diretorio;
}

void apagarSegredo(std::string& texto) {
    sodium_memzero(texto.data(), texto.size());
    texto.clear();
}

}  // namespace

std::string Converte::pLocalDaBase() {
    if (eArquivo(sistema_, sPastaSistema_ + "/" + kNomeBanco)) return kNomeBanco;
    std::string lembrada;
    std::getline(std::ifstream(arquivoEscolha(sistema_)), lembrada);
    std::string escolhida;
    if (!lembrada.empty() && eArquivo(sistema_, lembrada)) {
        escolhida = lembrada;
    } else {
        const std::string inicial = lembrada.empty() ? sPastaSistema_ + "/" + kNomeBanco : lembrada;
        c_.CD.definirTitulo("Indique o local do arquivo Talvo.mdb.");
        c_.CD.definirFiltro("Banco de dados do Talvo |*.mdb *.MDB");
        c_.CD.definirNomeArquivo(inicial);
        c_.CD.mostrarAbrir();
        escolhida = c_.CD.nomeArquivo();
        // A cancelled dialog leaves the initial name, which is not a file.
        if (escolhida == inicial || !eArquivo(sistema_, escolhida)) return kNomeBanco;
        escolhida = std::filesystem::absolute(escolhida).lexically_normal().string();
        try {
            os::criarPastaEstado(sistema_);
            std::ofstream(arquivoEscolha(sistema_), std::ios::trunc) << escolhida << "\n";
        } catch (const base::Erro&) {
            // Not remembered: the next start asks again.
        }
    }
    // The program then works as if started in the file's folder: its companion files and
    // journals are looked for beside it.
    const std::filesystem::path caminho(escolhida);
    sistema_.definirPastaAtual(caminho.parent_path().string());
    sPastaAtual_ = caminho.parent_path() == "/" ? "" : caminho.parent_path().string();
    sPastaSistema_ = sPastaAtual_;
    dados::InstalarCamadaDados({sistema_, c_.caixa, motor_, sPastaSistema_, ""});
    return caminho.filename().string();
}

void Converte::pAbrirBase(std::string& local) {
    auto camada = dados::CamadaDados();
    const bool definida = sistema_.variavelAmbiente("TALVO_SENHA").has_value();
    const std::string pergunta =
        "Digite a senha da base de dados do Talvo.\r\n\r\nArquivo: " + sPastaSistema_ + "/" + local;
    std::string texto = (definida ? "A senha da base de dados não confere. " : "") + pergunta;
    while (true) {
        try {
            camada->BASE_Definir(local, sSenhaConexao_, true, true, false, false, false, false);
            return;
        } catch (const base::Erro& e) {
            if (e.numero() != motor::erro::SenhaInvalida) break;
        }
        std::optional<std::string> senha = c_.dlgSenha.pedirSenha(kTituloSenha, texto);
        if (!senha) break;
        apagarSegredo(sSenhaConexao_);
        sSenhaConexao_ = ";pwd=" + motor::odbc::ValorConexao(*senha);
        apagarSegredo(*senha);
        texto = "A senha digitada não confere. " + pergunta;
    }
    // Cancelled, or another failure: the opening reports it and ends the program.
    camada->BASE_Definir(local, sSenhaConexao_, false, true, false, false, false, false);
}

}  // namespace atualizador
