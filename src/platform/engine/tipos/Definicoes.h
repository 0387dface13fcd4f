// Definicoes: what a field and an index are, as the catalog keeps them and every room reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/tipos/TiposCampo.h"

namespace motor::detalhe {

// What a field is, as the catalog keeps it.
struct DefinicaoCampo {
    std::string nome;
    int16_t tipo = static_cast<int16_t>(TipoCampo::Texto);
    int32_t tamanho = 0;  // characters for Texto; bytes for the others (set from the type)
    int32_t atributos = 0;
    std::string valorPadrao;   // the default as written (an expression text), "" for none
    std::string padraoSqlite;  // the same default translated for SQLite, in parentheses
    bool permiteVazio = false;
    bool obrigatorio = false;
    bool operator==(const DefinicaoCampo&) const = default;
};

// What an index is, as the catalog keeps it.
struct DefinicaoIndice {
    std::string nome;
    bool primario = false;
    bool unico = false;  // a primary index is always unique
    bool ignoraNulos = false;
    bool obrigatorio = false;         // no key field may be Null
    std::vector<std::string> campos;  // key fields in order
    std::vector<bool> descendente;    // per key field
    std::string nomeSqlite;           // the SQLite index that holds it
    bool operator==(const DefinicaoIndice&) const = default;
};

}  // namespace motor::detalhe
