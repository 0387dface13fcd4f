// Manual: the user manual (docs/manual.md), built into the program so that F1 always finds it.
#pragma once

namespace atualizador {

// The manual's Markdown text.
const char* TextoManual();

}  // namespace atualizador
