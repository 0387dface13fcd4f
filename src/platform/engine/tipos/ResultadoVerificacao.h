// ResultadoVerificacao: what the check of a database file found (DBEngine::VerificarBanco).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace motor {

struct ResultadoVerificacao {
    bool comSomas = false;  // the file's pages carry checksums (files made before do not)
    int64_t paginas = 0;    // the pages checked against their checksums
    std::vector<int64_t> paginasDanificadas;        // those whose checksum does not match
    std::vector<std::string> problemasIntegridade;  // SQLite's integrity check, one a line
    bool semProblemas() const { return paginasDanificadas.empty() && problemasIntegridade.empty(); }
};

}  // namespace motor
