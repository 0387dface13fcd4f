// Progresso: a carriage return and the terminal's erase-to-end-of-line around each text.
#include "tools/basedados/Progresso.h"

#include <ostream>

namespace basedados {

namespace {
// Keeps one status line on the error stream: mostrar overwrites it in place, apagar clears it, and
// visivel_ tells both whether it is there. Unforced updates within 100 ms of the last one are
// dropped.
constexpr auto intervalo = std::chrono::milliseconds(100);
}

Progresso::Progresso(std::ostream& erros, bool ativo) : erros_(erros), ativo_(ativo) {}

Progresso::~Progresso() {
    apagar();
}

void Progresso::mostrar(const std::string& texto, bool agora) {
    if (!ativo_) return;
    const auto instante = std::chrono::steady_clock::now();
    // The first text after apagar is shown without waiting.
    if (!agora && visivel_ && instante - ultima_ < intervalo) return;
    ultima_ = instante;
    visivel_ = true;
    erros_ << "\r" << texto << "\033[K" << std::flush;
}

void Progresso::apagar() {
    if (!visivel_) return;
    visivel_ = false;
    erros_ << "\r\033[K" << std::flush;
}

}  // namespace basedados
