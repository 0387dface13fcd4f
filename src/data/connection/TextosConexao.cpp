// TextosConexao: connect-string values, temp folder and lock-file names of the opening.
#include "data/connection/TextosConexao.h"

#include "base/Texto.h"

namespace dados {

namespace {
constexpr char kSeparador = '/';
}

std::string pRetornaValorConexao(const std::string& vConexao, const std::string& vChave) {
    const int32_t posicao = base::InStr(vConexao, vChave);
    if (posicao == 0) return {};
    std::string resto = base::Mid(vConexao, posicao);
    const int32_t fim = base::InStr(resto, ";");
    if (fim > 0) resto = base::Left(resto, fim - 1);
    return base::Mid(resto, base::Len(vChave) + 1);
}

std::string NomeArquivoDoCaminho(const std::string& vLocalBanco) {
    const size_t posicao = vLocalBanco.find_last_of(kSeparador);
    if (posicao == std::string::npos) return vLocalBanco;
    return vLocalBanco.substr(posicao + 1);
}

std::string PastaTemporariaPrograma(const std::string& pastaPerfil,
                                    const std::string& tituloAplicacao,
                                    const std::string& nomeExecutavel) {
    const std::string temp = pastaPerfil + kSeparador + "Temp" + kSeparador;
    const std::string executavel = base::UCase(nomeExecutavel);
    if (base::InStr(base::UCase(tituloAplicacao), "VIREO") > 0) {
        return temp + "Halbek" + kSeparador;
    }
    if (executavel == "QVR") return temp + "QVR" + kSeparador;
    if (executavel == "TALVO") return temp;
    return temp + nomeExecutavel + kSeparador;
}

std::string NomeArquivoBloqueio(const std::string& nomeArquivo) {
    return base::Replace(base::UCase(nomeArquivo), ".MDB", ".LDB");
}

}  // namespace dados
