// RegistroErros: every error the program reports, appended to a log file the shop can read
// when a box alone does not tell why (a server's own reason, say).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/apoio/Erros.h"
#include "platform/os/Sistema.h"

namespace dados {

// The log file: "erros.log" in the per-program temp folder under the profile (the folder of
// the private copies), for this program <profile>/Temp/AlterarCClassTrib/erros.log.
std::string CaminhoRegistroErros(const os::Sistema& sistema);

// Appends one entry: the date and time, the number, the text reported (every line), and every
// entry of the engine's error list, each "(number-description)". The value of every PWD= is
// written as ***. Makes the folders it needs; a log that cannot be written changes nothing
// else (the report goes on without it).
void RegistrarErro(os::Sistema& sistema, const motor::Errors& lista, int32_t numero,
                   const std::string& texto);

}  // namespace dados
