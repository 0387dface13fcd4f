#!/usr/bin/env bash
# Configures and builds the whole project in build/ (Ninja, warnings as errors), the tests and
# benchmarks included.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJETO_TESTES=ON >/dev/null
cmake --build "$raiz/build" --parallel "$(nproc)"
