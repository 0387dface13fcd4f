#!/usr/bin/env bash
# The one command for every test: installs what is missing, builds, starts the project's own
# PostgreSQL on loopback for the server tests, and runs every test.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
cd "$raiz/build"
trap '"$raiz/scripts/servidor-postgresql.sh" parar' EXIT
ambiente_servidor=$("$raiz/scripts/servidor-postgresql.sh" iniciar)
eval "$ambiente_servidor"
ctest --output-on-failure --parallel "$(nproc)" --no-tests=error
