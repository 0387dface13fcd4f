// Sistema: the operating-system services the program uses, behind one interface so that tests
// can control the clock, the random generator, the end of the process, the profile folder and
// the regional settings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Regional.h"
#include "base/Valor.h"

namespace os {

struct Versao {
    int major = 0;
    int minor = 0;
    int revisao = 0;
};

struct Atributos {
    bool diretorio = false;
    bool somenteLeitura = false;
};

// Raised by SistemaControlado::encerrar so that a test sees where the program would have ended.
// It is not a base::Erro: no handler of the program catches it.
struct ProgramaEncerrado {};

// File operations raise base::Erro with the runtime's numbers (53 file not found, 75 path/file
// access error, 76 path not found, 58 file already exists, 70 permission denied) and a
// Portuguese description naming the path.
class Sistema {
  public:
    virtual ~Sistema() = default;

    // Environment variable, or nothing when unset.
    virtual std::optional<std::string> variavelAmbiente(const std::string& nome) const = 0;
    // USERPROFILE, or HOME where that is unset; never ends with a separator.
    virtual std::string pastaPerfil() const = 0;

    virtual std::string pastaAtual() const = 0;
    virtual void definirPastaAtual(const std::string& pasta) = 0;

    // Attributes of a path, or nothing when it cannot be read (missing, empty path).
    virtual std::optional<Atributos> atributos(const std::string& caminho) const = 0;
    // True when the file could be opened for reading right now (a folder is not a file).
    virtual bool podeAbrirParaLeitura(const std::string& caminho) const = 0;
    // True when both paths name one existing file (the same name, a link, another spelling).
    virtual bool mesmoArquivo(const std::string& caminho1, const std::string& caminho2) const = 0;
    virtual void criarPasta(const std::string& pasta) = 0;  // one level
    // Leaves an existing file readable and writable by its owner only (0600), a folder usable
    // by its owner only (0700). A name that is a symbolic link is left as it is, never followed.
    virtual void tornarPrivado(const std::string& caminho) = 0;
    virtual void apagarArquivo(const std::string& caminho) = 0;
    virtual void renomear(const std::string& origem, const std::string& destino) = 0;
    // Copies, replacing the target.
    virtual void copiarArquivo(const std::string& origem, const std::string& destino) = 0;
    // Copies, replacing the target, but fails while another process holds the target open.
    virtual void copiarArquivoSeDestinoLivre(const std::string& origem,
                                             const std::string& destino) = 0;
    // Appends the text at the end of the file, creating it readable by its owner only.
    virtual void acrescentarAoArquivo(const std::string& caminho, const std::string& texto) = 0;

    // Starts a program with this argument vector (no shell) and does not wait for it.
    virtual void iniciarPrograma(const std::vector<std::string>& argumentos) = 0;

    // Lets pending window events run (the window toolkit installs the hook).
    virtual void processarEventos() = 0;
    virtual void definirProcessadorEventos(std::function<void()> processador) = 0;

    // Date and time of day now, as a date serial.
    virtual base::DataSerial agora() const = 0;
    // Seconds on a clock that does not jump.
    virtual double segundosMonotonicos() const = 0;
    // The runtime's Rnd: the next number in [0, 1) of a sequence the program never seeds.
    virtual float rnd() = 0;

    virtual const base::Regional& regional() const = 0;

    virtual std::string tituloAplicacao() const = 0;
    virtual std::string nomeExecutavel() const = 0;  // without extension
    virtual Versao versao() const = 0;

    // Ends the process at once with exit status `estado` (0 for a normal end, 1 when the
    // program ends on an error); never returns.
    [[noreturn]] virtual void encerrar(int estado) = 0;
};

}  // namespace os
