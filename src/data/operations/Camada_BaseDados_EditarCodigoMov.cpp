// Counter keys of the seven movement tables: the temporary key handed out before an insert and
// the swap to the final key (business unit and counter) after it.
#include <cmath>
#include <iterator>

#include "base/Formato.h"
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/operations/ErroObjeto.h"

namespace dados {

namespace {

// What tells one pair from the others: its table, columns and layer field.
struct ParChave {
    const char* rotina;
    const char* tabela;
    const char* contador;      // numbered by the database on insert
    const char* chave;         // temporary key, then business unit and counter
    const char* data;          // stamped with today's date by the swap
    const char* contadorLido;  // the counter's name as the swap reads it
    std::string Camada_BaseDados::*campo;
};

using C = Camada_BaseDados;

const ParChave kPares[] = {
    {"Editar_Trocar_CodigoFluxo", "TABELA_FLUXO", "CODIGO", "CODIGO_FLUXO", "DATA_INCLUSAO",
     "CODIGO", &C::CodigoFluxoTemp},
    {"Editar_Trocar_CodigoMov", "TABELA_MOV", "CONTADOR", "CODIGO_CONTADOR", "DATA_INCLUSAO",
     "Contador", &C::CodigoMovTemp},
    {"Editar_Trocar_CodigoMovBancaria", "TABELA_MOV_BANCARIA", "CODIGO", "CODIGO_MOV_BANCARIA",
     "DATA_INCLUSAO", "CODIGO", &C::CodigoMovBancariaTemp},
    {"Editar_Trocar_CodigoCheque", "TABELA_CHEQUE", "CONTADOR", "CODIGO", "DATA_INCLUSAO",
     "Contador", &C::CodigoChequeTemp},
    {"Editar_Trocar_CodigoCredito", "TABELA_CREDITOS", "CODIGO", "CODIGO_CONTADOR",
     "DATA_ATUALIZADO", "CODIGO", &C::CodigoCreditoTemp},
    {"Editar_Trocar_CodigoSenha", "TABELA_USO_SENHA", "CONTADOR", "CODIGO_CONTADOR",
     "DATA_INCLUSAO", "Contador", &C::CodigoSenhaTemp},
    {"Editar_Trocar_CodigoCupom", "TABELA_USO_CUPONS", "CONTADOR", "CODIGO_CONTADOR",
     "DATA_ATUALIZADO", "Contador", &C::CodigoCupomTemp},
};
enum Par { Fluxo, Mov, MovBancaria, Cheque, Credito, Senha, Cupom };

constexpr int kTentativas = 10;
constexpr double kPausa = 0.5;

}  // namespace

std::string Camada_BaseDados::pBuscarChaveTemporaria(std::string& vCampoTemp) {
    const base::Regional& r = sistema_.regional();
    const auto aleatorio = static_cast<int32_t>(std::floor(987.0 * sistema_.rnd() + 1.0));
    const std::string digitos = base::Format(base::Valor(aleatorio), "000", r) +
                                base::Format(base::Valor(sistema_.agora()), "NNSS", r);
    const int32_t numero = -base::Valor(digitos).longo(r);
    vCampoTemp = std::to_string(numero) + MinhaMaquina;
    return vCampoTemp;
}

void Camada_BaseDados::pTrocarChave(int vPar) {
    if (!BancoDados) return;
    const ParChave& par = kPares[vPar];
    std::string& vCampoTemp = this->*par.campo;
    const base::Regional& r = sistema_.regional();
    for (int tentativa = 1; tentativa <= kTentativas; ++tentativa) {
        std::unique_ptr<motor::Recordset> rs =
            CONSULTA_Carregar(std::string("SELECT ") + par.contador + " FROM " + par.tabela +
                                  " WHERE " + par.chave + " = " + vCampoTemp,
                              false, false, tempo::Consulta);
        // The failure has been reported; the insert's caller learns of it all the same.
        if (!rs) throw ErroObjetoNaoDefinido(std::string("Camada_BaseDados.") + par.rotina);
        int32_t contador = 0;
        bool outraLinha = false;
        if (!rs->Eof()) {
            contador = rs->Fields(par.contadorLido).Value().longo(r);
            rs->MoveNext();
            outraLinha = !rs->Eof();
        }
        rs->Close();
        if (contador > 0) {
            const int32_t chave = base::Valor(base::Format(base::Valor(MinhaUN), "00", r) +
                                              base::Format(base::Valor(contador), "00000000", r))
                                      .longo(r);
            EDITAR_CampoValor(par.chave, base::Valor(chave), tipo_valor::Numero);
            EDITAR_CampoValor(par.data,
                              base::Valor(base::DataSerial{std::trunc(sistema_.agora().dias)}),
                              tipo_valor::Data);
            std::string condicao = std::string(par.chave) + " = " + vCampoTemp;
            // Two rows with one temporary key: only the row read gets the key made from its
            // counter, so that no two rows end with the same final key.
            if (outraLinha)
                condicao += std::string(" AND ") + par.contador + " = " + std::to_string(contador);
            EDITAR_Executar_UPDATE(par.tabela, condicao, false, false, tempo::Curto);
            vCampoTemp = std::to_string(chave);
            return;
        }
        if (tentativa < kTentativas) pAguardar(kPausa);
    }
}

void Camada_BaseDados::pAguardar(double vSegundos) {
    if (vSegundos <= 0) return;
    const double inicio = sistema_.segundosMonotonicos();
    while (sistema_.segundosMonotonicos() - inicio < vSegundos) sistema_.processarEventos();
}

void Camada_BaseDados::pTrocarChaveDaTabela(const std::string& vTabela) {
    const std::string tabela = base::UCase(vTabela);
    for (int par = 0; par < static_cast<int>(std::size(kPares)); ++par) {
        if (tabela == kPares[par].tabela) pTrocarChave(par);
    }
}

std::string Camada_BaseDados::Editar_Buscar_CodigoFluxo() {
    return pBuscarChaveTemporaria(CodigoFluxoTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoMov() {
    return pBuscarChaveTemporaria(CodigoMovTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoMovBancaria() {
    return pBuscarChaveTemporaria(CodigoMovBancariaTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoCheque() {
    return pBuscarChaveTemporaria(CodigoChequeTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoCredito() {
    return pBuscarChaveTemporaria(CodigoCreditoTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoSenha() {
    return pBuscarChaveTemporaria(CodigoSenhaTemp);
}
std::string Camada_BaseDados::Editar_Buscar_CodigoCupom() {
    return pBuscarChaveTemporaria(CodigoCupomTemp);
}

void Camada_BaseDados::Editar_Trocar_CodigoFluxo() {
    pTrocarChave(Fluxo);
}
void Camada_BaseDados::Editar_Trocar_CodigoMov() {
    pTrocarChave(Mov);
}
void Camada_BaseDados::Editar_Trocar_CodigoMovBancaria() {
    pTrocarChave(MovBancaria);
}
void Camada_BaseDados::Editar_Trocar_CodigoCheque() {
    pTrocarChave(Cheque);
}
void Camada_BaseDados::Editar_Trocar_CodigoCredito() {
    pTrocarChave(Credito);
}
void Camada_BaseDados::Editar_Trocar_CodigoSenha() {
    pTrocarChave(Senha);
}
void Camada_BaseDados::Editar_Trocar_CodigoCupom() {
    pTrocarChave(Cupom);
}

}  // namespace dados
