// Segredos: PWD= values of connect texts encrypted with libsodium's secretbox.
#include "platform/engine/armazenamento/Segredos.h"

#include <vector>

#include "platform/engine/apoio/Erros.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/odbc/TextoConexao.h"

namespace motor::detalhe {

namespace {

// Written by proteger and looked for by abrir; changing it would leave values already stored
// unrecognised, and they would be returned still encrypted.
constexpr const char* inicioToken = "{motor:";

// sodium_init may be called repeatedly: it returns 1 once the library is ready, so only a negative
// result is a failure.
void iniciar() {
    if (sodium_init() < 0) throw erroMotor(erro::SemRecursos);
}

// Lets proteger skip the slow key derivation for connect texts without a password.
bool temSenha(std::string_view conexao) {
    for (const odbc::ItemConexao& item : odbc::ItensConexao(conexao))
        if (odbc::ChaveDeSenha(item.chave)) return true;
    return false;
}

// Two digits make one byte, so 32 digits need a 16-byte buffer.
std::vector<unsigned char> deHexa(const std::string& hexa) {
    std::vector<unsigned char> r(hexa.size() / 2);
    size_t lidos = 0;
    if (sodium_hex2bin(r.data(), r.size(), hexa.data(), hexa.size(), nullptr, &lidos, nullptr) != 0)
        r.clear();
    r.resize(lidos);
    return r;
}

}  // namespace

Segredos::Segredos(const std::string& senha, const std::string& sal)
    : senha_(senha), sal_(sal), comChave_(true) {
    // Checked at construction because crypto_pwhash takes the salt without a length and reads
    // exactly crypto_pwhash_SALTBYTES from it.
    if (deHexa(sal).size() != crypto_pwhash_SALTBYTES)
        throw erroMotor(erro::ArquivoDanificado, "sal_segredos");
}

// Derives the key on the first call and keeps it, changing mutable members although const. Null
// means there is no key. If derivation throws, senha_ is still there and a later call can try
// again.
const Segredos::Chave* Segredos::chave() const {
    if (!comChave_) return nullptr;
    if (!chave_) {
        iniciar();
        std::vector<unsigned char> sal = deHexa(sal_);
        Chave chave{};
        if (crypto_pwhash(chave.data(), chave.size(), senha_.data(), senha_.size(), sal.data(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                          crypto_pwhash_ALG_ARGON2ID13) != 0)
            throw erroMotor(erro::SemRecursos);
        chave_ = chave;
        // The local copy and the password are wiped as soon as chave_ holds the key, since nothing
        // needs them afterwards.
        sodium_memzero(chave.data(), chave.size());
        sodium_memzero(senha_.data(), senha_.size());
        senha_.clear();
    }
    return &*chave_;
}

// Leaves comChave_ alone, so a caller that keeps the object must set it; otherwise chave() would
// derive a key from an empty password.
void Segredos::apagar() {
    if (chave_) sodium_memzero(chave_->data(), chave_->size());
    chave_.reset();
    sodium_memzero(senha_.data(), senha_.size());
    senha_.clear();
}

Segredos::~Segredos() {
    apagar();
}

// Copies instead of moving the strings so that the source's own buffers can then be overwritten.
// The source ends up keyless and passes connect texts through unchanged.
Segredos::Segredos(Segredos&& outro) noexcept
    : chave_(outro.chave_), senha_(outro.senha_), sal_(outro.sal_), comChave_(outro.comChave_) {
    outro.apagar();
    outro.comChave_ = false;
}

Segredos& Segredos::operator=(Segredos&& outro) noexcept {
    // Without this test, self-assignment would wipe the key before copying it.
    if (this != &outro) {
        apagar();
        chave_ = outro.chave_;
        senha_ = outro.senha_;
        sal_ = outro.sal_;
        comChave_ = outro.comChave_;
        outro.apagar();
        outro.comChave_ = false;
    }
    return *this;
}

std::string Segredos::novoSal() {
    iniciar();
    unsigned char sal[crypto_pwhash_SALTBYTES];
    randombytes_buf(sal, sizeof sal);
    // Two digits per byte plus the terminating zero that sodium_bin2hex writes: 33 characters for
    // a 16-byte salt.
    char hexa[sizeof sal * 2 + 1];
    sodium_bin2hex(hexa, sizeof hexa, sal, sizeof sal);
    return hexa;
}

std::string Segredos::proteger(const std::string& conexao) const {
    if (!comChave_ || !temSenha(conexao)) return conexao;
    const Chave& k = *chave();
    return odbc::TrocarSenhas(conexao, [&](const odbc::ItemConexao& item) {
        const std::string escrito =
            conexao.substr(item.inicioValor, item.fimValor - item.inicioValor);
        // An already encrypted value stays as it is; a second layer would survive abrir, which
        // removes just one.
        if (escrito.rfind(inicioToken, 0) == 0) return escrito;
        const std::string& valor = item.valor;
        // Laid out as nonce, authentication tag, ciphertext. A 6-byte password takes 24 + 16 + 6 =
        // 46 bytes, which is 64 base64 characters.
        std::vector<unsigned char> caixa(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                         valor.size());
        // A fresh nonce for each value, because secretbox must not reuse one under the same key;
        // equal passwords thus get different tokens.
        randombytes_buf(caixa.data(), crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(caixa.data() + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                              caixa.data(), k.data());
        std::string base64(sodium_base64_ENCODED_LEN(caixa.size(), sodium_base64_VARIANT_ORIGINAL),
                           '\0');
        sodium_bin2base64(base64.data(), base64.size(), caixa.data(), caixa.size(),
                          sodium_base64_VARIANT_ORIGINAL);
        // The encoded length includes the terminating zero, which must not end up inside the
        // token.
        base64.resize(base64.find('\0'));
        return std::string(inicioToken) + base64 + "}";
    });
}

std::string Segredos::abrir(const std::string& guardada) const {
    // Searching the whole text first avoids deriving the key when nothing is encrypted.
    if (!comChave_ || guardada.find(inicioToken) == std::string::npos) return guardada;
    const Chave& k = *chave();
    return odbc::TrocarSenhas(guardada, [&](const odbc::ItemConexao& item) {
        const std::string valor =
            guardada.substr(item.inicioValor, item.fimValor - item.inicioValor);
        if (valor.rfind(inicioToken, 0) != 0 || valor.back() != '}') return valor;
        std::string base64 = valor.substr(std::string(inicioToken).size());
        base64.pop_back();
        std::vector<unsigned char> caixa(base64.size());
        size_t tamanho = 0;
        // The size test also protects the subtraction below from wrapping around. Exactly 40 bytes
        // is valid and opens to an empty password.
        if (sodium_base642bin(caixa.data(), caixa.size(), base64.data(), base64.size(), nullptr,
                              &tamanho, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0 ||
            tamanho < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
            return valor;
        std::string claro(tamanho - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
        // Fails when the tag does not match, as with another key or altered bytes; the token is
        // then kept.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()),
                                       caixa.data() + crypto_secretbox_NONCEBYTES,
                                       tamanho - crypto_secretbox_NONCEBYTES, caixa.data(),
                                       k.data()) != 0)
            return valor;
        // The decrypted text is what item.valor held, not the raw slice, so it goes through
        // ValorConexao before taking the slice's place.
        return odbc::ValorConexao(claro);
    });
}

}  // namespace motor::detalhe
