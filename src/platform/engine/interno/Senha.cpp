// Senha: password hashing with libsodium.
#include "platform/engine/interno/Senha.h"

#include <sodium.h>

#include "base/Texto.h"
#include "platform/engine/Erros.h"
#include "platform/engine/interno/ErrosMotor.h"

namespace motor::detalhe {

std::string senhaDaConexao(std::string_view conexao) {
    for (const std::string& item : base::Split(conexao, ";")) {
        auto igual = item.find('=');
        if (igual == std::string::npos) continue;
        if (base::UCase(base::Trim(item.substr(0, igual))) == "PWD") return item.substr(igual + 1);
    }
    return {};
}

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

bool senhaConfere(const std::string& hash, const std::string& senha) {
    iniciarSodium();
    return crypto_pwhash_str_verify(hash.c_str(), senha.data(), senha.size()) == 0;
}

}  // namespace motor::detalhe
