// The failure of a server call and its error list.
#include "platform/engine/odbc/ErroServidor.h"

#include <algorithm>

namespace motor::odbc {

namespace {
const EntradaErro& ultima(const std::vector<EntradaErro>& e) {
    static const EntradaErro vazia{ChamadaOdbcFalhou, "ODBC--falha na chamada."};
    return e.empty() ? vazia : e.back();
}
}  // namespace

ErroServidor::ErroServidor(std::vector<EntradaErro> entradas)
    : base::Erro(ultima(entradas).numero, ultima(entradas).descricao, "motor::odbc"),
      entradas_(std::move(entradas)) {}

bool ErroServidor::conexaoPerdida() const {
    return std::any_of(entradas_.begin(), entradas_.end(), [](const EntradaErro& e) {
        return e.numero == ConexaoOdbcFalhou || e.numero == ConexaoReiniciada;
    });
}

ErroServidor erroProprio(int32_t numero, const std::string& descricao) {
    return ErroServidor({EntradaErro{numero, descricao}});
}

}  // namespace motor::odbc
