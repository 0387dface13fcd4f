// Turns a row's text into a GoogleTest case name: letters, digits and underscores only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace teste {

// Returns the text with every run of other characters as one '_', cut to 40 characters, then
// "_" and the row's index so two rows with the same text still get different names.
inline std::string nomeCaso(std::string_view texto, std::size_t indice) {
    std::string nome;
    for (const char c : texto) {
        const bool letraOuDigito =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (letraOuDigito) {
            nome += c;
        } else if (!nome.empty() && nome.back() != '_') {
            nome += '_';
        }
        if (nome.size() >= 40) {
            break;
        }
    }
    while (!nome.empty() && nome.back() == '_') {
        nome.pop_back();
    }
    return (nome.empty() ? std::string("caso") : nome) + "_" + std::to_string(indice);
}

}  // namespace teste
