// Opening the database: BASE_Definir with its numbered stages and handler, and BASE_Refresh.
#include <filesystem>
#include <string>
#include <system_error>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"
#include "data/connection/TextosConexao.h"

namespace dados {

namespace {

// The handler's text for the number of the failure.
std::string textoFalhaAbertura(int32_t numero) {
    switch (numero) {
        case 3049:
        case 3343:
            return "A Base de dados precisa ser reparada.";
        case 3024:
            return "O programa não encontrou a base de dados. Para instalá-la use o CD original "
                   "do Talvo.";
        case 3043:
            return "Ocorreu um erro no acesso a base de dados. Reinicialize o seu computador para "
                   "solucionar este problema.";
        case 3031:
            return "A base de dados do Talvo não se encontra na versão 9!";
        default:
            return "Ocorreu o erro " + std::to_string(numero) +
                   ". Entre em contato com seu fornecedor, informe o número do erro para "
                   "solucionar este problema.";
    }
}

}  // namespace

// The opening's statements carry fixed numbers, and a failure reports the number of the one
// that failed. em(n) marks statement n as the one running: each stage below is marked with the
// number of its first statement, and within a stage each statement that can fail is marked.
//   60-80    an open database is closed and released
//   100-110  the password migration, when asked for
//   130-270  the forced local copy: the caller's flags and the copy's path
//   290-310  the opening itself
//   320-450  the kind and the shared file's connect values, from TABELA_CONFIG
//   470-820  on SQL Server, the private copy (490-760) or the refresh of a stale one (770-820)
//   860-880  the configuration values and the machine number
// The handler (900-1110) reports the marked number and ends the program.
class Camada_BaseDados::Abertura {
  public:
    Abertura(Camada_BaseDados& camada, std::string& vLocal, const std::string& vSenha,
             bool vRotinaQueChamaTemTratamentoErro, BoolDoChamador& vCopiarSQLParaTemp,
             BoolDoChamador& vTenhoDadosBancoOriginal, bool vSQLServerNaoExcluirTemporario)
        : c_(camada),
          vLocal_(vLocal),
          vSenha_(vSenha),
          repassar_(vRotinaQueChamaTemTratamentoErro),
          copiarParaTemp_(vCopiarSQLParaTemp),
          tenhoDadosOriginal_(vTenhoDadosBancoOriginal),
          naoExcluirTemporario_(vSQLServerNaoExcluirTemporario) {}

    void executar(bool vTrocarSenha, bool vForcarUtilizacaoSQLServerLocal) {
        c_.Erro_Limpar();
        c_.capturarOuRepassar(
            repassar_,
            [&] {
                em(60);
                fecharAberta();
                em(100);
                if (vTrocarSenha) {
                    em(110);
                    c_.pTrocarSenha(vLocal_, vSenha_);
                }
                em(130);
                if (vForcarUtilizacaoSQLServerLocal) forcarCopiaLocal();
                em(290);
                abrir();
                em(320);
                lerTipo();
                em(470);
                if (c_.eSqlServer() && copiarParaTemp_) copiaPrivada();
                em(860);
                c_.Outros_Buscar_Dados_CFG();
                c_.MinhaMaquina = Outros_BuscarNumeroMaquinas();
            },
            [&](const base::Erro& e) { relatarFalha(e); });
    }

  private:
    void em(int n) { linha_ = n; }

    void fecharAberta() {
        if (!c_.BancoDados) return;
        em(70);
        c_.BancoDados->Close();
        c_.BancoDados.reset();
    }

    void forcarCopiaLocal() {
        copiarParaTemp_ = false;
        tenhoDadosOriginal_ = true;
        em(170);
        vLocal_ = c_.pastaTemporaria() + Outros_Arquivos_RetornaBanco(vLocal_);
    }

    void abrir() {
        c_.BancoDados_Local = vLocal_;
        c_.BancoDados_Senha = vSenha_;
        em(310);
        c_.BancoDados =
            c_.motor_.OpenDatabase(c_.BancoDados_Local, false, false, c_.BancoDados_Senha);
    }

