// Segredos: the passwords inside connect texts (PWD=) kept encrypted in the file, with a key
// made from the database password; the rest of a connect text stays readable.
#pragma once

#include <sodium.h>

#include <array>
#include <optional>
#include <string>

namespace motor::detalhe {

class Segredos {
  public:
    using Chave = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

    // No key: connect texts are stored as they are (a file without a password has no secret
    // to make a key from).
    Segredos() = default;
    // The key made from the database password and the file's salt (Argon2id), made when first
    // needed: most openings never touch a connect text's password.
    Segredos(const std::string& senha, const std::string& sal);
    ~Segredos();
    Segredos(const Segredos&) = delete;
    Segredos& operator=(const Segredos&) = delete;
    Segredos(Segredos&& outro) noexcept;
    Segredos& operator=(Segredos&& outro) noexcept;

    // A new random salt, as stored in the catalog (hexadecimal).
    static std::string novoSal();

    // The connect text as stored: the value of every PWD= item replaced by
    // "{motor:<base64 of nonce and ciphertext>}". Unchanged without a key.
    std::string proteger(const std::string& conexao) const;
    // The connect text as given: every such value decrypted. A value this key cannot open
    // stays as stored.
    std::string abrir(const std::string& guardada) const;

  private:
    const Chave* chave() const;
    void apagar();

    mutable std::optional<Chave> chave_;
    mutable std::string senha_;  // until the key is made
    mutable std::string sal_;
    bool comChave_ = false;
};

}  // namespace motor::detalhe
