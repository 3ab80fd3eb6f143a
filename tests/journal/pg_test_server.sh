#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the journal tests.
#   pg_test_server.sh start DIR   initdb into DIR, start on a free port of 127.0.0.1;
#                                 writes DIR/url and DIR/password
#   pg_test_server.sh stop DIR    stop the server and delete DIR
# As root, the cluster belongs to and runs as "nobody": PostgreSQL refuses root.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?folder}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [[ -z "$bindir" || ! -x "$bindir/initdb" ]]; then
  echo "pg_test_server: PostgreSQL is not installed (scripts/setup installs it)" >&2
  exit 1
fi

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [[ -f "$dir/data/postmaster.pid" ]]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$cmd" in
  stop)
    stop
    ;;
  start)
    stop
    mkdir -p "$dir"
    chmod 700 "$dir"
    head -c 24 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$dir/password"
    if [[ $(id -u) -eq 0 ]]; then chown -R nobody:nogroup "$dir"; fi
    cd "$dir"
    as_owner "$bindir/initdb" -D "$dir/data" -U vemo --pwfile="$dir/password" -E UTF8 \
      --locale=C.UTF-8 --auth-local=scram-sha-256 --auth-host=scram-sha-256 -N \
      >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
    for attempt in $(seq 1 20); do
      port=$((20000 + RANDOM % 40000))
      if as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
          -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=60" \
          start >/dev/null 2>&1; then
        echo "postgresql://vemo@127.0.0.1:$port/postgres" >"$dir/url"
        exit 0
      fi
    done
    cat "$dir/server.log" >&2 || true
    exit 1
    ;;
  *)
    echo "pg_test_server: start or stop" >&2
    exit 2
    ;;
esac
