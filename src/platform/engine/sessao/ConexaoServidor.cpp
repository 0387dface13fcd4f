// ConexaoServidor: the kinds of connect texts.
#include "platform/engine/sessao/ConexaoServidor.h"

#include <algorithm>

#include "base/Texto.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/sessao/Sessao.h"

namespace motor::detalhe {

// Sorts connect texts by their first five characters, upper-cased: "odbc;DSN=x" leads to a server,
// while " ODBC;" with a leading space does not. The other two functions rest on this test.
bool conexaoOdbc(const std::string& conexao) {
    return base::UCase(base::Left(conexao, 5)) == "ODBC;";
}

void verificarConexaoConsulta(const std::string& nome, const std::string& conexao) {
    if (base::Trim(conexao).empty() || conexaoOdbc(conexao)) return;
    throw erroMotor(erro::IsamNaoEncontrado, nome);
}

bool nomeiaVinculos(Sessao& sessao, const std::vector<std::string>& tabelas) {
    // Stops at the first server link; a table without a connect text does not count.
    return std::any_of(tabelas.begin(), tabelas.end(), [&](const std::string& t) {
        auto conexao = sessao.conexaoDaTabela(t);
        return conexao && conexaoOdbc(*conexao);
    });
}

}  // namespace motor::detalhe
