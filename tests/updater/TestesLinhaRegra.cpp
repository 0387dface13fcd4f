// Tests of reading a rule back from its row text and of the statement that selects its products.
#include <gtest/gtest.h>

#include "base/Texto.h"
#include "updater/LinhaRegra.h"

namespace {

using atualizador::RegraDaLinha;

// Follows a rule from its row text to the SQL that looks for its products. lerLinha splits the
// text into NCM, cClassTrib and words, and instrucaoDaRegra turns that result into a SELECT,
// passing its LIKE patterns through a function given by the caller. The second test chains both
// steps, so a parsing error also shows up in the statement.
TEST(LinhaRegra, LeNCMCodigoEPalavrasDoTextoDaLinha) {
    struct Caso {
        const char* texto;
        const char *ncm, *cClassTrib, *palavras;
    };
    // A text without " | " gives empty words, not an error. The words stay one string exactly as
    // typed: the blank after each comma in "CHEESE, RICOTA" is kept here and dropped only when the
    // statement is built.
    const Caso casos[] = {
        {"02011000 -> 200003", "02011000", "200003", ""},
        {"04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK", "04061090", "000001",
         "CHEESE, RICOTA, QUEIJO QUARK"},
        {"08119000 -> 200014 | COCO,CONG", "08119000", "200014", "COCO,CONG"},
    };
    for (const auto& c : casos) {
        const RegraDaLinha r = atualizador::lerLinha(c.texto);
        EXPECT_EQ(r.ncm, c.ncm) << c.texto;
        EXPECT_EQ(r.cClassTrib, c.cClassTrib) << c.texto;
        EXPECT_EQ(r.palavras, c.palavras) << c.texto;
    }
}

// Every blank of the statements counts: they are compared character by character.
TEST(LinhaRegra, InstrucaoDaRegraComOsBrancosECodigosNulos) {
    const auto access = [](const std::string& padrao) { return padrao; };
    const auto sqlServer = [](const std::string& padrao) {
        // "*CHEESE*" becomes "%CHEESE%"; the access function above leaves the pattern as it is.
        return base::Replace(base::Replace(padrao, "*", "%"), "?", "_");
    };
    struct Caso {
        const char* linha;
        bool servidor;
        const char* instrucao;
    };
    // A rule without words ends in one blank, and the words' part brings its own, hence the two
    // blanks before AND. Each word is trimmed at its ends, but the blank inside "QUEIJO QUARK"
    // stays. IS NULL is needed because in SQL a null <> '200003' is not true, so products without
    // a code would be missed.
    const Caso casos[] = {
        {"02011000 -> 200003", false,
         "SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '02011000' AND (CCLASSTRIB <> "
         "'200003' OR CCLASSTRIB IS NULL) "},
        {"04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK", false,
         "SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '04061090' AND (CCLASSTRIB <> "
         "'000001' OR CCLASSTRIB IS NULL)  AND ( (DESCRICAO LIKE '*CHEESE*')  OR  (DESCRICAO "
         "LIKE '*RICOTA*')  OR  (DESCRICAO LIKE '*QUEIJO QUARK*') )"},
        {"04061090 -> 000001 | CHEESE, RICOTA, QUEIJO QUARK", true,
         "SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '04061090' AND (CCLASSTRIB <> "
         "'000001' OR CCLASSTRIB IS NULL)  AND ( (DESCRICAO LIKE '%CHEESE%')  OR  (DESCRICAO "
         "LIKE '%RICOTA%')  OR  (DESCRICAO LIKE '%QUEIJO QUARK%') )"},
        {"08119000 -> 200014 | COCO,CONG", false,
         "SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '08119000' AND (CCLASSTRIB <> "
         "'200014' OR CCLASSTRIB IS NULL)  AND ( (DESCRICAO LIKE '*COCO*')  OR  (DESCRICAO "
         "LIKE '*CONG*') )"},
        {"19030000 -> 200003 | TAPIOCA", true,
         "SELECT CODIGO FROM TABELA_PRO WHERE LEFT(NCM,8) = '19030000' AND (CCLASSTRIB <> "
         "'200003' OR CCLASSTRIB IS NULL)  AND ( (DESCRICAO LIKE '%TAPIOCA%') )"},
    };
    for (const auto& c : casos) {
        const RegraDaLinha r = atualizador::lerLinha(c.linha);
        if (c.servidor)
            EXPECT_EQ(atualizador::instrucaoDaRegra(r, sqlServer), c.instrucao) << c.linha;
        else
            EXPECT_EQ(atualizador::instrucaoDaRegra(r, access), c.instrucao) << c.linha;
    }
}

}  // namespace
