#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests: socket only, in a fresh folder, owned by postgres
# when run as root (initdb and pg_ctl refuse root). Usage:
#   pg-fixture.sh start <state folder> <schema.sql> <seed.sql>   writes <state>/socketdir
#   pg-fixture.sh stop <state folder>
#   pg-fixture.sh halt|resume <state folder>   stops / starts the server, keeping the cluster
# The template database "pixora_template" holds the suite's schema; a test clones it.
set -euo pipefail
cmd=$1
state=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)

as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

stop_cluster() {
  [ -f "$state/socketdir" ] || return 0
  local dir
  dir=$(cat "$state/socketdir")
  rm -f "$state/socketdir"
  if [ -d "$dir/data" ]; then as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true; fi
  rm -rf "$dir"
}

run_server() {
  as_owner "$bindir/pg_ctl" -D "$1/data" -l "$1/log" -w \
    -o "-c listen_addresses='' -k $1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null
}

case $cmd in
start)
  mkdir -p "$state"
  stop_cluster
  if [ -z "$bindir" ] || { [ "$(id -u)" = 0 ] && ! id postgres >/dev/null 2>&1; }; then
    echo "PostgreSQL is not installed; its tests skip (and fail under CI=true)."
    [ "${CI:-}" = true ] && exit 1
    exit 0
  fi
  dir=$(mktemp -d /tmp/vqpg.XXXXXX)
  chmod 700 "$dir"
  [ "$(id -u)" = 0 ] && chown postgres:postgres "$dir"
  trap 'echo "cluster start failed; log:"; cat "$dir/log" 2>/dev/null; as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast stop >/dev/null 2>&1 || true; rm -rf "$dir"' ERR
  as_owner "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log"
  run_server "$dir"
  psql=("$bindir/psql" -X -q -h "$dir" -U postgres -v ON_ERROR_STOP=1)
  "${psql[@]}" -d postgres -c "CREATE DATABASE pixora_template" -c "CREATE ROLE vq_nologin NOLOGIN"
  "${psql[@]}" -d pixora_template -f "$3" -f "$4"
  trap - ERR
  echo "$dir" >"$state/socketdir"
  echo "cluster at $dir"
  ;;
stop)
  stop_cluster
  ;;
halt)
  as_owner "$bindir/pg_ctl" -D "$(cat "$state/socketdir")/data" -m fast -w stop >/dev/null
  ;;
resume)
  run_server "$(cat "$state/socketdir")"
  ;;
*)
  echo "usage: $0 start|stop|halt|resume <state folder> [schema.sql seed.sql]" >&2
  exit 2
  ;;
esac
