// Descritor: a file descriptor closed when it goes out of scope, without ever dropping the
// locks the database engine of this process holds on the same file.
#pragma once

#include <sys/types.h>

#include <string>

namespace os {

// POSIX record locks (the ones SQLite takes on a database file) belong to the process and the
// file: closing ANY descriptor of the file in the process releases all of them, and another
// process could then write in the middle of the engine's transaction. So, as SQLite does with
// its own descriptors, a descriptor of a file the engine holds locked is not closed at once: it
// is put aside and closed when the engine's last lock on that file is let go.
class Descritor {
  public:
    explicit Descritor(int fd) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() { fechar(); }
    int fd() const { return fd_; }
    bool valido() const { return fd_ >= 0; }
    // Closes now (or puts aside, see above); false when the close reported a failure (a write
    // that did not reach the disk). A descriptor put aside reports none: the files the engine
    // holds are only ever read through one.
    bool fechar();

  private:
    int fd_;
};

// What identifies a file whatever its name: its device and inode.
struct IdentidadeArquivo {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    auto operator<=>(const IdentidadeArquivo&) const = default;
};

// The database engine's openings of its files and their locks, one call each when an opening
// of the engine opens the file, takes its first lock (before taking it), lets its last lock go
// (after letting it go) and closes the file. The descriptors put aside for a file are closed
// when no opening of the engine holds a lock on it.
void arquivoDoMotorAberto(const IdentidadeArquivo& arquivo);
void arquivoDoMotorTravado(const IdentidadeArquivo& arquivo);
void arquivoDoMotorDestravado(const IdentidadeArquivo& arquivo);
void arquivoDoMotorFechado(const IdentidadeArquivo& arquivo);
// True while the engine of this process has the file at `caminho` open.
bool arquivoDoMotor(const std::string& caminho);

}  // namespace os
