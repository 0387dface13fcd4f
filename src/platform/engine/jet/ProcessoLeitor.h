// ProcessoLeitor: mdbtools' library run in a child process of its own. The library trusts the
// file it reads: a damaged Jet file can make it crash, loop or allocate without end (a
// property list read as endless, say), which no check made beforehand can rule out. In a
// child, with limits on its memory and CPU time, any of that ends the child alone, and the
// opening reports a damaged file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace motor::detalhe {

// What the child sends back while it works.
class CanalLeitor {
  public:
    explicit CanalLeitor(int descritor) : descritor_(descritor) {}
    // A table copied: its name and its rows (heard by the parent's `progresso`).
    void progresso(const std::string& tabela, int64_t linhas);

  private:
    friend std::string lerNoProcessoLeitor(const std::string&, uint64_t,
                                           const std::function<std::string(CanalLeitor&)>&,
                                           const std::function<void(const std::string&, int64_t)>&);
    void enviar(char tipo, const std::string& dados);
    int descritor_;
};

// Runs `trabalho` in a child process and returns what it returns. A base::Erro it raises is
// raised here with its number and description; `progresso` hears what it sends. A child that
// dies (a crash, its memory or CPU limit, both made from `tamanhoArquivo`) raises 3049 naming
// `caminho`. Raises 3035 when no child can be made.
std::string lerNoProcessoLeitor(const std::string& caminho, uint64_t tamanhoArquivo,
                                const std::function<std::string(CanalLeitor&)>& trabalho,
                                const std::function<void(const std::string&, int64_t)>& progresso);

}  // namespace motor::detalhe
