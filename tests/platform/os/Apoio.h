// Apoio: what file tests share: a fresh folder per test, small file helpers, the number of the
// error a call raises.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>

#include "base/Erro.h"

namespace teste {

class PastaTemporaria {
  public:
    PastaTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "teste-XXXXXX").string();
        if (::mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp falhou");
        caminho_ = modelo;
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    ~PastaTemporaria() {
        std::error_code ignorado;
        std::filesystem::permissions(caminho_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignorado);
        std::filesystem::remove_all(caminho_, ignorado);
    }

    const std::string& caminho() const { return caminho_; }
    // The path of `nome` inside the folder.
    std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }

  private:
    std::string caminho_;
};

inline void escrever(const std::string& caminho, const std::string& conteudo) {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo << conteudo;
    if (!arquivo) throw std::runtime_error("não foi possível escrever " + caminho);
}

inline std::string ler(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

inline bool existe(const std::string& caminho) {
    std::error_code ignorado;
    return std::filesystem::exists(std::filesystem::symlink_status(caminho, ignorado));
}

// The names in a folder, sorted and joined by blanks.
inline std::string nomesEm(const std::string& pasta) {
    std::set<std::string> nomes;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta)) {
        nomes.insert(entrada.path().filename().string());
    }
    std::string texto;
    for (const auto& nome : nomes) texto += (texto.empty() ? "" : " ") + nome;
    return texto;
}

// The number of the base::Erro the call raises, or 0 when it raises none.
template <typename F>
int numeroDoErro(F&& chamada) {
    try {
        chamada();
    } catch (const base::Erro& e) {
        return e.numero();
    }
    return 0;
}

}  // namespace teste
