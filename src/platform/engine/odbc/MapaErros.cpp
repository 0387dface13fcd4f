// The table from PostgreSQL's SQLSTATEs (with the statement kind) to SQL Server's numbers.
#include "platform/engine/odbc/MapaErros.h"

#include <array>
#include <optional>

#include "platform/engine/odbc/ErroServidor.h"

namespace motor::odbc {

namespace {

using T = TipoInstrucao;

struct Linha {
    std::string_view estado;
    std::optional<TipoInstrucao> tipo;  // none: any statement kind (rows with a kind come first)
    int32_t numero;
};

// Rows are searched in order: the first whose SQLSTATE matches and whose kind is none or the
// statement's own wins. docs/servidor.md shows the same table.
constexpr auto tabela = std::to_array<Linha>({
    {"23505", T::CriarIndice, 1505},  // a unique index over duplicate rows
    {"23505", T::AdicionarRestricao, 1505},
    {"23502", std::nullopt, 515},   // NULL into a NOT NULL column
    {"23503", std::nullopt, 547},   // foreign key
    {"23514", std::nullopt, 547},   // check constraint
    {"22001", std::nullopt, 8152},  // text longer than the column
    {"22003", std::nullopt, 8115},  // number out of range
    {"22P02", std::nullopt, 245},   // conversion of a text failed
    {"22007", std::nullopt, 241},   // date conversion
    {"22008", std::nullopt, 242},   // date out of range
    {"22012", std::nullopt, 8134},  // division by zero
    {"40P01", std::nullopt, 1205},  // deadlock victim
    {"40001", std::nullopt, 1205},  // serialization failure: retry, as after a deadlock
    {"55P03", std::nullopt, 1222},  // lock request time-out
    {"57014", std::nullopt, TempoEsgotado},
    {"42P07", T::CriarIndice, 1913},
    {"42P07", T::RenomearTabela, 15335},
    {"42P07", T::RenomearIndice, 15335},
    {"42P07", std::nullopt, 2714},
    {"42710", std::nullopt, 2714},  // a constraint of that name exists
    {"42P01", T::ExcluirTabela, 3701},
    {"42P01", T::ExcluirIndice, 3701},
    {"42P01", T::RenomearTabela, 15225},
    {"42P01", T::RenomearColuna, 15248},
    {"42P01", T::RenomearIndice, 15248},
    {"42P01", T::AdicionarColuna, 4902},
    {"42P01", T::ExcluirColuna, 4902},
    {"42P01", T::AlterarColuna, 4902},
    {"42P01", T::AdicionarRestricao, 4902},
    {"42P01", T::ExcluirRestricao, 4902},
    {"42P01", T::CriarIndice, 1088},  // the table to index does not exist
    {"42P01", std::nullopt, 208},     // invalid object name
    {"42704", T::ExcluirRestricao, 3728},
    {"42704", T::RenomearIndice, 15248},
    {"42704", std::nullopt, 3701},  // index to drop not found
    {"42701", T::RenomearColuna, 15335},
    {"42701", std::nullopt, 2705},
    {"42703", T::ExcluirColuna, 4924},
    {"42703", T::AlterarColuna, 4924},
    {"42703", T::RenomearColuna, 15248},
    {"42703", T::AdicionarRestricao, 1752},      // a default for a column that does not exist
    {"42703", std::nullopt, 207},                // invalid column name
    {"42601", std::nullopt, 102},                // syntax
    {"42883", std::nullopt, 195},                // not a recognised function
    {"53100", std::nullopt, 1105},               // disk full: SQL Server's "filegroup is full"
    {"42P16", std::nullopt, 8110},               // a second primary key
    {"428C9", std::nullopt, 544},                // explicit value for an identity column
    {"42501", std::nullopt, 229},                // permission denied
    {"53200", std::nullopt, 701},                // out of memory
    {"57P03", std::nullopt, ConexaoOdbcFalhou},  // the server is starting or stopping
});

std::optional<int32_t> procurar(std::string_view estado, TipoInstrucao tipo) {
    for (const Linha& l : tabela) {
        if (l.estado == estado && (!l.tipo || *l.tipo == tipo)) return l.numero;
    }
    return std::nullopt;
}

}  // namespace

int32_t mapearErro(std::string_view sqlstate, int32_t nativo, Dialeto dialeto, TipoInstrucao tipo,
                   bool restricaoDeChave) {
    if (sqlstate == "08S01") return ConexaoReiniciada;
    if (sqlstate.substr(0, 2) == "08") return ConexaoOdbcFalhou;
    if (sqlstate == "HYT00" || sqlstate == "HYT01") return TempoEsgotado;
    if (dialeto == Dialeto::SqlServer) return nativo != 0 ? nativo : ChamadaOdbcFalhou;
    // The backend was ended (administrator command, crash): the link is gone.
    if (sqlstate == "57P01" || sqlstate == "57P02") return ConexaoReiniciada;
    if (sqlstate == "23505" && tipo != T::CriarIndice && tipo != T::AdicionarRestricao) {
        return restricaoDeChave ? 2627 : 2601;
    }
    return procurar(sqlstate, tipo).value_or(ChamadaOdbcFalhou);
}

}  // namespace motor::odbc
