#!/usr/bin/env bash
# Starts (start DIR) or stops (stop DIR) a throw-away MariaDB server on
# loopback for the tests. On start it prints the connection string to export
# as QUARNEL_TEST_MYSQL; it prints nothing when no server could be started.
# The tests log in as a user with a password, as a real catalogue does.
set -u
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }
server=$(command -v mariadbd || ls /usr/sbin/mariadbd 2>/dev/null)
[ -n "$server" ] && command -v mariadb-install-db >/dev/null || exit 0
# The server refuses to run as root without --user; a private folder owned by
# mysql keeps root's CI working.
user=$(id -un)
[ "$(id -u)" -eq 0 ] && user=mysql
case "$cmd" in
start)
    rm -rf "$dir"; mkdir -p "$dir/data"
    [ "$(id -u)" -eq 0 ] && chown -R mysql "$dir"
    port=$(( 20000 + RANDOM % 20000 ))
    cat >"$dir/my.cnf" <<EOF
[mariadbd]
user=$user
datadir=$dir/data
socket=$dir/mysqld.sock
pid-file=$dir/mysqld.pid
bind-address=127.0.0.1
port=$port
skip-name-resolve
innodb_flush_log_at_trx_commit=0
innodb_buffer_pool_size=32M
innodb_log_file_size=16M
innodb_doublewrite=0
performance_schema=OFF
character-set-server=utf8mb4
collation-server=utf8mb4_unicode_ci
log-error=$dir/server.log
EOF
    mariadb-install-db --defaults-file="$dir/my.cnf" --auth-root-authentication-method=normal \
        --skip-test-db --skip-name-resolve >"$dir/install.log" 2>&1 || exit 0
    "$server" --defaults-file="$dir/my.cnf" >/dev/null 2>&1 &
    up=no
    for _ in $(seq 1 300); do
        if mariadb-admin --no-defaults -u root -S "$dir/mysqld.sock" ping >/dev/null 2>&1; then
            up=yes; break
        fi
        sleep 0.1
    done
    [ "$up" = yes ] || exit 0
    mariadb --no-defaults -u root -S "$dir/mysqld.sock" >"$dir/setup.log" 2>&1 <<EOF || exit 0
CREATE DATABASE quarnel_test CHARACTER SET utf8mb4;
CREATE USER 'quarnel'@'127.0.0.1' IDENTIFIED BY 'quarnel';
GRANT ALL ON quarnel_test.* TO 'quarnel'@'127.0.0.1';
EOF
    echo "Provider=MySQL;Server=127.0.0.1;Port=$port;Database=quarnel_test;User ID=quarnel;Password=quarnel"
    ;;
stop)
    if [ -f "$dir/mysqld.pid" ]; then
        pid=$(cat "$dir/mysqld.pid")
        kill "$pid" 2>/dev/null
        for _ in $(seq 1 100); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
    fi
    rm -rf "$dir"
    ;;
esac
exit 0
