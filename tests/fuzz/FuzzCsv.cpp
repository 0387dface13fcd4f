// Fuzz target: the CSV reader of the console (and of the journal of update runs). Any input is
// read record by record or refused with base::Erro 3001; every record read, written back by the
// writer, reads back as the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/Erro.h"
#include "common/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
    std::istringstream entrada(std::string(reinterpret_cast<const char*>(dados), tamanho));
    std::vector<comum::CampoCsv> registro, relido;
    try {
        while (comum::lerRegistro(entrada, registro)) {
            std::vector<std::string> campos;
            for (const auto& campo : registro)
                campos.push_back(campo ? comum::textoCsv(*campo) : "");
            std::istringstream escrito(comum::linhaCsv(campos) + "\n");
            if (!comum::lerRegistro(escrito, relido) || relido != registro) std::abort();
        }
    } catch (const base::Erro& e) {
        if (e.numero() != 3001) std::abort();
    }
    return 0;
}
