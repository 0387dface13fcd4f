// Opening the database: BASE_Definir with its numbered steps and handler, and BASE_Refresh.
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

void Camada_BaseDados::BASE_Definir(std::string& vLocal, const std::string& vSenha,
                                    bool vRotinaQueChamaTemTratamentoErro,
                                    const bool& vCopiarSQLParaTemp,
                                    const bool& vTenhoDadosBancoOriginal, bool vTrocarSenha,
                                    bool vSQLServerNaoExcluirTemporario,
                                    bool vForcarUtilizacaoSQLServerLocal) {
    bool copiar = vCopiarSQLParaTemp;
    bool tenho = vTenhoDadosBancoOriginal;
    BASE_Definir(vLocal, vSenha, vRotinaQueChamaTemTratamentoErro, copiar, tenho, vTrocarSenha,
                 vSQLServerNaoExcluirTemporario, vForcarUtilizacaoSQLServerLocal);
}

void Camada_BaseDados::BASE_Definir(std::string& vLocal, const std::string& vSenha,
                                    bool vRotinaQueChamaTemTratamentoErro, bool& vCopiarSQLParaTemp,
                                    bool& vTenhoDadosBancoOriginal, bool vTrocarSenha,
                                    bool vSQLServerNaoExcluirTemporario,
                                    bool vForcarUtilizacaoSQLServerLocal) {
    int linha = 10;
    Erro_Limpar();
    capturarOuRepassar(
        vRotinaQueChamaTemTratamentoErro,
        [&] {
            definirBase(vLocal, vSenha, vCopiarSQLParaTemp, vTenhoDadosBancoOriginal, vTrocarSenha,
                        vSQLServerNaoExcluirTemporario, vForcarUtilizacaoSQLServerLocal,
                        vRotinaQueChamaTemTratamentoErro, linha);
        },
        [&](const base::Erro& e) { tratarFalhaBaseDefinir(e, vLocal, linha); });
}

void Camada_BaseDados::definirBase(std::string& vLocal, const std::string& vSenha,
                                   bool& vCopiarSQLParaTemp, bool& vTenhoDadosBancoOriginal,
                                   bool vTrocarSenha, bool vSQLServerNaoExcluirTemporario,
                                   bool vForcarUtilizacaoSQLServerLocal,
                                   bool vRotinaQueChamaTemTratamentoErro, int& linha) {
    linha = 60;
    if (BancoDados) {
        linha = 70;
        BancoDados->Close();
        linha = 80;
        BancoDados.reset();
    }
    linha = 100;
    if (vTrocarSenha) {
        linha = 110;
        pTrocarSenha(vLocal, vSenha);
    }
    linha = 130;
    if (vForcarUtilizacaoSQLServerLocal) {
        linha = 140;
        vCopiarSQLParaTemp = false;
        linha = 150;
        vTenhoDadosBancoOriginal = true;
        linha = 170;
        const std::string pasta = pastaTemporaria();
        linha = 260;
        const std::string nome = Outros_Arquivos_RetornaBanco(vLocal);
        linha = 270;
        vLocal = pasta + nome;
    }
    linha = 290;
    BancoDados_Local = vLocal;
    linha = 300;
    BancoDados_Senha = vSenha;
    linha = 310;
    BancoDados = motor_.OpenDatabase(BancoDados_Local, false, false, BancoDados_Senha);
    linha = 320;
    if (Existe_Tabela("TABELA_CONFIG")) {
        linha = 330;
        const std::string conexao = conexaoTabelaConfig();
        TipoBancoDados = base::Trim(conexao).empty() ? kTipoAccess : kTipoSqlServer;
        linha = 340;
        if (!vTenhoDadosBancoOriginal) {
            linha = 350;
            vBancoOriginal_Local = vLocal;
            linha = 360;
            vBancoOriginal_Conexao = conexao;
        }
        linha = 380;
        if (eSqlServer()) {
            linha = 390;
            SQL_Servidor = pRetornaValorConexao(vBancoOriginal_Conexao, "SERVER=");
            linha = 400;
            SQL_User = pRetornaValorConexao(vBancoOriginal_Conexao, "UID=");
            linha = 410;
            SQL_Base = pRetornaValorConexao(vBancoOriginal_Conexao, "DATABASE=");
            linha = 420;
            SQL_Password = pRetornaValorConexao(vBancoOriginal_Conexao, "PWD=");
        }
    } else {
        linha = 450;
        TipoBancoDados = kTipoAccess;
    }
    linha = 470;
    if (eSqlServer() && vCopiarSQLParaTemp) {
        linha = 480;
        if (base::InStr(base::UCase(vLocal), base::UCase(sistema_.pastaPerfil())) == 0) {
            ramoCopia(vLocal, vSenha, vRotinaQueChamaTemTratamentoErro,
                      vSQLServerNaoExcluirTemporario, linha);
        } else {
            linha = 780;
            if (base::UCase(vLocal) != base::UCase(vBancoOriginal_Local) &&
                conexaoTabelaConfig() != vBancoCopia_Conexao) {
                linha = 790;
                BancoDados->Close();
                linha = 800;
                BancoDados.reset();
                linha = 810;
                sistema_.copiarArquivoSeDestinoLivre(vBancoOriginal_Local, vLocal);
                linha = 820;
                BASE_Definir(vLocal, vSenha, vRotinaQueChamaTemTratamentoErro, false, true);
            }
        }
    }
    linha = 860;
    Outros_Buscar_Dados_CFG();
    linha = 870;
    MinhaMaquina = Outros_BuscarNumeroMaquinas();
    linha = 880;
}

