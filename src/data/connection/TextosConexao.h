// TextosConexao: the texts the opening derives: connect-string values, the per-program temp
// folder, the copy's file and lock names.
#pragma once

#include <string>

namespace dados {

// The value of `vChave` (exact case, first occurrence, e.g. "SERVER=") in a connect string,
// up to the next ";" or the end; an empty text when the key is absent. Never fails.
std::string pRetornaValorConexao(const std::string& vConexao, const std::string& vChave);

// The file-name part of a path: everything after the last path separator, the whole text
// when it holds none, an empty text when the path ends with one.
std::string NomeArquivoDoCaminho(const std::string& vLocalBanco);

// The per-program temp folder, ending with the path separator: under the profile folder's
// "Temp", "Halbek" when the title contains VIREO, nothing more for the executable TALVO, "QVR"
// for QVR, otherwise a folder named after the executable (tests on the upper-cased names).
std::string PastaTemporariaPrograma(const std::string& pastaPerfil,
                                    const std::string& tituloAplicacao,
                                    const std::string& nomeExecutavel);

// The lock-file name tested beside a copy: the file name upper-cased with every ".MDB"
// replaced by ".LDB".
std::string NomeArquivoBloqueio(const std::string& nomeArquivo);

}  // namespace dados
