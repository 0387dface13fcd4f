// Fuzz target: the Access SQL translator. Any text either translates or fails with the engine's
// error (base::Erro); nothing else may happen (no crash, no other exception, no hang).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Erro.h"
#include "platform/engine/sql/Traducao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    try {
        motor::sql::traduzir(texto, [](std::string_view, std::string_view) {
            return motor::sql::IndiceDaColuna{motor::sql::IndiceDaColuna::Tipo::DoArquivo, {}};
        });
    } catch (const base::Erro&) {
    }
    try {
        motor::sql::traduzirExpressao(texto);
    } catch (const base::Erro&) {
    }
    return 0;
}
