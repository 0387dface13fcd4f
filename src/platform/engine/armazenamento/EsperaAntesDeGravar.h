// EsperaAntesDeGravar: what must reach the disk before a commit's pages (DBEngine::AntesDeGravar,
// a run's journal) runs in another thread while SQLite begins the commit (the sync of its
// rollback journal, which changes nothing in the file), and the file's first page write of the
// commit waits for it: the two disk flushes overlap, and no page of the commit reaches the file
// before what must precede it is on the disk.
#pragma once

#include <exception>
#include <functional>
#include <future>

namespace motor::detalhe {

class EsperaAntesDeGravar {
  public:
    // Starts `acao` (nothing when empty). While this object lives, the writes of a database
    // file's pages in this thread wait for it (esperarAntesDeEscrever).
    explicit EsperaAntesDeGravar(const std::function<void()>& acao);
    // Waits for the action, if still running, without raising.
    ~EsperaAntesDeGravar();
    EsperaAntesDeGravar(const EsperaAntesDeGravar&) = delete;
    EsperaAntesDeGravar& operator=(const EsperaAntesDeGravar&) = delete;

    // Waits for the action and raises its failure.
    void concluir();

  private:
    friend bool esperarAntesDeEscrever();
    // Waits once; false when the action failed.
    bool esperar();

    std::future<void> acao_;
    std::exception_ptr falha_;
    EsperaAntesDeGravar* anterior_;
};

// For the VFS, before it writes a page of a database file: waits for the action of this
// thread's EsperaAntesDeGravar, if any. False when it failed: the write must not happen.
bool esperarAntesDeEscrever();

}  // namespace motor::detalhe
