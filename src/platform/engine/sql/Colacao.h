// Colacao: the engine's text comparison, shared by the JET collation and LIKE.
#pragma once

#include <string>
#include <string_view>

namespace motor::sql {

// The letter a character sorts with: its upper-case form without accent ("á", "Á", "à" → 'A',
// "ç" → 'C'); any other character is its upper-case form (base::MaiusculaDe).
char32_t letraDeOrdem(char32_t c);

// Negative, 0 or positive as `a` sorts before, equal to, or after `b`: letters compared by
// letraDeOrdem first, then, for texts equal that way, by their upper-case forms (so "avila" <
// "ávila" < "b", and "a" equals "A" but not "á").
int compararTextos(std::string_view a, std::string_view b);

// The text's characters by the letter they sort with (letraDeOrdem), in UTF-8: of two texts in
// the engine's order, the keys are in byte order (texts that compare equal have equal keys; two
// texts with equal keys may differ by case or accents).
std::string chaveDeOrdem(std::string_view texto);

}  // namespace motor::sql
