// RegistroErros: every error the program reports, appended to a log file the shop can read
// when a box alone does not tell why (a server's own reason, a refused password).
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/apoio/Erros.h"
#include "platform/os/Sistema.h"
#include "platform/ui/CaixaMensagem.h"

namespace dados {

// The log file: "erros.log" in the program's state folder (os::pastaEstado), by default
// ~/.local/state/alterar-cclasstrib/erros.log.
std::string CaminhoRegistroErros(const os::Sistema& sistema);

// The log's bound: when an entry would take it past this size, it becomes erros.log.1 (the
// older ones moving to .2 and .3, the oldest dropped) and a new log begins.
inline constexpr uintmax_t TamanhoMaximoRegistro = 256 * 1024;
inline constexpr int ArquivosAntigosRegistro = 3;

// Appends one entry: the date and time, the number, the text reported (every line), and every
// entry of the engine's error list, each "(number-description)". The value of every PWD= is
// written as ***. Makes the folders it needs; a log that cannot be written changes nothing
// else (the report goes on without it).
void RegistrarErro(os::Sistema& sistema, const motor::Errors& lista, int32_t numero,
                   const std::string& texto);

// Logs the box's text as the error `numero`, then shows the box; its answer.
ui::Resposta MostrarRegistrando(os::Sistema& sistema, const motor::Errors& lista,
                                ui::CaixaMensagem& caixa, int32_t numero,
                                const ui::Mensagem& mensagem);

}  // namespace dados
