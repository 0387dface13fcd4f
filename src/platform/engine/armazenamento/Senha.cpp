// Senha: password hashing with libsodium.
#include "platform/engine/armazenamento/Senha.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <set>
#include <utility>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"

namespace motor::detalhe {

namespace {
void iniciarSodium() {
    if (sodium_init() < 0) throw erroMotor(erro::SemRecursos);
}
}  // namespace

std::string hashSenha(const std::string& senha) {
    iniciarSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, senha.data(), senha.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw erroMotor(erro::SemRecursos);
    return hash;
}

namespace {

// Verifications that succeeded in this process, so that opening the same file again (the
// program's private copy, a second connection) does not pay the slow hash once more. Only in
// memory; the password is kept as a digest keyed by a random key of this process, and only
// successes are kept, so a wrong password always costs the full verification.
class VerificacoesFeitas {
  public:
    using Resumo = std::array<unsigned char, crypto_generichash_BYTES>;

    VerificacoesFeitas() { crypto_generichash_keygen(chave_.data()); }

    Resumo resumo(const std::string& senha) const {
        Resumo r{};
        crypto_generichash(r.data(), r.size(), reinterpret_cast<const unsigned char*>(senha.data()),
                           senha.size(), chave_.data(), chave_.size());
        return r;
    }
    bool contem(const std::string& hash, const Resumo& r) {
        std::lock_guard<std::mutex> trava(mutex_);
        return feitas_.count({hash, r}) > 0;
    }
    void guardar(const std::string& hash, const Resumo& r) {
        std::lock_guard<std::mutex> trava(mutex_);
        feitas_.insert({hash, r});
    }

  private:
    std::array<unsigned char, crypto_generichash_KEYBYTES> chave_{};
    std::mutex mutex_;
    std::set<std::pair<std::string, Resumo>> feitas_;
};

VerificacoesFeitas& verificacoes() {
    static VerificacoesFeitas v;
    return v;
}

}  // namespace

bool senhaConfere(const std::string& hash, const std::string& senha) {
    iniciarSodium();
    VerificacoesFeitas& feitas = verificacoes();
    auto resumo = feitas.resumo(senha);
    if (feitas.contem(hash, resumo)) return true;
    if (crypto_pwhash_str_verify(hash.c_str(), senha.data(), senha.size()) != 0) return false;
    feitas.guardar(hash, resumo);
    return true;
}

}  // namespace motor::detalhe
