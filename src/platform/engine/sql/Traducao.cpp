// Traducao: the translator's entry points.
#include "platform/engine/sql/Traducao.h"

#include "platform/engine/sql/Analisador.h"
#include "platform/engine/sql/Lexico.h"

namespace motor::sql {

Instrucao traduzir(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada) {
    return Analisador(sqlAccess, colunaIndexada).instrucao();
}

Instrucao traduzirComParametros(std::string_view sqlAccess, const ColunaIndexada& colunaIndexada) {
    return Analisador(sqlAccess, colunaIndexada, true).instrucao();
}

FormaInstrucao formaDe(std::string_view sqlAccess) {
    FormaInstrucao f;
    for (Token& t : separarTokens(sqlAccess)) {
        f.chave += static_cast<char>('0' + static_cast<int>(t.tipo));
        if (t.tipo == TipoToken::Texto)
            f.textos.push_back(std::move(t.texto));
        else
            f.chave += t.texto;
        f.chave += '\x1f';
    }
    return f;
}

std::string traduzirExpressao(std::string_view expressaoAccess) {
    return Analisador(expressaoAccess).expressaoIsolada();
}

}  // namespace motor::sql
