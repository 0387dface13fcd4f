// ConversaoAccess: an Access file turned into a database file of this engine.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/engine/DBEngine.h"
#include "platform/engine/apoio/ErrosMotor.h"
#include "platform/engine/jet/CargaJet.h"
#include "platform/engine/odbc/TextoConexao.h"
#include "platform/os/ErroArquivo.h"

namespace motor {

namespace {

// The file being written, removed unless it was handed over.
class ArquivoParcial {
  public:
    // The pattern is built on the destination's own path, since link() in entregar works only
    // within one file system. For "novo.db" it starts as "novo.db.XXXXXX", and mkstemp overwrites
    // the six X's inside caminho_ with the name it really created.
    explicit ArquivoParcial(const std::string& destino) : caminho_(destino + ".XXXXXX") {
        int fd = mkstemp(caminho_.data());
        // No file exists at this point, and the destructor does not run for a constructor that
        // throws, so there is nothing to remove.
        if (fd < 0)
            throw detalhe::erroMotor(erro::ErroDisco, destino + ": " + os::textoErroSistema(errno));
        // Only the reserved name is needed, because the conversion receives the path and not the
        // descriptor.
        close(fd);
    }
    // Also runs while an exception unwinds, which is how a failed conversion cleans up. The
    // "-journal" name is SQLite's rollback journal; it is usually absent, and a failed unlink is
    // ignored.
    ~ArquivoParcial() {
        if (!entregue_) {
            unlink(caminho_.c_str());
            unlink((caminho_ + "-journal").c_str());
        }
    }
    ArquivoParcial(const ArquivoParcial&) = delete;
    ArquivoParcial& operator=(const ArquivoParcial&) = delete;

    const std::string& caminho() const { return caminho_; }
    // Gives the complete file its name; refuses (3204) a name someone took meanwhile.
    void entregar(const std::string& destino) {
        // link() fails with EEXIST when the name is taken, in one step, while rename() would
        // silently replace the other file.
        if (link(caminho_.c_str(), destino.c_str()) != 0) {
            if (errno == EEXIST) throw detalhe::erroMotor(erro::BaseJaExiste, destino);
            throw detalhe::erroMotor(erro::ErroDisco, destino + ": " + os::textoErroSistema(errno));
        }
        // Both names now lead to the same file, so dropping the temporary one leaves destino
        // complete.
        unlink(caminho_.c_str());
        entregue_ = true;
    }

  private:
    std::string caminho_;
    bool entregue_ = false;
};

}  // namespace

DBEngine::ResumoConversao DBEngine::ConverterAccess(
    const std::string& origem, const std::string& destino, const std::string& conexao,
    const std::function<void(const std::string& tabela, int64_t linhas)>& progresso) {
    return detalhe::comRegistro(*estado_, [&] {
        struct stat st {};
        // An early refusal that spares a long conversion; the deciding test is the link() in
        // entregar.
        if (stat(destino.c_str(), &st) == 0) throw detalhe::erroMotor(erro::BaseJaExiste, destino);
        if (stat(origem.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            throw detalhe::erroMotor(erro::ArquivoNaoEncontrado, origem);
        auto formato = detalhe::formatoDoArquivo(origem);
        if (!formato)
            throw detalhe::erroFormato(origem,
                                       "não é um banco de dados do Access (Jet 3 ou Jet 4); só "
                                       "esses podem ser convertidos.");
        // Declared before the conversion so that an error from it, or from progresso, removes the
        // partial file.
        ArquivoParcial parcial(destino);
        auto carga =
            detalhe::converterAccess(*estado_, origem, *formato, odbc::SenhaDaConexao(conexao),
                                     parcial.caminho(), progresso);
        parcial.entregar(destino);
        return ResumoConversao{carga.tabelas, carga.linhas};
    });
}

}  // namespace motor
