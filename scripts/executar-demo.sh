#!/usr/bin/env bash
# Runs the program on a demo database: installs what is missing, builds what it runs, makes the
# demo database in a working folder outside the repository (an existing one is kept) and starts
# the window there with the demo password setting. Without a display it runs the window on a
# virtual display, makes a query run with the keyboard (Alt+C, then Enter on the final message),
# saves screenshots before and after, prints where they are, and closes the window.
#
# With --servidor the demo is of the SQL Server kind, on a PostgreSQL of the project's own (a
# cluster of the demo, not the tests'): the Talvo tables with the demo products on the server,
# the shared file made with the console (basedados instalacao-servidor), the window started on
# it; the server stops when the demo ends.
#
# PASTA_DEMO chooses the working folder (default ~/alterar-cclasstrib-demo, with --servidor
# ~/alterar-cclasstrib-demo-servidor); PRODUTOS_DEMO the number of products of a new demo
# database (default 2000).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
servidor=0
case "${1:-}" in
--servidor) servidor=1 ;;
"") ;;
*) echo "uso: $0 [--servidor]" >&2; exit 2 ;;
esac
if [ "$servidor" -eq 1 ]; then
    pasta=${PASTA_DEMO:-$HOME/alterar-cclasstrib-demo-servidor}
else
    pasta=${PASTA_DEMO:-$HOME/alterar-cclasstrib-demo}
fi
produtos=${PRODUTOS_DEMO:-2000}

case "$(realpath -m "$pasta")/" in
"$raiz"/*) echo "A pasta de trabalho deve ficar fora do repositório: $pasta" >&2; exit 2 ;;
esac

# Only what the demo runs: the program, the console and the demo maker, without the tests and
# their tools; a virtual display only when there is no display, the PostgreSQL server only for
# --servidor.
propositos=(programa compilar)
[ -z "${DISPLAY:-}" ] && propositos+=(tela)
[ "$servidor" -eq 1 ] && propositos+=(servidor)
"$raiz/scripts/instalar-dependencias.sh" "${propositos[@]}"
alvos=(AlterarCClassTrib basedados criar_banco_demo)
[ "$servidor" -eq 1 ] && alvos+=(criar_servidor_demo)
# A build tree of its own making leaves the tests out (a developer's, already configured, is kept
# as it is; scripts/compilar.sh turns the tests on).
if [ ! -f "$raiz/build/CMakeCache.txt" ]; then
    cmake -S "$raiz" -B "$raiz/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DPROJETO_TESTES=OFF >/dev/null
fi
cmake --build "$raiz/build" --parallel "$(nproc)" --target "${alvos[@]}"

# The demo database's password: its own setting (TALVO_SENHA_DEMO), never a real database's.
export TALVO_SENHA="${TALVO_SENHA_DEMO:-DEMOSENH}"

mkdir -p "$pasta"
pid_xvfb=""
programa_pid=""
servidor_pg() {
    MOTOR_PG_PASTA=$pasta_pg "$raiz/scripts/servidor-postgresql.sh" "$@"
}
encerrar() {
    [ -n "$programa_pid" ] && kill "$programa_pid" 2>/dev/null || true
    [ -n "$pid_xvfb" ] && kill "$pid_xvfb" 2>/dev/null || true
    if [ "$servidor" -eq 1 ]; then servidor_pg parar || true; fi
}
trap encerrar EXIT
if [ "$servidor" -eq 1 ]; then
    # The demo's own cluster, where the postgres user reaches it when run as root; the server
    # starts with an empty database, so the tables and the shared file are made anew.
    pasta_pg=${TMPDIR:-/tmp}/alterar-cclasstrib-demo-servidor-$(id -u)
    eval "$(servidor_pg iniciar)"
    TALVO_SENHA_SERVIDOR=$(cat "$MOTOR_ODBC_TESTE_SENHA_ARQUIVO")
    export TALVO_SENHA_SERVIDOR
    rm -f "$pasta/Talvo.mdb"
    "$raiz/build/tools/demo/criar_servidor_demo" "$MOTOR_ODBC_TESTE_CONEXAO" "$produtos"
    "$raiz/build/tools/basedados/basedados" instalacao-servidor "$pasta/Talvo.mdb" \
        "$MOTOR_ODBC_TESTE_CONEXAO"
elif [ -e "$pasta/Talvo.mdb" ]; then
    echo "Usando o banco de demonstração existente: $pasta/Talvo.mdb"
else
    "$raiz/build/tools/demo/criar_banco_demo" "$pasta/Talvo.mdb" "$produtos"
fi

programa="$raiz/build/src/app/AlterarCClassTrib"
cd "$pasta"
if [ -n "${DISPLAY:-}" ]; then
    "$programa"
    exit
fi

# No display: a virtual one, the window driven by the keyboard as a person would.
capturas="$pasta/capturas"
mkdir -p "$capturas"
tela=99
while [ -e "/tmp/.X11-unix/X$tela" ] || [ -e "/tmp/.X$tela-lock" ]; do tela=$((tela + 1)); done
Xvfb ":$tela" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pid_xvfb=$!
export DISPLAY=":$tela"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

"$programa" &
programa_pid=$!

titulo_janela="Alterar cClassTrib dos produtos por NCM"
# Message boxes carry the application's title.
titulo_caixa="^Alterar cClassTrib\$"
janela=$(timeout 30 xdotool search --sync --onlyvisible --name "$titulo_janela" | head -1)
# The start-up load has run when the status text is the ready one; give it a moment to paint.
sleep 3
xdotool windowfocus --sync "$janela"
# The window's area of the screen (message boxes open over it).
eval "$(xdotool getwindowgeometry --shell "$janela")"
area="${WIDTH}x${HEIGHT}+${X}+${Y}"
capturar() { import -window root -crop "$area" +repage "$1"; }
capturar "$capturas/antes.png"

# Keys go where the keyboard focus is, as a person's would.
xdotool key --clearmodifiers alt+c
timeout 120 xdotool search --sync --onlyvisible --name "$titulo_caixa" >/dev/null
sleep 1
capturar "$capturas/mensagem-final.png"
xdotool key Return
sleep 1
capturar "$capturas/depois.png"

echo "Capturas de tela:"
echo "  antes da consulta:  $capturas/antes.png"
echo "  mensagem final:     $capturas/mensagem-final.png"
echo "  depois da consulta: $capturas/depois.png"

# Closing the window ends the program (its unload releases the database).
"$raiz/scripts/fechar-janela.py" "$janela"
for _ in $(seq 100); do kill -0 "$programa_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$programa_pid" 2>/dev/null; then
    echo "A janela não fechou." >&2
    exit 1
fi
programa_pid=""
echo "Janela fechada."
