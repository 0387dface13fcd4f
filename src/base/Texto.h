// Texto: the runtime's text functions, counted in UTF-8 characters rather than bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Every function here counts characters: a well-formed UTF-8 sequence is one character and
// each byte that is not part of one is a character of its own, so no input makes them fail
// except the invalid arguments named below (error 5, ArgumentoInvalido).

// Len: the number of characters.
int32_t Len(std::string_view s);

// Left / Right: the first / last `n` characters (all of `s` when it is shorter).
// A negative `n` raises 5.
std::string Left(std::string_view s, int32_t n);
std::string Right(std::string_view s, int32_t n);

// Mid: from character `inicio` (1-based) to the end, or at most `tamanho` characters.
// "" when `inicio` lies past the end. `inicio` < 1 or a negative `tamanho` raises 5.
std::string Mid(std::string_view s, int32_t inicio);
std::string Mid(std::string_view s, int32_t inicio, int32_t tamanho);

// InStr: the 1-based character position of the first `procurado` in `s` at or after character
// `inicio`, comparing bytes exactly; 0 when absent. As the runtime: an empty `s` gives 0, an
// empty `procurado` gives `inicio` (0 when `inicio` lies past the end plus one). `inicio` < 1
// raises 5.
int32_t InStr(std::string_view s, std::string_view procurado);
int32_t InStr(int32_t inicio, std::string_view s, std::string_view procurado);

// UCase / LCase: ASCII letters and the accented letters of Latin-1 Supplement and Latin
// Extended-A (á↔Á, ç↔Ç, ã↔Ã, ü↔Ü, ñ↔Ñ, ő↔Ő, ÿ↔Ÿ ...); every other character is kept as it is,
// among them ß, ı and İ, whose case pairs lie outside these letters.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);

// Trim / LTrim / RTrim: remove blanks (spaces only, as the runtime does; tabs stay).
std::string Trim(std::string_view s);
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);

// Replace: every occurrence of `de` (left to right, without overlap) replaced by `para`.
// An empty `de` gives `s` unchanged.
std::string Replace(std::string_view s, std::string_view de, std::string_view para);

// Split: the pieces of `s` between occurrences of `delimitador`. "" gives an empty list;
// "a,,b" at "," gives {"a", "", "b"}; an empty delimiter gives {s}.
std::vector<std::string> Split(std::string_view s, std::string_view delimitador);

// Text comparison without regard to letter case (the letters UCase knows): negative when `a`
// sorts before `b`, 0 when equal, positive after. Characters compare by code point after
// folding to upper case (accents count: "a" differs from "á"); an invalid byte compares as the
// code LerCaractere gives it.
int CompararSemCaixa(std::string_view a, std::string_view b);
bool IguaisSemCaixa(std::string_view a, std::string_view b);

// The character at byte `pos` of `s`: its code point and its length in bytes (at least 1). An
// invalid byte is one character whose code is U+DC00 plus the byte (U+DC80 to U+DCFF, codes that
// well-formed text never holds). Used by the engine to walk text for LIKE. `pos` must be less
// than s.size().
struct CaractereUtf8 {
    char32_t codigo;
    size_t bytes;
};
CaractereUtf8 LerCaractere(std::string_view s, size_t pos);

// The UTF-8 bytes of code point `codigo` (at most U+10FFFF).
std::string Utf8De(char32_t codigo);

// The code point folded to upper case, as UCase does for one character.
char32_t MaiusculaDe(char32_t c);

}  // namespace base
