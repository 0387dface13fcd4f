// Quedas: the update run killed at a chosen write, and what the file holds afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "robustez/apoio/Banco.h"
#include "robustez/apoio/Processo.h"

namespace robustez {

// A Talvo file and what an uninterrupted update run makes of it.
struct Referencia {
    std::string modelo;  // the file before any run
    Produtos original;
    Produtos final;
    int64_t escritas = 0;  // the writes of the uninterrupted run
    int64_t bytes = 0;     // the bytes they wrote
};

// Makes the file (in `pasta`) with `quantidade` demo products and runs the update once on a
// copy. Raises std::runtime_error when that run does not end with its final message.
Referencia prepararReferencia(const Pasta& pasta, int quantidade);

struct Veredito {
    Resultado execucao;          // the run that met the fault
    bool morto = false;          // that run was killed
    bool bloqueioVelho = false;  // a lock file was still there after it
    std::string abertura;        // "" when the file opened, else the engine's error
    std::string integridade;     // SQLite's integrity check, "ok" when sound
    int intocados = 0, alterados = 0;
    int pelaMetade = 0;  // a code without its dates, some dates, other columns changed
    int perdidos = 0;    // missing, or rows that were not there
    // The run said it had finished ("Operação finalizada.") while the file does not hold what
    // an uninterrupted run leaves: a failure reported as success.
    bool sucessoFalso = false;
    std::string segundaExecucao;  // "" when a second run finished the job exactly
    bool sobreviveu() const {
        return abertura.empty() && integridade == "ok" && pelaMetade == 0 && perdidos == 0 &&
               !sucessoFalso && segundaExecucao.empty();
    }
};

// What a file holds after a run that met a fault, compared with the reference: opened as the
// program does, checked, each product classified, then updated by a second, sound run.
Veredito verificarAposFalha(const Referencia& referencia, const std::string& arquivo,
                            Resultado execucao);

// The update run on a copy of the file with the fault settings of janela_sem_tela, then
// verificarAposFalha.
Veredito executarComFalha(const Referencia& referencia,
                          const std::vector<std::pair<std::string, std::string>>& falha);

// executarComFalha, killed with SIGKILL just before its `escrita`-th write.
Veredito quedaNaEscrita(const Referencia& referencia, int64_t escrita);

// `quantidade` writes spread over [1, total]: one drawn at random (fixed seed) in each of
// `quantidade` equal stretches.
std::vector<int64_t> pontosDeQueda(int64_t total, int quantidade, unsigned semente);

// janela_sem_tela in `pasta` ("atualizar" or "consultar"), with extra settings.
// `semPrivilegios`: as an ordinary user when this process is root (Execucao).
Resultado executarJanela(const std::string& pasta, const std::string& modo,
                         const std::vector<std::pair<std::string, std::string>>& ambiente = {},
                         bool semPrivilegios = false);

}  // namespace robustez
