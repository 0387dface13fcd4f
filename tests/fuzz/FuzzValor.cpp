// Fuzz target: the conversions of Valor under the Brazilian settings, and DateSerial on
// arbitrary numbers. A conversion gives a value or raises the runtime's error (base::Erro);
// a Currency and a date read from a text write back to a text that reads as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Datas.h"
#include "base/Erro.h"
#include "base/Valor.h"

namespace {

template <class F>
void tentar(F&& f) {
    try {
        f();
    } catch (const base::Erro&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    const base::Regional r = base::Regional::brasileiro();
    const base::Valor v(std::string(reinterpret_cast<const char*>(dados), tamanho));
    tentar([&] { base::Valor(v.duplo(r)).texto(r); });
    tentar([&] { v.inteiro(r); });
    tentar([&] { v.longo(r); });
    tentar([&] { v.booleano(r); });
    tentar([&] {
        const base::Moeda m = v.moeda(r);
        if (base::Valor(base::Valor(m).texto(r)).moeda(r) != m) std::abort();
    });
    tentar([&] {
        const base::DataSerial d = v.data(r);
        const std::string texto = base::Valor(d).texto(r);
        if (base::Valor(texto).data(r).dias != d.dias) std::abort();
    });
    if (tamanho >= 12) {
        int32_t partes[3];
        std::memcpy(partes, dados, sizeof partes);
        tentar([&] { base::DateSerial(partes[0], partes[1], partes[2]); });
        tentar([&] { base::TimeSerial(partes[0], partes[1], partes[2]); });
    }
    return 0;
}
