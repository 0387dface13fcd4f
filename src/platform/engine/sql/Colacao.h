// Colacao: the engine's text comparison, shared by the JET collation and LIKE.
#pragma once

#include <string_view>

namespace motor::sql {

// The letter a character sorts with: its upper-case form without accent ("á", "Á", "à" → 'A',
// "ç" → 'C'); any other character is its upper-case form (base::MaiusculaDe).
char32_t letraDeOrdem(char32_t c);

// Negative, 0 or positive as `a` sorts before, equal to, or after `b`: letters compared by
// letraDeOrdem first, then, for texts equal that way, by their upper-case forms (so "avila" <
// "ávila" < "b", and "a" equals "A" but not "á").
int compararTextos(std::string_view a, std::string_view b);

}  // namespace motor::sql
