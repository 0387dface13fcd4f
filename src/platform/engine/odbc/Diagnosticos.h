// Diagnosticos: the diagnostic records of a failed ODBC call, and the engine's error list made
// from them.
#pragma once

#include <sql.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/odbc/ErroServidor.h"
#include "platform/engine/odbc/MapaErros.h"

namespace motor::odbc {

// One record as the driver reports it.
struct Diagnostico {
    std::string estado;  // SQLSTATE, five characters
    int32_t nativo = 0;  // the driver's native number
    std::string mensagem;
};

// Every record of `handle` (of kind `tipo`) in the driver's order; none when there is none.
std::vector<Diagnostico> lerDiagnosticos(SQLSMALLINT tipo, SQLHANDLE handle);

// The engine's error list for the records of a failed call: the errors first, then the
// informational records, each mapped by mapearErro, then `final` (3146 "ODBC--falha na
// chamada." for a failed statement). `restricaoDeChave` as mapearErro takes it.
std::vector<EntradaErro> listaDeErros(const std::vector<Diagnostico>& registros, Dialeto dialeto,
                                      TipoInstrucao tipo, bool restricaoDeChave,
                                      const EntradaErro& final);

// The entry ending the list of a failed statement.
EntradaErro entradaChamadaFalhou();

}  // namespace motor::odbc
