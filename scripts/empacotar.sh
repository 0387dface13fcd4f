#!/usr/bin/env bash
# Builds the Debian package of the program (the window, the console, the desktop entry, the
# metainfo, the icons, the manual pages and the user's documents) into PASTA, build/pacote by
# default, and prints the package's path.
# Builds in build/ (PASTA_BUILD when set: the tests' own tree), configuring it first, without the
# tests, when it has never been configured. Needs the packages of scripts/instalar-dependencias.sh
# compilar pacote.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${PASTA_BUILD:-$raiz/build}
destino=${1:-$build/pacote}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$raiz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPROJETO_TESTES=OFF \
        >/dev/null
fi
cmake --build "$build" --target AlterarCClassTrib basedados icones documentos_pacote >/dev/null
mkdir -p "$destino"
# The build above made what the package holds; cpack only installs and packs it.
if ! relato=$(cpack --config "$build/CPackConfig.cmake" -B "$destino" 2>&1); then
    echo "$relato" >&2
    exit 1
fi
ls "$destino"/alterar-cclasstrib_*.deb
