// Fuzz target: the translator of the layer's Transact-SQL for PostgreSQL. Any batch either
// translates or fails with the server error it raises for what it cannot write (a base::Erro).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Erro.h"
#include "platform/engine/odbc/tsql/Traducao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string_view lote(reinterpret_cast<const char*>(dados), tamanho);
    try {
        for (const auto& instrucao : motor::odbc::traduzirLote(lote, {"tabela_oper"}))
            motor::odbc::textoDe(instrucao, 7);
    } catch (const base::Erro&) {
    }
    return 0;
}
