// MensagemErro: composition of the error messages and the numbers with a fixed meaning.
#include "data/connection/MensagemErro.h"

#include <algorithm>
#include <array>

#include "base/Texto.h"
#include "data/Codigos.h"

namespace dados {

namespace {
bool eBranco(const std::string& s) {
    return base::Trim(s).empty();
}
}  // namespace

std::string ComporMensagemErro(int32_t tipo, int32_t numero, const std::string& descricao,
                               const std::string& vRotinaErro, const std::string& vDetalhe,
                               bool vAtualizacao, bool vMsgMovimentacao) {
    std::string m = "Ocorreu o erro " + std::to_string(numero) +
                    (vAtualizacao ? " na ATUALIZAÇÃO da" : " na") + " base de dados ";
    if (eAccess(tipo)) m += "(Access).";
    if (eSqlServer(tipo)) m += "(SQL Server).";
    m += " " + descricao;
    if (!eBranco(vDetalhe)) m += std::string(kQuebra) + kQuebra + vDetalhe;
    if (!ENumeroConexaoPerdida(numero) && vMsgMovimentacao) {
        m += std::string(kQuebra) + kQuebra +
             "A movimentação não foi efetuada. Você deve refazer a operação.";
    } else {
        m += kQuebra;
        if (eSqlServer(tipo) && ENumeroConexaoPerdida(numero)) {
            m += "Não foi possível se conectar ao SQL Server.";
        }
    }
    if (!eBranco(vRotinaErro)) m += std::string(kQuebra) + "(" + vRotinaErro + ")";
    return m;
}

bool ENumeroOcupado(int32_t numero) {
    static constexpr std::array<int32_t, 13> ocupados = {3008, 3046, 3072, 3158, 3186, 3187, 3188,
                                                         3189, 3197, 3218, 3260, 3261, 3263};
    return std::find(ocupados.begin(), ocupados.end(), numero) != ocupados.end();
}

bool ENumeroConexaoPerdida(int32_t numero) {
    return numero == 3151 || numero == 10054;
}

std::string MensagemErroRotina(int32_t numero, const std::string& descricao,
                               const std::string& rotina) {
    return "Ocorreu o erro " + std::to_string(numero) + " - " + descricao + kQuebra + rotina;
}

const char* DescricaoLimiteDeTamanho(bool servidor, int32_t primeiraEntrada) {
    if (!servidor || (primeiraEntrada != 5701 && primeiraEntrada != 5703)) return nullptr;
    return "(Tamanho do banco de dados atingiu o limite de dados)";
}

}  // namespace dados