    void lerTipo() {
        if (!c_.Existe_Tabela("TABELA_CONFIG")) {
            c_.TipoBancoDados = kTipoAccess;
            return;
        }
        em(330);
        const std::string conexao = c_.conexaoTabelaConfig();
        c_.TipoBancoDados = base::Trim(conexao).empty() ? kTipoAccess : kTipoSqlServer;
        if (!tenhoDadosOriginal_) {
            c_.vBancoOriginal_Local = vLocal_;
            c_.vBancoOriginal_Conexao = conexao;
        }
        if (!c_.eSqlServer()) return;
        const std::string& original = c_.vBancoOriginal_Conexao;
        c_.SQL_Servidor = pRetornaValorConexao(original, "SERVER=");
        c_.SQL_User = pRetornaValorConexao(original, "UID=");
        c_.SQL_Base = pRetornaValorConexao(original, "DATABASE=");
        c_.SQL_Password = pRetornaValorConexao(original, "PWD=");
    }

    void copiaPrivada() {
        em(480);
        if (base::InStr(base::UCase(vLocal_), base::UCase(c_.sistema_.pastaPerfil())) == 0) {
            fazerCopia();
            return;
        }
        em(780);
        if (base::UCase(vLocal_) == base::UCase(c_.vBancoOriginal_Local) ||
            c_.conexaoTabelaConfig() == c_.vBancoCopia_Conexao)
            return;
        em(790);
        c_.BancoDados->Close();
        c_.BancoDados.reset();
        em(810);
        // A snapshot of the shared file first, so that another workstation's write cannot tear
        // it, put in place of the stale copy only when no one has that open.
        const std::string instantaneo = vLocal_ + ".instantaneo";
        const motor::MarcaArquivo marca =
            c_.motor_.CopiarBanco(c_.vBancoOriginal_Local, instantaneo);
        try {
            c_.sistema_.copiarArquivoSeDestinoLivre(instantaneo, vLocal_);
        } catch (const base::Erro&) {
            c_.sistema_.apagarArquivo(instantaneo);
            throw;
        }
        c_.sistema_.apagarArquivo(instantaneo);
        c_.marcaOriginal_ = marca;
        em(820);
        c_.BASE_Definir(vLocal_, vSenha_, repassar_, false, true);
    }

    // 490 to 760: a private copy of the shared file in the per-program temp folder, made afresh
    // unless someone has the copy open, then opened in a nested call.
    void fazerCopia() {
        c_.marcaOriginal_.reset();
        c_.vBancoCopia_Conexao = c_.vBancoOriginal_Conexao;
        em(500);
        const std::string tempPerfil = c_.sistema_.pastaPerfil() + "/Temp";
        if (!c_.rotinas_.ExisteDiretorio(tempPerfil)) c_.rotinas_.CriarDiretorio(tempPerfil);
        em(520);
        const std::string pasta = c_.pastaTemporaria();
        em(610);
        if (!c_.Outros_Arquivos_ExisteDiretorio(pasta)) c_.sistema_.criarPasta(pasta);
        // The copies hold the shop's data: the folder is its user's only, even one an older
        // version made open to all.
        c_.sistema_.tornarPrivado(pasta);
        c_.vBancoOriginal_Local = vLocal_;
        em(630);
        c_.vBancoOriginal_Conexao = c_.conexaoTabelaConfig();
        em(640);
        c_.BancoDados->Close();
        c_.BancoDados.reset();
        const std::string nome = Outros_Arquivos_RetornaBanco(vLocal_);
        const std::string nomeBloqueio = NomeArquivoBloqueio(nome);
        c_.vBancoCopia_Local = pasta + nome;
        // The shared file itself may stand where its copy goes (opened through a link, or by a
        // relative name from the temp folder): deleting that "copy" would delete the database,
        // so it is neither deleted nor copied, just opened below.
        em(670);
        const bool copiaEOOriginal = c_.sistema_.mesmoArquivo(vLocal_, c_.vBancoCopia_Local);
        if (!copiaEOOriginal && c_.Outros_Arquivos_ExisteArquivo(c_.vBancoCopia_Local) &&
            !naoExcluirTemporario_ && !c_.existeBloqueio(pasta, nomeBloqueio))
            c_.pExcluirArquivoLocal(c_.vBancoCopia_Local);
        if (!copiaEOOriginal && !c_.Outros_Arquivos_ExisteArquivo(c_.vBancoCopia_Local) &&
            !c_.existeBloqueio(pasta, nomeBloqueio)) {
            try {
                // Under a shared lock on the file: another workstation's write cannot tear it.
                c_.marcaOriginal_ = c_.motor_.CopiarBanco(vLocal_, c_.vBancoCopia_Local);
            } catch (const base::Erro&) {
                // The outcome is not looked at: a failed copy makes the opening below fail.
            }
        }
        em(760);
        if (c_.Outros_Arquivos_ExisteArquivo(c_.vBancoCopia_Local) && !copiaEOOriginal)
            c_.sistema_.tornarPrivado(c_.vBancoCopia_Local);
        std::string copia = c_.vBancoCopia_Local;
        c_.BASE_Definir(copia, vSenha_, repassar_, false, true);
    }

