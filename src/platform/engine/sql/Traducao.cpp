// Traducao: the translator's entry points.
#include "platform/engine/sql/Traducao.h"

#include "platform/engine/sql/Analisador.h"

namespace motor::sql {

Instrucao traduzir(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada) {
    return Analisador(sqlAccess, colunaIndexada).instrucao();
}

std::string traduzirExpressao(std::string_view expressaoAccess) {
    return Analisador(expressaoAccess).expressaoIsolada();
}

}  // namespace motor::sql
