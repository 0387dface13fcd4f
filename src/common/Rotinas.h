// Rotinas: the program's shared file and folder helpers and its digits filter.
#pragma once

#include <string>

#include "platform/os/Sistema.h"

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
    // source there; errors of the rename are raised. A missing source changes nothing.
    void RenomearArquivo(const std::string& vOrigem, const std::string& vDestino);
    // When the source exists: deletes the target (as ApagarArquivo), copies the source there,
    // and with vMover deletes the source. Errors of the copy are raised (the source then stays).
    // A missing source changes nothing.
    void CopiarArquivo(const std::string& vOrigem, const std::string& vDestino, bool vMover);
    // The decimal digits of the text, in their order; "" for an empty or blank text.
    static std::string SomenteNumeros(const std::string& vTexto);

  private:
    os::Sistema& sistema_;
};
