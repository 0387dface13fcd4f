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
};

// Makes the file (in `pasta`) with `quantidade` demo products and runs the update once on a
// copy. Raises std::runtime_error when that run does not end with its final message.
Referencia prepararReferencia(const Pasta& pasta, int quantidade);

struct Veredito {
    int64_t escrita = 0;
    bool morto = false;          // the run was killed (false: it ended before that write)
    bool bloqueioVelho = false;  // the dead run's lock file was still there
    std::string abertura;        // "" when the file opened, else the engine's error
    std::string integridade;     // SQLite's integrity check, "ok" when sound
    int intocados = 0, alterados = 0;
    int pelaMetade = 0;           // a code without its dates, some dates, other columns changed
    int perdidos = 0;             // missing, or rows that were not there
    std::string segundaExecucao;  // "" when a second run finished the job exactly
    bool sobreviveu() const {
        return abertura.empty() && integridade == "ok" && pelaMetade == 0 && perdidos == 0 &&
               segundaExecucao.empty();
    }
};

// Runs the update on a copy of the file, killed with SIGKILL just before its `escrita`-th
// write, then opens, checks, classifies and runs the update again.
Veredito quedaNaEscrita(const Referencia& referencia, int64_t escrita);

// `quantidade` writes spread over [1, total]: one drawn at random (fixed seed) in each of
// `quantidade` equal stretches.
std::vector<int64_t> pontosDeQueda(int64_t total, int quantidade, unsigned semente);

// janela_sem_tela in `pasta` ("atualizar" or "consultar"), with extra settings.
Resultado executarJanela(const std::string& pasta, const std::string& modo,
                         const std::vector<std::pair<std::string, std::string>>& ambiente = {});

}  // namespace robustez
