// Tests of the UTF-8 text functions: characters, not bytes; accents; invalid bytes.
#include <gtest/gtest.h>

#include <functional>

#include "base/Erro.h"
#include "base/EsperarErro.h"
#include "base/Texto.h"

namespace base {
namespace {

const std::string Invalido = "a\xC3z\xFF";  // a lone lead byte and a byte never valid

TEST(Texto, ContaCaracteresENaoBytes) {
    struct Caso {
        std::string texto;
        int32_t len;
        std::string left2, right2, mid2, mid23;
    };
    const Caso casos[] = {
        {"ação", 4, "aç", "ão", "ção", "çã"},
        {"", 0, "", "", "", ""},
        {"a", 1, "a", "a", "", ""},
        {"€uro", 4, "€u", "ro", "uro", "ur"},
        {"😀x", 2, "😀x", "😀x", "x", "x"},
        {Invalido, 4, "a\xC3", "z\xFF", "\xC3z\xFF", "\xC3z"},
        {"\xC3\x28", 2, "\xC3\x28", "\xC3\x28", "\x28", "\x28"},  // bad continuation byte
        {"\xE2\x82", 2, "\xE2\x82", "\xE2\x82", "\x82", "\x82"},  // truncated sequence
        {"\xC0\xAF", 2, "\xC0\xAF", "\xC0\xAF", "\xAF", "\xAF"},  // overlong "/"
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Len(c.texto), c.len);
        EXPECT_EQ(Left(c.texto, 2), c.left2);
        EXPECT_EQ(Right(c.texto, 2), c.right2);
        EXPECT_EQ(Mid(c.texto, 2), c.mid2);
        EXPECT_EQ(Mid(c.texto, 2, 2), c.mid23);
    }
    EXPECT_EQ(Mid("ação", 9), "");
    EXPECT_EQ(Left("ação", 0), "");
}

TEST(Texto, CodificaEDecodificaCaracteres) {
    struct Caso {
        char32_t codigo;
        std::string bytes;
    };
    const Caso casos[] = {
        {U'a', "a"},
        {U'ç', "\xC3\xA7"},
        {U'€', "\xE2\x82\xAC"},
        {U'😀', "\xF0\x9F\x98\x80"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(Utf8De(c.codigo), c.bytes);
        const CaractereUtf8 lido = LerCaractere(c.bytes + "x", 0);
        EXPECT_EQ(lido.codigo, c.codigo);
        EXPECT_EQ(lido.bytes, c.bytes.size());
    }
    const CaractereUtf8 invalido = LerCaractere("\xFF", 0);
    EXPECT_EQ(invalido.codigo, char32_t{0xDCFF});
    EXPECT_EQ(invalido.bytes, 1u);
    EXPECT_EQ(LerCaractere("\xED\xA0\x80", 0).bytes, 1u);  // an encoded surrogate is invalid
}

TEST(Texto, ArgumentosInvalidosLevantamErro5) {
    const std::function<void()> chamadas[] = {
        [] { Left("abc", -1); },   [] { Right("abc", -1); },     [] { Mid("abc", 0); },
        [] { Mid("abc", 1, -1); }, [] { InStr(0, "abc", "a"); },
    };
    for (const auto& chamada : chamadas) esperarErro(erros::ArgumentoInvalido, chamada);
}

TEST(Texto, InStrContaCaracteresEComparaBytes) {
    struct Caso {
        int32_t inicio;
        std::string texto, procurado;
        int32_t esperado;
    };
    const Caso casos[] = {
        {1, "ação de graça", "ç", 2}, {3, "ação de graça", "ç", 12},
        {1, "ação", "ÇÃ", 0},  // binary compare: case matters
        {1, "ação", "ão", 3},         {1, "ação", "x", 0},
        {5, "ação", "", 5},           {6, "ação", "", 0},
        {9, "ação", "o", 0},          {1, "", "", 0},
        {1, "ç", "\xA7", 0},  // an invalid byte never matches the inside of "ç"
        {1, Invalido, "\xFF", 4},     {1, Invalido, "\xC3", 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto + " / " + c.procurado);
        EXPECT_EQ(InStr(c.inicio, c.texto, c.procurado), c.esperado);
    }
    EXPECT_EQ(InStr("ação", "o"), 4);
}

TEST(Texto, CaixaDasLetrasAcentuadas) {
    struct Caso {
        std::string minusculas, maiusculas;
    };
    const Caso casos[] = {
        {"ação", "AÇÃO"},
        {"àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ", "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ"},
        {"ÿ", "Ÿ"},
        {"āčďęğıłńőœřśšűźżž", "ĀČĎĘĞıŁŃŐŒŘŚŠŰŹŻŽ"},  // ı has no pair of its own here
        {"x ÷ 2 × 3 ß €", "X ÷ 2 × 3 ß €"},          // no case: kept
        {"a\xC3z\xFF", "A\xC3Z\xFF"},                // invalid bytes kept as they are
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.minusculas);
        EXPECT_EQ(UCase(c.minusculas), c.maiusculas);
        EXPECT_EQ(LCase(c.maiusculas), c.minusculas);
    }
}

TEST(Texto, TrimTiraSoBrancos) {
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a b  "), "a b  ");
    EXPECT_EQ(RTrim("  a b  "), "  a b");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Texto, ReplaceESplit) {
    EXPECT_EQ(Replace("O'K O'K", "'", "''"), "O''K O''K");
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");
    EXPECT_EQ(Replace("ação", "", "x"), "ação");
    EXPECT_EQ(Replace("ç", "\xA7", "x"), "ç");

    struct Caso {
        std::string texto, delimitador;
        std::vector<std::string> partes;
    };
    const Caso casos[] = {
        {"", ",", {}},        {"a,,b", ",", {"a", "", "b"}},
        {",", ",", {"", ""}}, {"feijão, arroz", ", ", {"feijão", "arroz"}},
        {"a|b", "", {"a|b"}}, {"abc", ",", {"abc"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(Split(c.texto, c.delimitador), c.partes);
    }
}

TEST(Texto, ComparacaoSemCaixa) {
    struct Caso {
        std::string a, b;
        int sinal;
    };
    const Caso casos[] = {
        {"AÇÃO", "ação", 0}, {"abc", "ABD", -1},  {"b", "A", 1},
        {"ab", "a", 1},      {"", "", 0},         {"a", "á", -1},
        {"É", "é", 0},       {"\xFF", "\xFF", 0}, {"\xFE", "\xFF", -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.a + " / " + c.b);
        const int r = CompararSemCaixa(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sinal);
        EXPECT_EQ(IguaisSemCaixa(c.a, c.b), c.sinal == 0);
    }
}

}  // namespace
}  // namespace base
