#!/usr/bin/env bash
# Installs the Debian packages of the purposes named, only those still missing; with none named,
# those of every purpose (a developer's machine):
#   programa   running the program and the console built here: the ODBC drivers, Qt's texts in
#              Portuguese
#   compilar   building them: compiler, CMake, Ninja, the libraries' headers
#   tela       a virtual display: the demo without a display, the window's tests
#   servidor   PostgreSQL 15's server programs for the project's own test server, without the
#              system cluster Debian would make (scripts/servidor-postgresql.sh makes its own)
#   testes     the tests' and benchmarks' own tools and libraries (scripts/testar.sh installs
#              every purpose: the tests run the program, the window and the test server too)
#   pacote     building and checking the Debian package
# One list per purpose: a package a new purpose needs goes into its own list.
set -euo pipefail

programa=(unixodbc odbc-postgresql tdsodbc qt6-translations-l10n)
compilar=(cmake ninja-build g++ pkg-config libsqlite3-dev libsodium-dev libglib2.0-dev mdbtools-dev
    unixodbc-dev qt6-base-dev libgl-dev)
tela=(xvfb xauth x11-apps imagemagick xdotool python3)
servidor=(postgresql-15)
testes=(libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-14 libclang-rt-14-dev
    mdbtools python3 default-jre-headless libcommons-lang3-java libcommons-logging-java
    libapache-poi-java)
pacote=(dpkg-dev file lintian appstream)

todos=(programa compilar tela servidor testes pacote)
propositos=("$@")
[ ${#propositos[@]} -eq 0 ] && propositos=("${todos[@]}")

pacotes=()
for proposito in "${propositos[@]}"; do
    case " ${todos[*]} " in
    *" $proposito "*) ;;
    *) (IFS='|'; echo "uso: $0 [${todos[*]}]..." >&2); exit 2 ;;
    esac
    declare -n lista="$proposito"
    pacotes+=("${lista[@]}")
    unset -n lista
done

faltam=()
for p in "${pacotes[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
[ ${#faltam[@]} -eq 0 ] && exit 0
# One mention of each, in the lists' order.
mapfile -t faltam < <(printf '%s\n' "${faltam[@]}" | awk '!visto[$0]++')

echo "Instalando: ${faltam[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# The server's package makes and starts a cluster of the system unless postgresql-common is told
# not to, before the package is configured; ucf keeps this file as the local one.
if printf '%s\n' "${faltam[@]}" | grep -qx 'postgresql-[0-9]*'; then
    conf=/etc/postgresql-common/createcluster.conf
    if [ -f "$conf" ] && command -v pg_conftool >/dev/null; then
        "${sudo_cmd[@]}" pg_conftool "$conf" set create_main_cluster false
    elif [ ! -f "$conf" ]; then
        "${sudo_cmd[@]}" mkdir -p "$(dirname "$conf")"
        echo "create_main_cluster = false" | "${sudo_cmd[@]}" tee "$conf" >/dev/null
    fi
fi

"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive UCF_FORCE_CONFFOLD=1 \
    apt-get install -y -qq --no-install-recommends "${faltam[@]}"
