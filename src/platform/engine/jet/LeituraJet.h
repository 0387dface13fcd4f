// LeituraJet: a Jet (Jet 3 or Jet 4) file read through mdbtools' library (libmdb): its
// tables as the engine's definitions, and their rows. The file is read into memory once and
// checked (CabecalhoJet) before the library sees it; the file itself is never written.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/jet/CabecalhoJet.h"
#include "platform/engine/sessao/Catalogo.h"

namespace motor::detalhe {

// One value of a row, in the form SQLite keeps it (docs/formato-arquivo.md).
struct CelulaJet {
    enum class Tipo { Nulo, Inteiro, Real, Texto, Bytes } tipo = Tipo::Nulo;
    int64_t inteiro = 0;
    double real = 0;
    std::string texto;  // UTF-8 text, or the bytes of a binary value
};

class ArquivoJet {
  public:
    // Reads and checks the file `caminho`, whose first page `formato` describes; `senha` must
    // be the file's password when it has one. Raises 3043 (cannot be read), 3049 (damaged),
    // 3031 (wrong password).
    ArquivoJet(const std::string& caminho, const FormatoJet& formato, const std::string& senha);
    ~ArquivoJet();
    ArquivoJet(const ArquivoJet&) = delete;
    ArquivoJet& operator=(const ArquivoJet&) = delete;

    // The user tables, with their fields and indexes as the engine describes them. A default
    // the engine's SQL cannot read (GenGUID(), say) is left out. Raises 3049.
    const std::vector<DefinicaoTabela>& tabelas() const { return tabelas_; }
    // True when the file has a database password.
    bool temSenha() const { return temSenha_; }

    // Calls `linha` with each row of table `tabela` (one of tabelas()), its values in the
    // order of its fields. Raises 3049 when the rows cannot be read.
    void lerLinhas(const DefinicaoTabela& tabela,
                   const std::function<void(const std::vector<CelulaJet>&)>& linha) const;

  private:
    struct Biblioteca;
    std::string caminho_;
    FormatoJet formato_;
    std::vector<unsigned char> dados_;
    std::unique_ptr<Biblioteca> mdb_;
    std::vector<DefinicaoTabela> tabelas_;
    bool temSenha_ = false;
};

}  // namespace motor::detalhe
