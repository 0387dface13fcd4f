// MarcaArquivo: what identifies the content of a database file at one moment.
#pragma once

#include <cstdint>
#include <string>

namespace motor {

// The file's size, its time of last change and a digest of its bytes.
struct MarcaArquivo {
    int64_t tamanho = 0;
    int64_t modificadoNs = 0;
    std::string resumo;
    bool operator==(const MarcaArquivo&) const = default;
};

}  // namespace motor
