// Progresso: the line that tells a person at a terminal how far a long command has got. It is
// written to the error output, rewritten in place at most ten times a second, and erased when the
// command ends, so nothing of it stays in what the command wrote.
#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace basedados {

class Progresso {
  public:
    // `ativo` false (not a terminal, or -q): the line is never written.
    Progresso(std::ostream& erros, bool ativo);
    ~Progresso();
    Progresso(const Progresso&) = delete;
    Progresso& operator=(const Progresso&) = delete;

    // The line's new text; shown now when `agora`, else when the last one is old enough.
    void mostrar(const std::string& texto, bool agora = false);
    // Erases the line (before the command writes its results or a failure).
    void apagar();

  private:
    std::ostream& erros_;
    bool ativo_;
    bool visivel_ = false;
    std::chrono::steady_clock::time_point ultima_{};
};

}  // namespace basedados
