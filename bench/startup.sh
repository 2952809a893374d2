#!/usr/bin/env bash
# Start-up to the first shown window with a registry of 1,000 markets, against a minimal Qt Widgets
# window built beside it: median wall time of RUNS runs and peak memory, from /usr/bin/time -v.
# Usage: bench/startup.sh BUILD_DIR [RUNS]
set -euo pipefail
build=${1:?build folder}
runs=${2:-21}
windir=$(mktemp -d)
trap 'rm -rf "$windir"' EXIT
{
    printf '[markets]\r\n'
    for n in $(seq 1 1000); do printf '%d=Market%d\r\n' "$n" "$n"; done
} >"$windir/kivadmin.ini"
export QT_QPA_PLATFORM=offscreen WinDir="$windir"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$windir}

measure() {
    local times=() peak=0
    for _ in $(seq 1 "$runs"); do
        local out
        /usr/bin/time -v -o "$windir/time.txt" "$@" >/dev/null 2>&1
        out=$(cat "$windir/time.txt")
        local wall kb
        wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {split($2, t, ":"); print t[1]*60 + t[2]}' <<<"$out")
        kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' <<<"$out")
        times+=("$wall")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done
    local median
    median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$median $peak"
}

read -r app_time app_kb < <(measure "$build/src/app/storevane" --smoke)
read -r min_time min_kb < <(measure "$build/bench/minimalwindow")
awk -v at="$app_time" -v ak="$app_kb" -v mt="$min_time" -v mk="$min_kb" 'BEGIN {
    printf "storevane --smoke, 1000 markets: median %.0f ms, peak %.1f MiB\n", at * 1000, ak / 1024
    printf "minimal Qt window:              median %.0f ms, peak %.1f MiB\n", mt * 1000, mk / 1024
    printf "ratio: %.2f x time, %.2f x memory\n", at / mt, ak / mk
}'
