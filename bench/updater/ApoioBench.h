// ApoioBench: what the benchmarks of the window share: the model database, the headless run as a
// step, each step in a process of its own, and the minimum and median of a series of figures.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/updater/LimitesSqlite.h"

namespace bench {

inline constexpr const char* SenhaModelo = "BENCHSEN";
inline constexpr const char* TextoEspera = "Clique em Iniciar para atualizar os produtos.";

template <typename F>
double segundos(F&& f) {
    const auto inicio = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// A database of about `quantidade` demo products with the password SenhaModelo; returns how many
// it holds.
long criarModelo(const std::string& caminho, int quantidade, bool indiceNcm);
// The leading number of the final message's last line ("12 produtos foram alterados."; 0 for
// "Nenhum ..."); raises when the message is not a run's final message.
long totalDaMensagem(const std::string& mensagem);
// One step of the window logic on the headless toolkit in the folder holding Talvo.mdb:
// "partida", "consulta" or "atualizacao" (every rule checked).
Medida passoConverte(const std::string& passo, const std::filesystem::path& pasta);

// A step of the running program in a process of its own: its figures and its memory peak (MB).
struct Resultado {
    Medida medida;
    double memoriaMb = 0;
};
Resultado rodarProcesso(const std::vector<std::string>& argumentos);
// Runs the child step named by `argumentos[0]` ("modelo", the headless steps, the raw bounds
// "bruto-...") and prints its figures for the parent; returns the child's exit status, or
// nothing when the step is not one of these.
std::optional<int> passoFilho(const std::vector<std::string>& argumentos);
// What a child step prints for its parent; returns the child's exit status.
int imprimirPasso(const Medida& m);

// The main of a benchmark: a child step when the first argument names one (`filho`), else the
// rounds (-r, `rodadasPadrao` by default) and sizes asked for (10000 100000 1000000 by default),
// each measured by `medir(produtos, comIndice, rodadas, pasta)` without and with the NCM index in
// a temporary folder named after `nome`. Returns the exit status: 1 when a measure found the
// sides in disagreement or a step failed.
using PassoFilho = std::function<int(const std::vector<std::string>&)>;
using Medir = std::function<bool(int, bool, int, const std::filesystem::path&)>;
int principal(const std::vector<std::string>& argumentos, const std::string& nome,
              int rodadasPadrao, const PassoFilho& filho, const Medir& medir);

struct Serie {
    std::vector<double> valores;
    double minimo() const;
    double mediana() const;
};

// `nome` padded to 24 columns (its accented letters take two bytes each).
std::string coluna(const std::string& nome);

}  // namespace bench