// Lines 490 to 760: a private copy of the shared file in the per-program temp folder, made
// afresh unless someone has the copy open, then opened in a nested call.
void Camada_BaseDados::ramoCopia(std::string& vLocal, const std::string& vSenha,
                                 bool vRotinaQueChamaTemTratamentoErro,
                                 bool vSQLServerNaoExcluirTemporario, int& linha) {
    linha = 490;
    marcaOriginal_.reset();
    vBancoCopia_Conexao = vBancoOriginal_Conexao;
    linha = 500;
    const std::string tempPerfil = sistema_.pastaPerfil() + "/Temp";
    if (!rotinas_.ExisteDiretorio(tempPerfil)) rotinas_.CriarDiretorio(tempPerfil);
    linha = 520;
    const std::string pasta = pastaTemporaria();
    linha = 610;
    if (!Outros_Arquivos_ExisteDiretorio(pasta)) sistema_.criarPasta(pasta);
    linha = 620;
    vBancoOriginal_Local = vLocal;
    linha = 630;
    vBancoOriginal_Conexao = conexaoTabelaConfig();
    linha = 640;
    BancoDados->Close();
    linha = 650;
    BancoDados.reset();
    linha = 660;
    const std::string nome = Outros_Arquivos_RetornaBanco(vLocal);
    linha = 661;
    const std::string nomeBloqueio = NomeArquivoBloqueio(nome);
    linha = 670;
    vBancoCopia_Local = pasta + nome;
    // The shared file itself may stand where its copy goes (opened through a link, or by a
    // relative name from the temp folder): deleting that "copy" would delete the database, so
    // it is neither deleted nor copied, just opened below.
    const bool copiaEOOriginal = sistema_.mesmoArquivo(vLocal, vBancoCopia_Local);
    linha = 680;
    if (!copiaEOOriginal && Outros_Arquivos_ExisteArquivo(vBancoCopia_Local)) {
        linha = 690;
        if (!vSQLServerNaoExcluirTemporario) {
            linha = 700;
            if (!existeBloqueio(pasta, nomeBloqueio)) {
                linha = 701;
                pExcluirArquivoLocal(vBancoCopia_Local);
            }
        }
    }
    linha = 730;
    if (!copiaEOOriginal && !Outros_Arquivos_ExisteArquivo(vBancoCopia_Local)) {
        linha = 739;
        if (!existeBloqueio(pasta, nomeBloqueio)) {
            linha = 740;
            try {
                // Under a shared lock on the file: another workstation's write cannot tear it.
                marcaOriginal_ = motor_.CopiarBanco(vLocal, vBancoCopia_Local);
            } catch (const base::Erro&) {
                // The outcome is not looked at: a failed copy makes the opening below fail.
            }
        }
    }
    linha = 760;
    std::string copia = vBancoCopia_Local;
    BASE_Definir(copia, vSenha, vRotinaQueChamaTemTratamentoErro, false, true);
}

// Lines 900 to 1110: report the failure with the number of the failed step, then end.
void Camada_BaseDados::tratarFalhaBaseDefinir(const base::Erro& erro, const std::string& vLocal,
                                              int linha) {
    const std::string sufixo = " Erro na linha: " + std::to_string(linha);
    const int32_t numero = erro.numero();
    Erro_Carregar(erro);
    std::string texto = textoFalhaAbertura(numero) + sufixo;
    if (numero == motor::erro::SenhaInvalida) {
        caixa_.mostrar({texto, ui::Icone::Erro, ui::Botoes::OK, 1, {}});
    } else {
        texto += std::string(kQuebra) + "(Base de dados = " + vLocal + ")";
        Erro_Tratar(true, "Camada_BaseDados.BASE_Definir", texto, false, false, false, {});
    }
    sistema_.encerrar(1);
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
// systems the program was made for; then the same open-for-reading test as ExisteArquivo.
bool Camada_BaseDados::existeBloqueio(const std::string& pasta, const std::string& nomeBloqueio) {
    std::error_code erro;
    for (std::filesystem::directory_iterator it(pasta, erro), fim; !erro && it != fim;
         it.increment(erro)) {
        const std::string nome = it->path().filename().string();
        if (base::UCase(nome) == nomeBloqueio) return rotinas_.ExisteArquivo(pasta + nome);
    }
    return rotinas_.ExisteArquivo(pasta + nomeBloqueio);
}

}  // namespace dados
