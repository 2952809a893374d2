#!/usr/bin/env bash
# Our server beside Debian's nginx, and the storefront beside the same page in PHP under php-fpm behind that
# nginx, all on 127.0.0.1 on free ports, loaded by wrk (4 threads, 32 connections, keep-alive). The runs
# alternate, ours first, ROUNDS times; each line gives the median requests/s and p99 of its rounds and the
# ratio to its anchor measured in the same run.
#   static 260-byte .htm, 19 KB .png, a 304 answer (If-None-Match of the .htm): our I/O threads against as
#     many nginx worker processes;
#   storefront.asp of a 1,000-item market against bench/storefront.php (opcache on, as many php-fpm
#     children as our page threads, nginx as above in front).
# nginx, php-fpm and wrk are installed from Debian when missing; none of their services is started.
# Build with -DCMAKE_BUILD_TYPE=Release for figures that mean something.
# Usage: bench/http_compare.sh BUILD_DIR [SECONDS] [ROUNDS]
set -euo pipefail
build=${1:?build folder}
seconds=${2:-10}
rounds=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../scripts/common.sh
source "$here/../scripts/common.sh"

cores=$(nproc)
io_threads=${IO_THREADS:-$((cores < 8 ? cores : 8))}
page_threads=${PAGE_THREADS:-$cores}

# Installing a package that has a service must not start it (nginx would listen on port 80 of every
# address): Debian's invoke-rc.d asks policy-rc.d, which refuses while these packages go in.
install_quietly() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local policy=/usr/sbin/policy-rc.d placed=
    if [ ! -e "$policy" ]; then
        printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod +x "$policy" && placed=1
    fi
    storevane_install_packages "${missing[@]}"
    [ -n "$placed" ] && rm -f "$policy"
    return 0
}
install_quietly nginx wrk php-fpm
php_fpm=$(command -v php-fpm8.2 || ls /usr/sbin/php-fpm* | head -n1)
nginx=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d)
# nginx's workers and php-fpm's children may run as another user: they read the site and the registry.
chmod 755 "$work"
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap stop_all EXIT
export QT_QPA_PLATFORM=offscreen WinDir="$work/windows"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$work}
storevane="$build/src/app/storevane"

# A port nothing listens on now (the server started on it says so should another take it meanwhile).
free_port() {
    local port
    for _ in $(seq 100); do
        port=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
            echo "$port"
            return
        fi
    done
    echo "no free port found" >&2
    return 1
}

wait_for_port() {
    for _ in $(seq 100); do
        (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0
        sleep 0.1
    done
    echo "nothing listens on 127.0.0.1:$1" >&2
    return 1
}

# The market: 1,000 items, as the storefront benchmark has it, and its generated site with the two
# static files beside it.
mkdir -p "$work/windows" "$work/site" "$work/cache"
{
    printf '[markets]\r\n1=Shop\r\n[Shop]\r\n'
    for i in $(seq 1000); do printf '%d=Item%d:%d.25:Item number %d::\r\n' "$i" "$i" $((i % 50 + 1)) "$i"; done
    printf 'tax1=CA:0.0725\r\nshipping1=Ground:5.00\r\n'
} >"$work/windows/kivadmin.ini"
"$storevane" generate --market Shop --folder "$work/site" >/dev/null
page='<html><head><title>Static</title></head><body><p>'
printf '%s%s</p></body></html>\n' "$page" "$(head -c $((260 - ${#page} - 19)) /dev/zero | tr '\0' 'x')" >"$work/site/static.htm"
{ printf '\x89PNG\r\n\x1a\n'; head -c $((19 * 1024 - 8)) /dev/urandom; } >"$work/site/picture.png"
cp "$here/storefront.php" "$work/site/storefront.php"

# Ours.
"$storevane" --setting "server/ioThreads=$io_threads" --setting "server/pageThreads=$page_threads" \
    serve --folder "$work/site" --log "$work/requests.log" >"$work/address" 2>"$work/serve.err" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/address" ] && break; sleep 0.1; done
ours=$(head -n1 "$work/address" | sed 's|/$||')
[ -n "$ours" ] || { cat "$work/serve.err" >&2; exit 1; }

# php-fpm, its children as many as our page threads, opcache on.
cat >"$work/php-fpm.conf" <<EOF
[global]
pid = $work/php-fpm.pid
error_log = $work/php-fpm.log
daemonize = no
[bench]
listen = $work/php-fpm.sock
pm = static
pm.max_children = $page_threads
clear_env = no
EOF
as_root=()
[ "$(id -u)" -eq 0 ] && as_root=(--allow-to-run-as-root)
"$php_fpm" "${as_root[@]}" --nodaemonize --fpm-config "$work/php-fpm.conf" -d opcache.enable=1 -d opcache.validate_timestamps=1 \
    -d opcache.revalidate_freq=2 2>"$work/php-fpm.err" &
pids+=($!)

# nginx, as many worker processes as our I/O threads, its files in the work folder. A connection to
# php-fpm a request: kept-alive ones would each hold a child while idle, and the others queue behind them.
nginx_port=$(free_port)
mkdir -p "$work/nginx"
cat >"$work/nginx.conf" <<EOF
worker_processes $io_threads;
$([ "$(id -u)" -eq 0 ] && echo "user root;")
pid $work/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
    access_log $work/nginx/access.log;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    types { text/html htm; image/png png; }
    sendfile on;
    tcp_nopush on;
    tcp_nodelay on;
    keepalive_requests 1000;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/site;
        location ~ \.php\$ {
            include /etc/nginx/fastcgi_params;
            fastcgi_param SCRIPT_FILENAME \$document_root\$fastcgi_script_name;
            fastcgi_param KIV_REGISTRY $work/windows/kivadmin.ini;
            fastcgi_param KIV_CACHE $work/cache;
            fastcgi_pass unix:$work/php-fpm.sock;
        }
    }
}
EOF
"$nginx" -c "$work/nginx.conf" -g 'daemon off;' 2>"$work/nginx.err" &
pids+=($!)
wait_for_port "$nginx_port"
anchor="http://127.0.0.1:$nginx_port"
for _ in $(seq 50); do [ -S "$work/php-fpm.sock" ] && break; sleep 0.1; done

