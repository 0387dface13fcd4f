// ErroServidor: the failure of a server call, with the whole error list the engine reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Erro.h"

namespace motor::odbc {

// Numbers of the engine's own entries.
inline constexpr int32_t ChamadaOdbcFalhou = 3146;   // "ODBC--falha na chamada."
inline constexpr int32_t ConexaoOdbcFalhou = 3151;   // connection failed or lost
inline constexpr int32_t ConexaoReiniciada = 10054;  // the server dropped the connection
inline constexpr int32_t TempoEsgotado = 3234;       // the server did not answer in time
inline constexpr int32_t IsamNaoEncontrado = 3170;   // a connect text that is not "ODBC;..."

// One entry of the engine's error list.
struct EntradaErro {
    int32_t numero = 0;
    std::string descricao;
    bool operator==(const EntradaErro&) const = default;
};

// Raised by every failing server call. numero() and descricao() are those of the last entry
// (3146 "ODBC--falha na chamada.", or 3151 when no connection could be made); entradas() is the
// list the engine must publish as DBEngine.Errors: the server's entries first (already mapped
// to SQL Server's numbers), the engine's own last.
class ErroServidor : public base::Erro {
  public:
    explicit ErroServidor(std::vector<EntradaErro> entradas);
    const std::vector<EntradaErro>& entradas() const { return entradas_; }
    // True when the connection is gone (an entry 3151 or 10054): the pool has dropped it.
    bool conexaoPerdida() const;

  private:
    std::vector<EntradaErro> entradas_;
};

// The failure `numero` of the layer itself (no server entry): a list of that one entry.
ErroServidor erroProprio(int32_t numero, const std::string& descricao);

}  // namespace motor::odbc
