// Banco: the fixtures of the suite: a folder of its own, a Talvo database of demo products,
// its products read back, SQLite's integrity check and a file's exact bytes.
#pragma once

#include <map>
#include <string>

namespace robustez {

inline constexpr const char* Senha = "SenhaRobusta7";

// A new empty folder, removed with everything in it at the end. On a memory file system when
// the machine has one (the suite's many runs then cost no disk syncs; a killed process leaves
// the same bytes there as on a disk).
class Pasta {
  public:
    explicit Pasta(const std::string& prefixo);
    ~Pasta();
    Pasta(const Pasta&) = delete;
    Pasta& operator=(const Pasta&) = delete;
    const std::string& caminho() const { return caminho_; }
    std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }

  private:
    std::string caminho_;
};

// Makes `caminho` a Talvo 11 database with the password `senha` and the first `quantidade`
// demo products.
void criarTalvo(const std::string& caminho, int quantidade, const std::string& senha = Senha);

// A product's columns as text, tab-separated: NCM, CCLASSTRIB, DESCRICAO, the three dates
// ("<NULL>" for NULL).
struct Produto {
    std::string ncm, cClassTrib, descricao, dataAtualizado, dataQvr, dataWeb;
    bool operator==(const Produto&) const = default;
};
using Produtos = std::map<std::string, Produto>;  // by CODIGO

// Opens the file as the program does (read-write, with the password) and reads every product.
// Raises the engine's error when it cannot.
Produtos lerProdutos(const std::string& caminho, const std::string& senha = Senha);

// SQLite's own verdict on the file ("ok" when sound), read without the engine, followed by a
// line per page whose checksum does not match when the file has checksums.
std::string integridade(const std::string& caminho);

// The file's bytes ("" for a missing file).
std::string conteudo(const std::string& caminho);
void gravar(const std::string& caminho, const std::string& bytes);

}  // namespace robustez
