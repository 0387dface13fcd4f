#!/usr/bin/env bash
# Starts and stops the project's own PostgreSQL 15 server for the ODBC tests: a cluster on
# 127.0.0.1 in a folder of the test run, a test database, a login role, and an ODBC driver and
# data-source pair of our own (the machine's /etc/odbc*.ini are not touched).
#
#   servidor-postgresql.sh iniciar   start (creating the cluster on first use); prints the
#                                    export lines the tests need, for eval
#   servidor-postgresql.sh parar     stop the server
#   servidor-postgresql.sh estado    tell whether it runs
#
# Settings (environment): MOTOR_PG_PASTA (folder, default build/servidor-postgresql; as root a
# folder under /tmp),
# MOTOR_PG_PORTA (default: the first free port from 54320), MOTOR_PG_BANCO, MOTOR_PG_USUARIO,
# MOTOR_PG_SENHA (default: generated at the first start and kept in the folder's file "senha",
# readable by its owner only), MOTOR_PG_BIN (PostgreSQL's programs).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
# As root the cluster belongs to the postgres user, who may not reach the clone's folder (a
# clone under /root, say): it then lives under /tmp, in a folder named after the clone.
if [ -n "${MOTOR_PG_PASTA:-}" ]; then
    pasta=$MOTOR_PG_PASTA
elif [ "$(id -u)" -eq 0 ]; then
    pasta=/tmp/alterar-cclasstrib-servidor-$(printf '%s' "$raiz" | md5sum | cut -c1-12)
else
    pasta=$raiz/build/servidor-postgresql
fi
banco=${MOTOR_PG_BANCO:-motor_teste}
usuario=${MOTOR_PG_USUARIO:-motor_teste}
bin=${MOTOR_PG_BIN:-/usr/lib/postgresql/15/bin}
dados=$pasta/dados
soquete=$pasta/soquete
odbc=$pasta/odbc
dsn=motor_teste

falhar() {
    echo "servidor-postgresql.sh: $*" >&2
    exit 1
}

# PostgreSQL refuses to run as root: as root the cluster belongs to the postgres user.
dono=$(id -un)
[ "$(id -u)" -eq 0 ] && dono=postgres
como_dono() {
    if [ "$(id -u)" -eq 0 ]; then
        (cd / && runuser -u postgres -- "$@")
    else
        "$@"
    fi
}

porta_livre() {
    ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

escolher_porta() {
    if [ -n "${MOTOR_PG_PORTA:-}" ]; then
        echo "$MOTOR_PG_PORTA"
        return
    fi
    if [ -f "$pasta/porta" ] && porta_livre "$(cat "$pasta/porta")"; then
        cat "$pasta/porta"
        return
    fi
    for p in $(seq 54320 54399); do
        case " $recusadas " in *" $p "*) continue ;; esac
        porta_livre "$p" && { echo "$p"; return; }
    done
    falhar "nenhuma porta livre entre 54320 e 54399 (defina MOTOR_PG_PORTA)"
}

