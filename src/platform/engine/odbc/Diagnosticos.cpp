// Reading the diagnostic records and turning them into the engine's error list.
#include "platform/engine/odbc/Diagnosticos.h"

#include <sqlext.h>

#include "platform/engine/odbc/Manipuladores.h"

namespace motor::odbc {

std::vector<Diagnostico> lerDiagnosticos(SQLSMALLINT tipo, SQLHANDLE handle) {
    std::vector<Diagnostico> r;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR estado[6] = {};
        SQLINTEGER nativo = 0;
        SQLSMALLINT tamanho = 0;
        // First the length of the message, then the message itself.
        SQLRETURN rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, nullptr, 0, &tamanho);
        if (!sucesso(rc)) break;
        std::basic_string<SQLWCHAR> texto(static_cast<size_t>(tamanho) + 1, 0);
        SQLSMALLINT lido = 0;
        rc = SQLGetDiagRecW(tipo, handle, i, estado, &nativo, texto.data(),
                            static_cast<SQLSMALLINT>(texto.size()), &lido);
        if (!sucesso(rc)) break;
        std::string mensagem = deLargo(texto.data(), std::min<size_t>(lido, tamanho));
        // psqlODBC puts its own line ("Error while executing the query") under the server's
        // message, and sometimes adds a record without text.
        mensagem = mensagem.substr(0, mensagem.find('\n'));
        while (!mensagem.empty() &&
               (mensagem.back() == '\r' || mensagem.back() == ' ' || mensagem.back() == ';')) {
            mensagem.pop_back();
        }
        if (mensagem.empty()) continue;
        r.push_back(Diagnostico{deLargo(estado, 5), nativo, std::move(mensagem)});
    }
    return r;
}

std::vector<EntradaErro> listaDeErros(const std::vector<Diagnostico>& registros, Dialeto dialeto,
                                      TipoInstrucao tipo, bool restricaoDeChave,
                                      const EntradaErro& final) {
    std::vector<EntradaErro> r;
    // Informational records (class 01, such as a change of language) come after the errors, so
    // that the first entry is the failure itself.
    for (int passo = 0; passo < 2; ++passo) {
        for (const Diagnostico& d : registros) {
            bool informativo = d.estado.rfind("01", 0) == 0;
            if (informativo != (passo == 1)) continue;
            r.push_back(EntradaErro{mapearErro(d.estado, d.nativo, dialeto, tipo, restricaoDeChave),
                                    d.mensagem});
        }
    }
    r.push_back(final);
    return r;
}

EntradaErro entradaChamadaFalhou() {
    return EntradaErro{ChamadaOdbcFalhou, "ODBC--falha na chamada."};
}

}  // namespace motor::odbc
