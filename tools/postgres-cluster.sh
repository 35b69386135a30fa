#!/usr/bin/env bash
# A PostgreSQL cluster of the tests' own, in a scratch folder: made with
# initdb and run with pg_ctl as an unprivileged user (nobody when this runs
# as root), reachable only through a socket in that folder (no TCP port), and
# only by its owner: the folder is theirs alone.
#   tools/postgres-cluster.sh start FOLDER   prints the libpq connection string
#   tools/postgres-cluster.sh stop FOLDER    stops it and removes the folder
set -euo pipefail
action=${1:?start or stop}
folder=${2:?a scratch folder}

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "PostgreSQL's programs are not installed (Debian's postgresql)" >&2
  exit 1
fi
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

case $action in
start)
  rm -rf "$folder"
  mkdir -p "$folder"
  chmod 700 "$folder"
  [ "$(id -u)" -eq 0 ] && chown nobody "$folder"
  as_owner "$bin/initdb" -D "$folder/data" -U vanto --auth=trust --encoding=UTF8 --locale=C.UTF-8 \
    > "$folder/initdb.log" 2>&1 || { cat "$folder/initdb.log" >&2; exit 1; }
  as_owner "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$folder' -c fsync=on -c max_connections=200" start \
    > /dev/null || { cat "$folder/server.log" >&2; exit 1; }
  echo "host=$folder user=vanto dbname=postgres"
  ;;
stop)
  if [ -d "$folder/data" ]; then
    as_owner "$bin/pg_ctl" -D "$folder/data" -m fast -w stop > /dev/null 2>&1 || true
  fi
  rm -rf "$folder"
  ;;
*)
  echo "usage: $0 start|stop FOLDER" >&2
  exit 2
  ;;
esac
