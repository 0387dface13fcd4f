// Senha: the database password as a salted hash (libsodium's crypto_pwhash_str); the password
// itself is never stored.
#pragma once

#include <string>
#include <string_view>

namespace motor::detalhe {

// The hash to store for `senha`. Raises 3035 when libsodium cannot make it.
std::string hashSenha(const std::string& senha);
// True when `senha` is the one `hash` was made from. A success is remembered in this process's
// memory only, so the same pair is not verified slowly twice.
bool senhaConfere(const std::string& hash, const std::string& senha);

}  // namespace motor::detalhe
