// The configuration values of TABELA_CONFIG and the comparison of a file's link.
#include "base/Texto.h"
#include "data/Camada_BaseDados.h"

namespace dados {

int16_t Camada_BaseDados::Outros_Buscar_Dados_CFG() {
    MinhaUN = 1;
    VersaoBase.clear();
    VersaoCompletaBase.clear();
    if (!(Existe_Campo("TABELA_CONFIG", "MINHA_UN") && Existe_Campo("TABELA_CONFIG", "VERSAO"))) {
        return 0;
    }
    std::unique_ptr<motor::Recordset> rs =
        CONSULTA_Carregar("TABELA_CONFIG", false, true, tempo::Configuracao);
    if (!rs) return 0;
    if (!rs->Eof()) {
        const base::Regional& r = sistema_.regional();
        const base::Valor& un = rs->Fields("MINHA_UN").Value();
        MinhaUN = un.eNulo() ? int16_t{1} : un.inteiro(r);
        const base::Valor& versao = rs->Fields("Versao").Value();
        VersaoCompletaBase = versao.eNulo() ? std::string() : versao.texto(r);
        VersaoBase = base::Left(VersaoCompletaBase, 2);
        if (base::Right(VersaoBase, 1) == ".") VersaoBase = base::Left(VersaoBase, 1);
    }
    rs->Close();
    return 0;
}

bool Camada_BaseDados::pConexaoDiferente(const std::string& vArquivoBanco,
                                         const std::string& vConexao) {
    try {
        std::unique_ptr<motor::Database> db =
            motor_.OpenDatabase(vArquivoBanco, false, false, BancoDados_Senha);
        const std::string conexao = db->TableDefs()("TABELA_CONFIG").Connect();
        db->Close();
        return base::UCase(base::Trim(conexao)) != base::UCase(base::Trim(vConexao));
    } catch (const base::Erro&) {
        return true;  // the database, if it opened, is closed as it goes out of scope
    }
}

}  // namespace dados
