#!/usr/bin/env bash
# Starts (start DIR) or stops (stop DIR) a throw-away PostgreSQL server on
# loopback for the tests. On start it prints the connection string to export
# as QUARNEL_TEST_PG; it prints nothing when no server could be started.
# Logins over TCP need the password, so the tests prove that it is passed on.
set -u
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bindir/initdb" ] || exit 0
run() {
    if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
start)
    rm -rf "$dir"; mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    port=$(( 20000 + RANDOM % 20000 ))
    printf 'quarnel\n' >"$dir/password"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir/password"
    run "$bindir/initdb" -D "$dir/data" -U quarnel --pwfile="$dir/password" --auth-local=trust \
        --auth-host=scram-sha-256 --no-sync -E UTF8 >"$dir/initdb.log" 2>&1 || exit 0
    run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-k $dir -c listen_addresses=127.0.0.1 -p $port -c fsync=off" start >/dev/null 2>&1 || exit 0
    run "$bindir/createdb" -h "$dir" -p "$port" -U quarnel quarnel_test >/dev/null 2>&1 || exit 0
    echo "Provider=PostgreSQL;Data Source=127.0.0.1;Port=$port;Initial Catalog=quarnel_test;User ID=quarnel;Password=quarnel"
    ;;
stop)
    [ -d "$dir/data" ] && run "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1
    rm -rf "$dir"
    ;;
esac
exit 0
