#!/usr/bin/env bash
# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer, with the fuzz
# targets' short runs: builds with clang into build-san/ (-O1, no debug information, so that it
# fits CI's time), starts the project's own PostgreSQL for the server tests when it is not
# running, and runs every test. Any report of a sanitizer fails the test it happens in.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar-dependencias.sh"

sanitizadores="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S "$raiz" -B "$raiz/build-san" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O1" \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_CXX_FLAGS="$sanitizadores -fsanitize=fuzzer-no-link" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizadores" \
    -DPROJETO_FUZZ=ON >/dev/null
cmake --build "$raiz/build-san" --parallel "$(nproc)"

cd "$raiz/build-san"
if [ -z "${MOTOR_ODBC_TESTE_CONEXAO:-}" ]; then
    trap '"$raiz/scripts/servidor-postgresql.sh" parar' EXIT
    ambiente_servidor=$("$raiz/scripts/servidor-postgresql.sh" iniciar)
    eval "$ambiente_servidor"
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --output-on-failure --parallel "$(nproc)" --no-tests=error
