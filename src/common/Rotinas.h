// Rotinas: the program's shared file and folder helpers, its digits filter, and the copying of
// table definitions and records between databases.
#pragma once

#include <string>

#include "platform/os/Sistema.h"

namespace motor {
class Database;
class Recordset;
}  // namespace motor

namespace comum {

// Paths are absolute or relative to the current folder. No routine keeps state between calls.
class Rotinas {
  public:
    explicit Rotinas(os::Sistema& sistema);

    // Lets pending window events run, then tries to open the file for reading. True when that
    // worked; a folder, a missing file, an empty path and a file held open elsewhere without
    // sharing give False. Never raises.
    bool ExisteArquivo(const std::string& vArquivo);
    // True when the path is a folder; False otherwise and on any failure. Never raises.
    bool ExisteDiretorio(const std::string& vDiretorio);
    // Creates the folder (one level) unless it exists; errors of the creation are raised.
    void CriarDiretorio(const std::string& vDiretorio);
    // Deletes the file, retrying for up to 10 seconds while it still opens for reading and
    // letting window events run between attempts. Never raises and does not say whether the
    // file went.
    void ApagarArquivo(const std::string& vArquivo);
    // When the source exists: deletes the target (as ApagarArquivo), then renames or moves the
    // source there; errors of the rename are raised. A missing source, or a target that is the
    // source's own name in its own folder, changes nothing.
    void RenomearArquivo(const std::string& vOrigem, const std::string& vDestino);
    // When the source exists: deletes the target (as ApagarArquivo), copies the source there,
    // and with vMover deletes the source. Errors of the copy are raised (the source then stays).
    // A missing source, or a target that is the source's own name in its own folder, changes
    // nothing.
    void CopiarArquivo(const std::string& vOrigem, const std::string& vDestino, bool vMover);
    // The decimal digits of the text, in their order; "" for an empty or blank text.
    static std::string SomenteNumeros(const std::string& vTexto);

    // ---- table definitions and records between databases --------------------------------
    // Recreates table vTabelaOrigem of vBancoOrigem in vBancoDestino: the first table there
    // named vTabelaDestino (any case) is deleted, then a new one gets the source's fields
    // (text and memo fields always allowing zero length) and, with vCopiarIndices, its indexes
    // (name, fields, uniqueness). An owner prefix ("dbo.") is dropped from vTabelaDestino,
    // which keeps the shortened name. True when the new table was appended; False at the first
    // failure, what was done before it (the deletion too) staying done.
    static bool CopiarEstruturaTabela(motor::Database& vBancoOrigem, motor::Database& vBancoDestino,
                                      const std::string& vTabelaOrigem, std::string& vTabelaDestino,
                                      bool vCopiarIndices);
    // Assigns to the current record of vRecordsetDestino (being edited or added by the caller;
    // not saved here) the values of the same-named fields of the current record of
    // vRecordsetOrigem, Null included. Fields in vCamposNaoCopiar (",NOME,QTD,", names in upper
    // case) are not copied; those also in vCamposZerar are set to 0. True when every field was
    // handled; False at the first failure, the values assigned before it staying assigned.
    static bool CopiarCamposRegistro(motor::Recordset& vRecordsetOrigem,
                                     motor::Recordset& vRecordsetDestino,
                                     const std::string& vCamposNaoCopiar,
                                     const std::string& vCamposZerar);

  private:
    os::Sistema& sistema_;
};

}  // namespace comum
