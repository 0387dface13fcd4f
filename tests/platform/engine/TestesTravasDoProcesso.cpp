// The locks the engine holds on a database file stay held whatever else this process does with
// the file meanwhile: POSIX record locks belong to the process, and closing any descriptor of
// the file would drop them all, letting another process write in the middle of a transaction.
#include <filesystem>
#include <functional>

#include "Apoio.h"
#include "OutroProcesso.h"
#include "platform/os/SistemaLinux.h"

namespace motor::teste {
namespace {

// What another process gets when it tries to take the file's write lock now.
std::string outroProcessoTenta(const std::string& arquivo) {
    OutroProcesso outro({"tentar", arquivo});
    return outro.linha();
}

size_t descritoresAbertos() {
    size_t n = 0;
    for ([[maybe_unused]] const auto& d : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
}

class TravasDoProcesso : public TesteMotor {
  protected:
    void SetUp() override {
        auto db = criar();
        executar(*db,
                 {"CREATE TABLE T (N LONG, S TEXT(50))", "INSERT INTO T (N, S) VALUES (1, 'a')"});
    }
};

// Each thing this process may do with a file the engine is writing: the other process stays
// locked out until the transaction ends, and what was opened for it is closed then.
TEST_F(TravasDoProcesso, OutroProcessoNaoEntraNaTransacao) {
    const std::string arquivo = pasta / "Talvo.mdb";
    const std::string outro = pasta / "outro.mdb";
    os::SistemaLinux sistema(os::informacaoAlterarCClassTrib());
    struct Caso {
        const char* nome;
        std::function<void()> fazer;
    };
    const Caso casos[] = {
        {"segunda abertura", [&] { motor.OpenDatabase(arquivo)->Close(); }},
        {"verificação", [&] { motor.VerificarBanco(arquivo); }},
        {"cópia do motor", [&] { motor.CopiarBanco(arquivo, outro); }},
        {"pode abrir para leitura", [&] { EXPECT_TRUE(sistema.podeAbrirParaLeitura(arquivo)); }},
        {"cópia do arquivo", [&] { sistema.copiarArquivo(arquivo, outro); }},
        {"cópia sobre ele",
         [&] {
             EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivoSeDestinoLivre(outro, arquivo); }),
                       70);
         }},
    };
    escrever(outro, "outro arquivo");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        {
            auto db = motor.OpenDatabase(arquivo);
            const size_t antes = descritoresAbertos();
            db->BeginTrans();
            db->Execute("UPDATE T SET S = 'b'", dbFailOnError);
            ASSERT_EQ(outroProcessoTenta(arquivo), "ocupado");
            caso.fazer();
            EXPECT_EQ(outroProcessoTenta(arquivo), "ocupado");
            db->Rollback();
            EXPECT_EQ(descritoresAbertos(), antes) << "what was put aside goes with the locks";
        }
        EXPECT_EQ(outroProcessoTenta(arquivo), "travou");
    }
}

}  // namespace
}  // namespace motor::teste
