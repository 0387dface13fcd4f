#!/usr/bin/env bash
# The one command for every test: installs what is missing, builds, and runs every test.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/instalar-dependencias.sh"
"$raiz/scripts/compilar.sh"
cd "$raiz/build"
trap '"$raiz/scripts/servidor-postgresql.sh" parar' EXIT; ambiente_pg=$("$raiz/scripts/servidor-postgresql.sh" iniciar); eval "$ambiente_pg"
ctest --output-on-failure --parallel "$(nproc)" --no-tests=error
