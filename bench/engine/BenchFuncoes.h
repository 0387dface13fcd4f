// bench_motor funcoes: the engine's LEFT and JET comparison beside SQLite's own.
#pragma once

namespace bench {

// Prints the figures of `rodadas` rounds over `linhas` rows; returns the exit status.
int medirFuncoes(int linhas, int rodadas);

}  // namespace bench
