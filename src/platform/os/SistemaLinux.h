// SistemaLinux: the operating-system services on Linux (POSIX files, posix_spawn, clocks).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "platform/os/Sistema.h"

namespace os {

// What the program says about itself: the title of its windows, its executable name without
// extension, its version numbers.
struct InformacaoPrograma {
    std::string tituloAplicacao;
    std::string nomeExecutavel;
    Versao versao;
};

// This product: "Alterar cClassTrib", executable AlterarCClassTrib, the version of the build.
InformacaoPrograma informacaoAlterarCClassTrib();

class SistemaLinux : public Sistema {
  public:
    explicit SistemaLinux(InformacaoPrograma programa,
                          base::Regional regional = base::Regional::brasileiro());

    std::optional<std::string> variavelAmbiente(const std::string& nome) const override;
    // An empty USERPROFILE counts as unset; "" when neither variable is set.
    std::string pastaPerfil() const override;

    // The current folder as the system gives it ("/" at the root); a folder that cannot be
    // entered raises 76.
    std::string pastaAtual() const override;
    void definirPastaAtual(const std::string& pasta) override;

    // Read-only means that the permission bits let nobody write (who asks does not matter).
    std::optional<Atributos> atributos(const std::string& caminho) const override;
    bool podeAbrirParaLeitura(const std::string& caminho) const override;
    bool mesmoArquivo(const std::string& caminho1, const std::string& caminho2) const override;
    // An existing name raises 75, a missing parent 76.
    void criarPasta(const std::string& pasta) override;
    void tornarPrivado(const std::string& caminho) override;
    // A missing file raises 53, a missing folder 76.
    void apagarArquivo(const std::string& caminho) override;
    // Never replaces: an existing target raises 58. Moves across file systems by copying.
    void renomear(const std::string& origem, const std::string& destino) override;
    // Writes beside the target under a temporary name and renames it over the target, so that
    // a failed copy leaves the target as it was. A missing source raises 53 (76 for its folder).
    void copiarArquivo(const std::string& origem, const std::string& destino) override;
    // As copiarArquivo, but raises 70 while another descriptor has the target open.
    void copiarArquivoSeDestinoLivre(const std::string& origem,
                                     const std::string& destino) override;
    // One write of the whole text with O_APPEND: lines from two processes never interleave.
    void acrescentarAoArquivo(const std::string& caminho, const std::string& texto) override;

    // argumentos[0] is the program's path (no search of PATH). A program that cannot be
    // started raises 53 (missing), 70 (not allowed) or 75, naming the program.
    void iniciarPrograma(const std::vector<std::string>& argumentos) override;

    void processarEventos() override;
    void definirProcessadorEventos(std::function<void()> processador) override;

    base::DataSerial agora() const override;  // local time, to the second
    double segundosMonotonicos() const override;
    float rnd() override;

    const base::Regional& regional() const override;

    std::string tituloAplicacao() const override;
    std::string nomeExecutavel() const override;
    Versao versao() const override;

    // Flushes the standard streams and ends the process with code 0, running no handlers.
    [[noreturn]] void encerrar(int estado) override;

  protected:
    InformacaoPrograma programa_;
    base::Regional regional_;

  private:
    std::function<void()> processadorEventos_;
    uint32_t sementeRnd_ = 0x50000;
};

// Keeps what this process holds (the database and server passwords) out of core dumps and out
// of reach of the user's other processes (prctl(PR_SET_DUMPABLE, 0), no core file size): the
// programs call it first thing, before they read a password.
void semDespejoDeMemoria();

// The real services for the program and the tools.
std::unique_ptr<Sistema> criarSistema(InformacaoPrograma programa = informacaoAlterarCClassTrib(),
                                      base::Regional regional = base::Regional::brasileiro());

}  // namespace os
