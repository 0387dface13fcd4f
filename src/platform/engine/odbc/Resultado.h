// Resultado: what a server statement gives back: its result sets (columns with engine type
// codes and sizes, rows of values) and the row count of its last statement.
#pragma once

#include <sql.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Valor.h"
#include "platform/engine/tipos/TiposCampo.h"

namespace motor::odbc {

struct Coluna {
    std::string nome;
    TipoCampo tipo = TipoCampo::Texto;
    int32_t tamanho = 0;  // characters for Texto, bytes for the others
};

// An index of a server table: its name as the table's own (without the "table." that the
// PostgreSQL translation puts in front), its key columns in order, and whether it is unique or
// the primary key.
struct IndiceServidor {
    std::string nome;
    std::vector<std::string> colunas;
    bool unico = false;
    bool primario = false;
};

struct ConjuntoLinhas {
    std::vector<Coluna> colunas;
    std::vector<std::vector<base::Valor>> linhas;  // one value per column, Null possible
};

struct Resultado {
    // Every result set that has columns, in the server's order.
    std::vector<ConjuntoLinhas> conjuntos;
    // The row count of the last statement (what @@ROWCOUNT would say next).
    int32_t registrosAfetados = 0;

    // The first result set with columns (what a pass-through query definition opens), or none.
    const ConjuntoLinhas* primeiro() const { return conjuntos.empty() ? nullptr : &conjuntos[0]; }
    // The last one (the row of a command that ends with SELECT @@RowCount), or none.
    const ConjuntoLinhas* ultimo() const { return conjuntos.empty() ? nullptr : &conjuntos.back(); }
};

// Reads the open result of `instrucao`: its columns, named as `grafias` spells them (a
// lower-case name the statement wrote otherwise), and all its rows. When the driver fails it
// calls `falhou`, which raises the failure.
ConjuntoLinhas lerConjunto(SQLHSTMT instrucao, const std::map<std::string, std::string>& grafias,
                           const std::function<void()>& falhou);

}  // namespace motor::odbc
