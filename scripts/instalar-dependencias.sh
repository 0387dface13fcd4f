#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those still missing.
set -euo pipefail

pacotes=(
    cmake ninja-build g++ pkg-config clang-format clang-14 libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libsqlite3-dev libsodium-dev libglib2.0-dev mdbtools-dev mdbtools
    default-jre-headless libcommons-lang3-java libcommons-logging-java libapache-poi-java
    unixodbc unixodbc-dev odbc-postgresql tdsodbc postgresql
    qt6-base-dev qt6-translations-l10n libgl-dev
    xvfb xauth x11-apps imagemagick xdotool python3
    dpkg-dev file lintian
)

faltam=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltam[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${faltam[@]}"