    // 900 to 1110: report the failure with the number of the failed statement, then end.
    void relatarFalha(const base::Erro& erro) {
        const std::string sufixo = " Erro na linha: " + std::to_string(linha_);
        const int32_t numero = erro.numero();
        c_.Erro_Carregar(erro);
        std::string texto = textoFalhaAbertura(numero) + sufixo;
        if (numero == motor::erro::SenhaInvalida) {
            c_.mostrarRegistrando(numero, {texto, ui::Icone::Erro, ui::Botoes::OK, 1, {}});
        } else {
            texto += std::string(kQuebra) + "(Base de dados = " + vLocal_ + ")";
            c_.Erro_Tratar(true, "Camada_BaseDados.BASE_Definir", texto, false, false, false, {});
        }
        c_.sistema_.encerrar(1);
    }

    Camada_BaseDados& c_;
    std::string& vLocal_;
    const std::string& vSenha_;
    const bool repassar_;
    BoolDoChamador& copiarParaTemp_;
    BoolDoChamador& tenhoDadosOriginal_;
    const bool naoExcluirTemporario_;
    int linha_ = 10;
};

void Camada_BaseDados::BASE_Definir(std::string& vLocal, const std::string& vSenha,
                                    bool vRotinaQueChamaTemTratamentoErro,
                                    BoolDoChamador vCopiarSQLParaTemp,
                                    BoolDoChamador vTenhoDadosBancoOriginal, bool vTrocarSenha,
                                    bool vSQLServerNaoExcluirTemporario,
                                    bool vForcarUtilizacaoSQLServerLocal) {
    Abertura(*this, vLocal, vSenha, vRotinaQueChamaTemTratamentoErro, vCopiarSQLParaTemp,
             vTenhoDadosBancoOriginal, vSQLServerNaoExcluirTemporario)
        .executar(vTrocarSenha, vForcarUtilizacaoSQLServerLocal);
}

void Camada_BaseDados::BASE_Refresh() {
    std::string local = BancoDados_Local;
    const std::string senha = BancoDados_Senha;
    BASE_Definir(local, senha, false, true, false, false, false, false);
}

std::string Camada_BaseDados::pastaTemporaria() const {
    return PastaTemporariaPrograma(sistema_.pastaPerfil(), sistema_.tituloAplicacao(),
                                   sistema_.nomeExecutavel());
}

std::string Camada_BaseDados::conexaoTabelaConfig() {
    return banco().TableDefs()("TABELA_CONFIG").Connect();
}

// The lock file beside the copy, its name matched without regard to case as on the file
// systems the program was made for. A lock file counts while an opening holds it: one that a
// program left behind when it died holds nothing, and must not keep an outdated copy (a link
// changed since, a server password changed) in use. A name without .mdb has no lock file of its
// own: its "lock file" is the copy itself, which counts while it is there.
bool Camada_BaseDados::existeBloqueio(const std::string& pasta, const std::string& nomeBloqueio) {
    const auto emUso = [&](const std::string& caminho) {
        if (!base::UCase(caminho).ends_with(".LDB")) return rotinas_.ExisteArquivo(caminho);
        return motor::BloqueioEmUso(caminho);
    };
    std::error_code erro;
    for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
         it.increment(erro)) {
        const std::string nome = it->path().filename().string();
        if (base::UCase(nome) == nomeBloqueio) return emUso(pasta + nome);
    }
    return emUso(pasta + nomeBloqueio);
}

}  // namespace dados
