// ArquivoBloqueio: the lock file <name>.ldb that lies beside a database file while any process
// has it open.
#pragma once

#include <memory>
#include <string>

namespace motor::detalhe {

// The lock file's path for a database path: the extension replaced by ".ldb" (Talvo.mdb ->
// Talvo.ldb), ".ldb" appended when the name has none.
std::string caminhoBloqueio(const std::string& caminhoBase);

// True while some opening holds the lock file `caminho` (DBEngine.h, BloqueioEmUso).
bool bloqueioEmUso(const std::string& caminho);

// One opening's hold on the lock file. Every opening holds an open-file-description lock on
// the file's first byte: shared for a shared opening, exclusive for an exclusive one, so a
// conflict is seen at once and a process that died holds nothing (its lock went with it, and
// the file it left is simply taken over). The last holder to let go removes the file.
class ArquivoBloqueio {
  public:
    // Takes the lock. Raises 3356 when the kinds conflict, 3050 when the file cannot be made
    // (except for a read-only opening, which then goes on without one: nothing is returned).
    static std::unique_ptr<ArquivoBloqueio> adquirir(const std::string& caminhoBase, bool exclusivo,
                                                     bool somenteLeitura);
    ~ArquivoBloqueio();
    ArquivoBloqueio(const ArquivoBloqueio&) = delete;
    ArquivoBloqueio& operator=(const ArquivoBloqueio&) = delete;

  private:
    ArquivoBloqueio(std::string caminho, int descritor);

    std::string caminho_;
    int descritor_;
};

}  // namespace motor::detalhe
