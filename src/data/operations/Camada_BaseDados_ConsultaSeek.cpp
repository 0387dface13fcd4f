// Keyed lookup: CONSULTA_Seek by the engine's index seek on Access, by a SELECT of the key
// values on SQL Server.
#include <cctype>

#include "base/Texto.h"
#include "data/Camada_BaseDados.h"
#include "data/operations/ErroObjeto.h"

namespace dados {

namespace {

constexpr const char* kRotinaSeek = "Camada_BaseDados.CONSULTA_Seek";
constexpr size_t kMaximoChaves = 5;

bool ENulo(const std::string& valor) {
    return base::UCase(valor) == "NULL";
}

// A number as SQL writes it: a sign, digits, a decimal point and digits.
bool ENumeroLiteral(const std::string& texto) {
    const std::string t = base::Trim(texto);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    size_t digitos = 0;
    bool ponto = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++digitos;
        } else if (t[i] == '.' && !ponto) {
            ponto = true;
        } else {
            return false;
        }
    }
    return digitos > 0;
}

const std::string& Elemento(const std::vector<std::string>& lista, size_t i) {
    if (i >= lista.size()) throw ErroSubscritoForaDoIntervalo(kRotinaSeek);
    return lista[i];
}

}  // namespace

bool Camada_BaseDados::CONSULTA_Seek(std::unique_ptr<motor::Recordset>& vRecordset,
                                     const std::string& vTabela, const std::string& vIndex,
                                     const std::string& vCampos, const std::string& vValores,
                                     const std::string& vFormato,
                                     bool vRotinaQueChamaTemTratamentoErro) {
    auto procurar = [&]() -> bool {
        const std::vector<std::string> valores = base::Split(vValores, "|");
        const std::vector<std::string> campos = base::Split(vCampos, "|");
        const std::vector<std::string> formatos = base::Split(vFormato, "|");
        if (eAccess()) {
            if (!vRecordset) throw ErroObjetoNaoDefinido(kRotinaSeek);
            vRecordset->Index(vIndex);
            if (!valores.empty() && valores.size() <= kMaximoChaves) {
                std::vector<base::Valor> chaves;
                for (const std::string& valor : valores) {
                    chaves.push_back(ENulo(valor) ? base::Valor::nulo() : base::Valor(valor));
                }
                vRecordset->Seek("=", chaves);
            }
            return vRecordset->NoMatch();
        }
        if (!eSqlServer()) return false;
        if (!valores.empty()) {
            const base::Regional& r = sistema_.regional();
            std::string condicoes;
            for (size_t i = 0; i < valores.size(); ++i) {
                if (i > 0) condicoes += " AND ";
                const std::string& campo = Elemento(campos, i);
                if (ENulo(valores[i])) {
                    condicoes += Con_IsNull(base::Trim(campo), false);
                } else if (base::Valor(Elemento(formatos, i)).duplo(r) == 1) {
                    condicoes += campo + " = '" + base::Replace(valores[i], "'", "''") + "'";
                } else {
                    // A value goes in unquoted only as a number: it must not change the query.
                    if (!ENumeroLiteral(valores[i])) {
                        throw base::ErroDeExecucao(base::erros::TiposIncompativeis, kRotinaSeek);
                    }
                    condicoes += campo + " = " + valores[i];
                }
            }
            vRecordset = CONSULTA_Carregar("SELECT * FROM " + vTabela + " WHERE " + condicoes, true,
                                           true, tempo::Consulta);
        }
        if (!vRecordset) throw ErroObjetoNaoDefinido(kRotinaSeek);
        return vRecordset->Eof();
    };
    return comTratamentoErro(vRotinaQueChamaTemTratamentoErro, procurar,
                             [&](const base::Erro& e) { capturarFalha(e, kRotinaSeek); });
}

}  // namespace dados