driver() {
    local nome=$1
    for d in /usr/lib/*/odbc/"$nome" /usr/lib/odbc/"$nome" /usr/lib64/"$nome"; do
        [ -f "$d" ] && { echo "$d"; return; }
    done
}

rodando() {
    [ -f "$dados/postmaster.pid" ] && como_dono "$bin/pg_ctl" -D "$dados" status >/dev/null 2>&1
}

# SQL on the maintenance database through the cluster's own socket (peer authentication).
sql_admin() {
    como_dono "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$soquete" -p "$porta" -d postgres "$@"
}

criar_cluster() {
    if [ -e "$pasta" ] && [ "$(stat -c %U "$pasta")" != "$dono" ] && [ "$(stat -c %u "$pasta")" != "$(id -u)" ]; then
        falhar "a pasta $pasta pertence a outro usuário"
    fi
    mkdir -p "$pasta"
    [ "$(id -u)" -eq 0 ] && chown "$dono" "$pasta"
    como_dono mkdir -p "$dados" "$soquete"
    chmod 700 "$dados"
    como_dono "$bin/initdb" -D "$dados" -E UTF8 --no-locale --auth-local=peer \
        --auth-host=scram-sha-256 -U "$dono" >"$pasta/initdb.log" 2>&1 ||
        falhar "initdb falhou (veja $pasta/initdb.log)"
}

senha_do_teste() {
    if [ -n "${MOTOR_PG_SENHA:-}" ]; then
        printf '%s' "$MOTOR_PG_SENHA" >"$pasta/senha.novo"
    elif [ -s "$pasta/senha" ]; then
        return
    else
        head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' >"$pasta/senha.novo"
    fi
    chmod 600 "$pasta/senha.novo"
    mv "$pasta/senha.novo" "$pasta/senha"
}

escrever_odbc() {
    local psql_odbc tds
    psql_odbc=$(driver psqlodbcw.so)
    [ -n "$psql_odbc" ] || falhar "o driver psqlODBC (psqlodbcw.so) não está instalado"
    tds=$(driver libtdsodbc.so)
    mkdir -p "$odbc"
    {
        echo "[PostgreSQL Unicode]"
        echo "Driver=$psql_odbc"
        if [ -n "$tds" ]; then
            echo
            echo "[FreeTDS]"
            echo "Driver=$tds"
        fi
    } >"$odbc/odbcinst.ini"
    {
        echo "[$dsn]"
        echo "Driver=PostgreSQL Unicode"
        echo "Servername=127.0.0.1"
        echo "Port=$porta"
        echo "Database=$banco"
    } >"$odbc/odbc.ini"
}

iniciar() {
    [ -x "$bin/pg_ctl" ] || falhar "PostgreSQL 15 não encontrado em $bin (defina MOTOR_PG_BIN)"
    [ -f "$dados/PG_VERSION" ] || criar_cluster
    if rodando; then
        porta=$(sed -n 4p "$dados/postmaster.pid")
    else
        # A port that looked free may be taken by the time the server binds it (other clusters
        # start on this machine too): then the next free one, a few times over.
        recusadas=""
        for tentativa in 1 2 3 4 5; do
            porta=$(escolher_porta)
            echo "$porta" >"$pasta/porta"
            como_dono "$bin/pg_ctl" -D "$dados" -l "$pasta/servidor.log" -w -t 60 \
                -o "-c listen_addresses=127.0.0.1 -c port=$porta -c unix_socket_directories=$soquete" \
                start >/dev/null && break
            if [ -n "${MOTOR_PG_PORTA:-}" ] || [ "$tentativa" -eq 5 ] ||
                ! tail -n 20 "$pasta/servidor.log" | grep -q 'could not bind'; then
                falhar "o servidor não iniciou (veja $pasta/servidor.log)"
            fi
            recusadas="$recusadas $porta"
            rm -f "$pasta/porta"
        done
    fi
    senha_do_teste
    local senha
    senha=$(cat "$pasta/senha")
    # The password goes through standard input, never the command line.
    sql_admin <<SQL
SET client_min_messages = warning;
SELECT 'CREATE ROLE "$usuario" LOGIN' WHERE NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '$usuario')
\gexec
ALTER ROLE "$usuario" LOGIN PASSWORD '${senha//\'/\'\'}';
-- Byte order for sorting; UTF-8 character classes so that UPPER works on accented letters.
DROP DATABASE IF EXISTS "$banco" WITH (FORCE);
CREATE DATABASE "$banco" OWNER "$usuario" ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8' TEMPLATE template0;
SQL
    escrever_odbc
    {
        printf 'export ODBCSYSINI=%q\n' "$odbc"
        printf 'export ODBCINI=%q\n' "$odbc/odbc.ini"
        printf 'export MOTOR_ODBC_SERVIDOR_ESPERADO=1\n'
        printf 'export MOTOR_ODBC_TESTE_CONEXAO=%q\n' "ODBC;DSN=$dsn;UID=$usuario"
        printf 'export MOTOR_ODBC_TESTE_SENHA_ARQUIVO=%q\n' "$pasta/senha"
        printf 'export MOTOR_PG_PORTA=%q\n' "$porta"
        printf 'export MOTOR_PG_BANCO=%q\n' "$banco"
    } >"$pasta/ambiente"
    cat "$pasta/ambiente"
}

parar() {
    if rodando; then
        como_dono "$bin/pg_ctl" -D "$dados" -m fast -w stop >/dev/null
    fi
}

case "${1:-}" in
iniciar) iniciar ;;
parar) parar ;;
estado)
    if rodando; then echo "rodando ($dados)"; else echo "parado"; fi
    ;;
*)
    echo "uso: $0 iniciar|parar|estado" >&2
    exit 2
    ;;
esac
