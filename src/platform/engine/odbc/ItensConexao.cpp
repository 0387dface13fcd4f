// ItensConexao: connect texts by ODBC's grammar.
#include "platform/engine/odbc/ItensConexao.h"

#include "base/Texto.h"

namespace motor::odbc {

std::vector<ItemConexao> ItensConexao(std::string_view texto) {
    std::vector<ItemConexao> itens;
    size_t i = 0;
    while (i < texto.size()) {
        const size_t fimItem = texto.find_first_of(";=", i);
        if (fimItem == std::string_view::npos || texto[fimItem] == ';') {
            // An item without "=" carries nothing.
            i = fimItem == std::string_view::npos ? texto.size() : fimItem + 1;
            continue;
        }
        ItemConexao item;
        item.chave = std::string(texto.substr(i, fimItem - i));
        size_t j = fimItem + 1;
        item.inicioValor = j;
        size_t semBranco = j;
        while (semBranco < texto.size() && texto[semBranco] == ' ') ++semBranco;
        if (semBranco < texto.size() && texto[semBranco] == '{') {
            j = semBranco + 1;
            while (j < texto.size()) {
                if (texto[j] == '}') {
                    if (j + 1 < texto.size() && texto[j + 1] == '}') {
                        item.valor += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                item.valor += texto[j++];
            }
            // Anything between the closing brace and the next ";" belongs to no value.
            const size_t ponto = texto.find(';', j);
            item.fimValor = j;
            i = ponto == std::string_view::npos ? texto.size() : ponto + 1;
        } else {
            const size_t ponto = texto.find(';', j);
            item.fimValor = ponto == std::string_view::npos ? texto.size() : ponto;
            item.valor = std::string(texto.substr(j, item.fimValor - j));
            i = item.fimValor + 1;
        }
        itens.push_back(std::move(item));
    }
    return itens;
}

bool ChaveDeSenha(std::string_view chave) {
    const std::string c = base::UCase(base::Trim(std::string(chave)));
    return c == "PWD" || c == "PASSWORD";
}

std::string SenhaDaConexao(std::string_view texto) {
    for (const ItemConexao& item : ItensConexao(texto))
        if (ChaveDeSenha(item.chave)) return item.valor;
    return {};
}

std::string ValorConexao(std::string_view valor) {
    const bool chaves = valor.find_first_of(";{}") != std::string_view::npos ||
                        (!valor.empty() && (valor.front() == ' ' || valor.back() == ' '));
    if (!chaves) return std::string(valor);
    return "{" + base::Replace(std::string(valor), "}", "}}") + "}";
}

}  // namespace motor::odbc
