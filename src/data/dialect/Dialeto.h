// Dialeto: what the SQL builders read of the database at hand.
#pragma once

#include <cstdint>

#include "base/Regional.h"
#include "data/Codigos.h"

namespace dados {

// The kind of database (kTipoAccess, kTipoSqlServer) and the regional settings used to write a
// number or read a date. The settings must outlive the value.
struct Dialeto {
    int32_t tipo = kTipoAccess;
    const base::Regional& regional;

    bool eSqlServer() const { return dados::eSqlServer(tipo); }
};

}  // namespace dados
