// SistemaControlado: the Linux services with what a test must control put in its hands.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Erro.h"
#include "platform/os/SistemaLinux.h"

namespace os {

// Files and folders are real (tests work in their own temporary folder). The time of day is
// fixed (18/12/2026 10:00:00 until set), the clock that does not jump stands still unless set
// or told to advance, the profile folder and any environment variable can be set (XDG_STATE_HOME
// is unset until set, so the state folder lies in the profile), programs are recorded instead
// of started, and encerrar throws ProgramaEncerrado.
class SistemaControlado : public SistemaLinux {
  public:
    explicit SistemaControlado(InformacaoPrograma programa = informacaoAlterarCClassTrib(),
                               base::Regional regional = base::Regional::brasileiro());

    // --- what the test sets -------------------------------------------------------------
    void definirAgora(base::DataSerial agora) { agora_ = agora; }
    void definirSegundosMonotonicos(double segundos) { segundos_ = segundos; }
    // Each reading of the clock returns its value and then moves it on by `segundos`.
    void definirAvancoPorLeitura(double segundos) { avancoPorLeitura_ = segundos; }
    // The next values of rnd, in order; afterwards the runtime's sequence goes on.
    void definirValoresRnd(std::vector<float> valores);
    // USERPROFILE as the program sees it (pastaPerfil follows it); nothing = unset.
    void definirPastaPerfil(std::optional<std::string> pasta);
    // An environment variable as the program sees it; nothing = unset.
    void definirVariavelAmbiente(const std::string& nome, std::optional<std::string> valor);
    void definirRegional(base::Regional regional) { regional_ = std::move(regional); }
    void definirPrograma(InformacaoPrograma programa) { programa_ = std::move(programa); }
    // The path stands for a file another process holds open without sharing it: it cannot be
    // opened for reading, deleted, renamed, copied, nor be the target of
    // copiarArquivoSeDestinoLivre (error 70); copiarArquivo still replaces it.
    void manterAbertoPorOutroProcesso(const std::string& caminho);
    void liberar(const std::string& caminho);
    // Deleting the path fails with 75, as for a read-only file; it can still be read.
    void recusarExclusao(const std::string& caminho);
    // iniciarPrograma raises this error instead of recording the start; nothing = succeeds.
    void definirFalhaInicioPrograma(std::optional<base::Erro> falha);

    // --- what the test reads ------------------------------------------------------------
    const std::vector<std::vector<std::string>>& programasIniciados() const { return iniciados_; }
    int vezesProcessarEventos() const { return vezesEventos_; }
    int vezesEncerrar() const { return vezesEncerrar_; }
    int estadoEncerrar() const { return estadoEncerrar_; }  // of the last encerrar

    // --- the services -------------------------------------------------------------------
    std::optional<std::string> variavelAmbiente(const std::string& nome) const override;
    bool podeAbrirParaLeitura(const std::string& caminho) const override;
    void apagarArquivo(const std::string& caminho) override;
    void renomear(const std::string& origem, const std::string& destino) override;
    void copiarArquivo(const std::string& origem, const std::string& destino) override;
    void copiarArquivoSeDestinoLivre(const std::string& origem,
                                     const std::string& destino) override;
    // Records the argument vector; starts nothing.
    void iniciarPrograma(const std::vector<std::string>& argumentos) override;
    // Counts the call, then runs the installed hook as the real one does.
    void processarEventos() override;
    base::DataSerial agora() const override { return agora_; }
    double segundosMonotonicos() const override;
    float rnd() override;
    // Counts the call, keeps the status and throws ProgramaEncerrado.
    [[noreturn]] void encerrar(int estado) override;

  private:
    bool aberto(const std::string& caminho) const;
    void exigirLivre(const std::string& caminho) const;

    base::DataSerial agora_;
    mutable double segundos_ = 0;
    double avancoPorLeitura_ = 0;
    std::deque<float> valoresRnd_;
    std::map<std::string, std::optional<std::string>> ambiente_;
    std::set<std::string> abertos_;
    std::set<std::string> exclusaoRecusada_;
    std::optional<base::Erro> falhaInicio_;
    std::vector<std::vector<std::string>> iniciados_;
    int vezesEventos_ = 0;
    int vezesEncerrar_ = 0;
    int estadoEncerrar_ = 0;
};

}  // namespace os
