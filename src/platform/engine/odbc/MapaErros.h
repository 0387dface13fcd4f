// MapaErros: the SQL Server error numbers the layer decides on, for the records of a failed
// server call (PostgreSQL's SQLSTATEs mapped; SQL Server's own numbers passed through).
#pragma once

#include <cstdint>
#include <string_view>

namespace motor::odbc {

// Which server the connection reaches: SQL Server (statements sent unchanged) or PostgreSQL
// (statements translated from Transact-SQL).
enum class Dialeto { SqlServer, PostgreSql };

// The kind of a Transact-SQL statement, as far as the error numbers depend on it.
enum class TipoInstrucao {
    Outra,
    Selecao,
    Insercao,
    Atualizacao,
    Exclusao,
    CriarTabela,
    CriarIndice,
    ExcluirTabela,
    ExcluirIndice,
    AdicionarColuna,
    ExcluirColuna,
    AlterarColuna,
    AdicionarRestricao,
    ExcluirRestricao,
    RenomearTabela,
    RenomearColuna,
    RenomearIndice,
};

// The number of one diagnostic record. For both servers: SQLSTATE class 08 is 10054 when the
// link broke (08S01) and 3151 otherwise; HYT00/HYT01 are 3234 (time-out). SQL Server: the
// native number, or 3146 when the driver gives none. PostgreSQL: by SQLSTATE and statement
// kind (table in MapaErros.cpp); 23505 is 2627 when `restricaoDeChave` (the duplicate is in a
// primary key or unique constraint) and 2601 for a unique index; an SQLSTATE without a row is
// 3146.
int32_t mapearErro(std::string_view sqlstate, int32_t nativo, Dialeto dialeto, TipoInstrucao tipo,
                   bool restricaoDeChave);

}  // namespace motor::odbc
