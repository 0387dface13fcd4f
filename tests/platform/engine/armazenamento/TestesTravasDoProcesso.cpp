// The locks the engine holds on a database file stay held whatever else this process does with
// the file meanwhile: POSIX record locks belong to the process, and closing any descriptor of
// the file would drop them all, letting another process write in the middle of a transaction.
#include <filesystem>
#include <functional>

#include "platform/engine/Apoio.h"
#include "platform/engine/OutroProcesso.h"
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

// Each thing this process may do with a file the engine is writing, in an explicit transaction
// and (for the things that do not go through the engine, which would commit it) in an implicit
// group: the other process stays locked out until the transaction ends, and what was opened for
// it is closed then.
TEST_F(TravasDoProcesso, OutroProcessoNaoEntraNaTransacao) {
    const std::string arquivo = pasta / "Talvo.mdb";
    const std::string outro = pasta / "outro.mdb";
    os::SistemaLinux sistema(os::informacaoAlterarCClassTrib());
    struct Caso {
        const char* nome;
        bool peloMotor;
        std::function<void()> fazer;
    };
    const Caso casos[] = {
        {"segunda abertura", true, [&] { motor.OpenDatabase(arquivo)->Close(); }},
        {"verificação", true, [&] { motor.VerificarBanco(arquivo); }},
        {"cópia do motor", true, [&] { motor.CopiarBanco(arquivo, outro); }},
        {"pode abrir para leitura", false,
         [&] { EXPECT_TRUE(sistema.podeAbrirParaLeitura(arquivo)); }},
        {"cópia do arquivo", false, [&] { sistema.copiarArquivo(arquivo, outro); }},
        {"cópia sobre ele", false,
         [&] {
             EXPECT_EQ(numeroDoErro([&] { sistema.copiarArquivoSeDestinoLivre(outro, arquivo); }),
                       70);
         }},
    };
    escrever(outro, "outro arquivo");
    for (const bool grupo : {false, true}) {
        for (const Caso& caso : casos) {
            if (grupo && caso.peloMotor) continue;
            SCOPED_TRACE(std::string(caso.nome) + (grupo ? ", grupo implícito" : ", BeginTrans"));
            {
                auto db = motor.OpenDatabase(arquivo);
                const size_t antes = descritoresAbertos();
                if (!grupo) db->BeginTrans();
                db->Execute("UPDATE T SET S = 'b'", dbFailOnError);
                ASSERT_EQ(outroProcessoTenta(arquivo), "ocupado");
                caso.fazer();
                EXPECT_EQ(outroProcessoTenta(arquivo), "ocupado");
                if (grupo)
                    motor.GravarPendentes();
                else
                    db->Rollback();
                EXPECT_EQ(descritoresAbertos(), antes) << "what was put aside goes with the locks";
            }
            EXPECT_EQ(outroProcessoTenta(arquivo), "travou");
        }
    }
}

}  // namespace
}  // namespace motor::teste
