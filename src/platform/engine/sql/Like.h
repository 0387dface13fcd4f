// Like: the engine's LIKE patterns (* ? # [list] [!list] [a-z]), matched without regard to case.
#pragma once

#include <string_view>
#include <vector>

namespace motor::sql {

// A LIKE pattern read once and matched against many texts.
class PadraoLike {
  public:
    // Fails with base::Erro 93 (invalid pattern) for a "[" without its "]".
    explicit PadraoLike(std::string_view padrao);

    // True when the whole of `texto` matches. Letters match without regard to case ("á" matches
    // "Á" but not "a"); ranges compare letters by their plain letter, so [a-z] takes "ã".
    bool corresponde(std::string_view texto) const;

  private:
    enum class Tipo { Literal, UmQualquer, Digito, Sequencia, Conjunto };
    struct Faixa {
        char32_t de;
        char32_t ate;
    };
    struct Elemento {
        Tipo tipo = Tipo::Literal;
        char32_t caractere = 0;       // Literal: upper-case form
        bool negado = false;          // Conjunto: [!...]
        std::vector<char32_t> itens;  // Conjunto: upper-case forms
        std::vector<Faixa> faixas;    // Conjunto: by plain letter
    };
    bool aceita(const Elemento& e, char32_t maiuscula) const;

    std::vector<Elemento> elementos_;
};

}  // namespace motor::sql
