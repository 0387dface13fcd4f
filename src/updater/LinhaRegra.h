// LinhaRegra: reading a rule back from its row text, and the errors of a missing recordset.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/engine/Recordset.h"

namespace atualizador {

struct RegraDaLinha {
    std::string ncm;
    std::string cClassTrib;
    std::string palavras;  // empty when the row has none
};

// The text before the first " -> ". A row without it raises base::Erro 5, as the runtime's
// Left does for a negative length.
std::string ncmDaLinha(const std::string& texto);
// NCM, cClassTrib (up to the first " | ") and the words after it.
RegraDaLinha lerLinha(const std::string& texto);

// The description condition of a rule with words (a description holding one of the terms),
// empty for a rule without. `curingas` turns each "'*term*') " piece into the open database's
// wildcards (the layer's Con_CaracterEspecial).
std::string filtroDaRegra(const RegraDaLinha& regra,
                          const std::function<std::string(const std::string&)>& curingas);

// The statement that selects `colunas` of the products of a rule: NCM beginning with the
// rule's, a code other than the rule's or none yet (NULL), and the rule's description filter.
std::string instrucaoDaRegra(const RegraDaLinha& regra,
                             const std::function<std::string(const std::string&)>& curingas,
                             const std::string& colunas = "CODIGO");

// A text as an SQL literal: in apostrophes, inner apostrophes doubled.
std::string literalSql(const std::string& texto);

// The recordset, or base::Erro 91 when the layer gave none (no open database).
std::unique_ptr<motor::Recordset> exigirRecordset(std::unique_ptr<motor::Recordset> rs);

}  // namespace atualizador
