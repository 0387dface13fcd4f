// The lock file beside an open database across processes, and exclusive openings (3356).
#include "platform/engine/Apoio.h"
#include "platform/engine/OutroProcesso.h"

namespace motor::teste {
namespace {

// Starts each test from a database that was created and closed again, so nothing holds it and any
// lock file seen later comes from the test's own openings. The plain tests follow the lock file
// through openings, closings and a killed holder, with `Segurando` keeping the database open from
// a second process. The parameterized tests run one table of sharing modes twice, against a holder
// in another process and against one in this process, expecting the same error number from both.
class Bloqueio : public TesteMotor {
  protected:
    void SetUp() override { criar()->Close(); }
    std::string arquivo() const { return pasta / "Talvo.mdb"; }
    std::string bloqueio() const { return pasta / "Talvo.ldb"; }
};

TEST_F(Bloqueio, ExisteEnquantoAbertoESomeNoFechamento) {
    EXPECT_FALSE(existe(bloqueio()));
    auto db = motor.OpenDatabase(arquivo());
    EXPECT_TRUE(existe(bloqueio()));
    db->Close();
    EXPECT_FALSE(existe(bloqueio()));
    EXPECT_FALSE(existe(pasta / "Talvo.mdb-wal")) << "a closed file is complete on its own";
}

TEST_F(Bloqueio, VidaEntreDoisProcessos) {
    Segurando outro(arquivo(), false);
    ASSERT_TRUE(outro.abriu());
    EXPECT_TRUE(existe(bloqueio()));
    auto db = motor.OpenDatabase(arquivo());
    outro.fechar();
    EXPECT_TRUE(existe(bloqueio())) << "this process still has the file open";
    db->Close();
    EXPECT_FALSE(existe(bloqueio()));

    // The roles are swapped: this process now opens first and closes first, so removal must follow
    // the last one to close, not the one that opened first.
    auto meu = motor.OpenDatabase(arquivo());
    Segurando segundo(arquivo(), false);
    ASSERT_TRUE(segundo.abriu());
    meu->Close();
    EXPECT_TRUE(existe(bloqueio())) << "the other process still has it open";
    segundo.fechar();
    EXPECT_FALSE(existe(bloqueio()));
}

TEST_F(Bloqueio, ArquivoDeProcessoMortoEAssumido) {
    Segurando outro(arquivo(), true);
    ASSERT_TRUE(outro.abriu());
    outro.matar();
    ASSERT_TRUE(existe(bloqueio())) << "a killed process leaves its lock file";
    // Opening exclusively is the strict check: a leftover lock file counted as a live holder would
    // give 3356 here.
    auto db = motor.OpenDatabase(arquivo(), true);
    db->Close();
    EXPECT_FALSE(existe(bloqueio()));
}

struct CasoExclusivo {
    const char* nome;
    bool outroExclusivo;
    bool esteExclusivo;
    // Expected from the second opening; 0 means it succeeds.
    int32_t numero;
};

void PrintTo(const CasoExclusivo& caso, std::ostream* saida) {
    *saida << caso.nome << " (outro " << (caso.outroExclusivo ? "exclusivo" : "compartilhado")
           << ", este " << (caso.esteExclusivo ? "exclusivo" : "compartilhado") << " -> erro "
           << caso.numero << ")";
}

class Exclusivo : public Bloqueio, public ::testing::WithParamInterface<CasoExclusivo> {};

const CasoExclusivo casosExclusivo[] = {
    {"CompartilhadoECompartilhado", false, false, 0},
    {"ExclusivoComOutroAberto", false, true, 3356},
    {"CompartilhadoComOutroExclusivo", true, false, 3356},
    {"ExclusivoComOutroExclusivo", true, true, 3356},
};

TEST_P(Exclusivo, EntreProcessos) {
    Segurando outro(arquivo(), GetParam().outroExclusivo);
    ASSERT_TRUE(outro.abriu());
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(arquivo(), GetParam().esteExclusivo); }),
              GetParam().numero);
    outro.fechar();
    // Exclusive succeeds only if nothing is still open, so this also shows that the database
    // opened and discarded in the lambda above was released.
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(arquivo(), true); }), 0);
}

TEST_P(Exclusivo, NoMesmoProcesso) {
    auto primeiro = motor.OpenDatabase(arquivo(), GetParam().outroExclusivo);
    EXPECT_EQ(numeroDoErro([&] { motor.OpenDatabase(arquivo(), GetParam().esteExclusivo); }),
              GetParam().numero);
    // Whether the second opening was refused or opened and dropped, `primeiro` still holds the
    // file, so its lock file must survive.
    EXPECT_TRUE(existe(bloqueio()));
}

// `nome` becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Casos, Exclusivo, ::testing::ValuesIn(casosExclusivo),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace motor::teste
