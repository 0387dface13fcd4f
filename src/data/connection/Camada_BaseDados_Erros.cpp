// Error capture and reporting: Erro_Limpar, Erro_Carregar, the usual capture of a failure,
// Func_Get_Error_DAO, Erro_Tratar.
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/connection/MensagemErro.h"
#include "data/connection/RegistroErros.h"

namespace dados {

void Camada_BaseDados::Erro_Limpar() {
    erroPendente_.reset();
    ErroNumero = 0;
    ErroDescricao.clear();
}

void Camada_BaseDados::Erro_Carregar(const base::Erro& vErroPendente) {
    erroPendente_ = vErroPendente;
    const motor::Errors& lista = motor_.Errors();
    if (vErroPendente.numero() == motor::erro::ChamadaOdbcFalhou && !eAccess() &&
        lista.Count() > 0) {
        ErroNumero = lista(0).Number();
        ErroDescricao = lista(0).Description();
    } else {
        ErroNumero = vErroPendente.numero();
        ErroDescricao = vErroPendente.descricao();
    }
    EDITAR_Limpar();
}

void Camada_BaseDados::capturarFalha(const base::Erro& e, const char* rotina,
                                     const std::string& detalhe, const std::string& sql,
                                     const char* descricao) {
    Erro_Carregar(e);
    if (descricao) ErroDescricao = descricao;
    Erro_Tratar(true, rotina, detalhe, false, false, true, sql);
}

std::string Camada_BaseDados::Func_Get_Error_DAO() {
    if (!eSqlServer()) return {};
    try {
        const motor::Errors& lista = motor_.Errors();
        std::string texto;
        for (int32_t i = 0; i < lista.Count(); ++i) {
            texto += "(" + std::to_string(lista(i).Number()) + "-" + lista(i).Description() + ")";
        }
        if (!base::Trim(texto).empty()) texto += kQuebra;
        return texto;
    } catch (const base::Erro& e) {
        mostrarErroRotina(e, "Camada_BaseDados.Func_Get_Error_DAO");
        return {};
    }
}

void Camada_BaseDados::mostrarErroRotina(const base::Erro& e, const std::string& rotina) {
    mostrarRegistrando(e.numero(), {MensagemErroRotina(e.numero(), e.descricao(), rotina),
                                    ui::Icone::Nenhum,
                                    ui::Botoes::OK,
                                    1,
                                    {}});
}

ui::Resposta Camada_BaseDados::mostrarRegistrando(int32_t numero, const ui::Mensagem& mensagem) {
    return MostrarRegistrando(sistema_, motor_.Errors(), caixa_, numero, mensagem);
}

int16_t Camada_BaseDados::Erro_Tratar(bool vMostrarErro, const std::string& vRotinaErro,
                                      const std::string& vDetalhe, bool vAtualizacao,
                                      bool vLinkDuplicado, bool vMsgMovimentacao,
                                      const std::string& /*sSql: never shown*/) {
    ErroDescricao = ComporMensagemErro(TipoBancoDados, ErroNumero, ErroDescricao, vRotinaErro,
                                       vDetalhe, vAtualizacao, vMsgMovimentacao);
    if (!eAccess() && !eSqlServer()) return 0;
    const bool sqlServer = eSqlServer();
    // What is shown is also logged, with the whole engine list behind it.
    auto registrar = [&] { RegistrarErro(sistema_, motor_.Errors(), ErroNumero, ErroDescricao); };

    if (ENumeroOcupado(ErroNumero)) {
        registrar();
        const std::string texto =
            std::string("A movimentação não pode ser efetuada pois a base de dados está ocupada!") +
            kQuebra + kQuebra + ErroDescricao;
        return static_cast<int16_t>(
            caixa_.mostrar({texto, ui::Icone::Aviso, ui::Botoes::RepetirCancelar, 1, {}}));
    }
    if (vLinkDuplicado && (ErroNumero == 3022 || (sqlServer && ErroNumero == 2601))) return 4;
    if (sqlServer && ErroNumero == 1205) return 4;
    if (sqlServer && ENumeroConexaoPerdida(ErroNumero)) {
        registrar();
        caixa_.mostrar({ErroDescricao + kQuebra + kQuebra + "O programa será encerrado!",
                        ui::Icone::Erro, ui::Botoes::OK, 1, "A T E N Ç Ã O"});
        sistema_.encerrar(1);
    }
    if (vMostrarErro) {
        registrar();
        caixa_.mostrar({ErroDescricao, ui::Icone::Erro, ui::Botoes::OK, 1, {}});
    }
    return 2;
}

}  // namespace dados