# The ETag a server gives a file, for the 304 runs.
etag_of() {
    local port=${1##*:}
    exec 3<>"/dev/tcp/127.0.0.1/$port"
    printf 'HEAD %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$2" >&3
    tr -d '\r' <&3 | awk 'tolower($1) == "etag:" { print $2 }'
    exec 3<&-
}

# One wrk run: "requests/s p99_ms".
load() {
    local url=$1
    shift
    wrk -t4 -c32 -d"${seconds}s" --latency "$@" "$url" >"$work/wrk.out" 2>&1 || true
    local rate p99
    rate=$(awk '/^Requests\/sec:/ { print $2 }' "$work/wrk.out")
    p99=$(awk '$1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 } print v }' "$work/wrk.out")
    if grep -q "Non-2xx or 3xx" "$work/wrk.out"; then
        echo "note: $(grep 'Non-2xx' "$work/wrk.out") for $url" >&2
    fi
    echo "${rate:-0} ${p99:-0}"
}

median() { sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

# compare NAME OUR_URL ANCHOR_URL [wrk options for ours] -- [wrk options for the anchor]
compare() {
    local name=$1 our_url=$2 anchor_url=$3
    shift 3
    local ours_args=() anchor_args=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do ours_args+=("$1"); shift; done
    [ $# -gt 0 ] && shift
    anchor_args=("$@")
    : >"$work/ours.runs"
    : >"$work/anchor.runs"
    for _ in $(seq "$rounds"); do
        load "$our_url" "${ours_args[@]}" >>"$work/ours.runs"
        load "$anchor_url" "${anchor_args[@]}" >>"$work/anchor.runs"
    done
    local our_rate our_p99 anchor_rate anchor_p99
    our_rate=$(cut -d' ' -f1 "$work/ours.runs" | median)
    our_p99=$(cut -d' ' -f2 "$work/ours.runs" | median)
    anchor_rate=$(cut -d' ' -f1 "$work/anchor.runs" | median)
    anchor_p99=$(cut -d' ' -f2 "$work/anchor.runs" | median)
    printf '| %s | %.0f req/s, p99 %s ms | %.0f req/s, p99 %s ms | %.2f |\n' "$name" "$our_rate" "$our_p99" \
        "$anchor_rate" "$anchor_p99" "$(awk -v a="$our_rate" -v b="$anchor_rate" 'BEGIN { print (b > 0 ? a / b : 0) }')"
    echo "$our_rate" >"$work/last.ours"
}

echo "wrk 4 threads, 32 connections, ${seconds} s a run, median of $rounds alternating rounds;" \
    "our I/O threads = nginx workers = $io_threads, our page threads = php-fpm children = $page_threads"
echo "| work | ours | anchor | ours / anchor |"
echo "| --- | --- | --- | --- |"
compare "static 260-byte .htm (nginx)" "$ours/static.htm" "$anchor/static.htm"
htm_rate=$(cat "$work/last.ours")
compare "static 19 KB .png (nginx)" "$ours/picture.png" "$anchor/picture.png"
compare "304 of the .htm (nginx)" "$ours/static.htm" "$anchor/static.htm" \
    -H "If-None-Match: $(etag_of "$ours" /static.htm)" -- -H "If-None-Match: $(etag_of "$anchor" /static.htm)"
not_modified_rate=$(cat "$work/last.ours")
echo "304 rate / .htm rate (ours): $(awk -v a="$not_modified_rate" -v b="$htm_rate" 'BEGIN { printf "%.2f", a / b }')"
compare "storefront, 1,000 items (PHP 8.2, php-fpm behind nginx)" "$ours/storefront.asp" "$anchor/storefront.php"
# The two pages write the same rows.
rows_of() {
    exec 3<>"/dev/tcp/127.0.0.1/$1"
    printf 'GET %s HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' "$2" >&3
    tr -d '\r' <&3 | grep '<tr><td>Item'
    exec 3<&-
}
if ! diff <(rows_of "${ours##*:}" /storefront.asp) <(rows_of "$nginx_port" /storefront.php) >"$work/rows.diff"; then
    echo "note: the PHP page's rows differ from storefront.asp's:" >&2
    head -n 4 "$work/rows.diff" >&2
fi
