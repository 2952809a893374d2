#!/usr/bin/env bash
# Start-up to the first shown window with a registry of 1,000 markets, against a minimal Qt Widgets
# window built beside it: median wall time of RUNS runs (to the microsecond; the two taken in turn)
# and peak memory, from /usr/bin/time -v. Both run in a locale whose translation catalogues exist
# (STARTUP_LANG, German by default), so the window's start-up includes loading them.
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
export QT_QPA_PLATFORM=offscreen WinDir="$windir" LANG=${STARTUP_LANG:-de_DE.UTF-8} LC_ALL=
unset LANGUAGE
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$windir}

# One run: its wall time in microseconds and its peak resident set in KiB.
run_once() {
    local start end kb
    start=$(date +%s%N)
    /usr/bin/time -v -o "$windir/time.txt" "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$windir/time.txt")
    echo "$(((end - start) / 1000)) $kb"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)] / 1e6}'; }

app_times=() min_times=() app_peak=0 min_peak=0
for _ in $(seq 1 "$runs"); do
    read -r us kb < <(run_once "$build/src/app/storevane" --smoke)
    app_times+=("$us")
    [ "$kb" -gt "$app_peak" ] && app_peak=$kb
    read -r us kb < <(run_once "$build/bench/minimalwindow")
    min_times+=("$us")
    [ "$kb" -gt "$min_peak" ] && min_peak=$kb
done
app_time=$(printf '%s\n' "${app_times[@]}" | median)
min_time=$(printf '%s\n' "${min_times[@]}" | median)
app_kb=$app_peak
min_kb=$min_peak
awk -v at="$app_time" -v ak="$app_kb" -v mt="$min_time" -v mk="$min_kb" 'BEGIN {
    printf "storevane --smoke, 1000 markets: median %.1f ms, peak %.1f MiB\n", at * 1000, ak / 1024
    printf "minimal Qt window:              median %.1f ms, peak %.1f MiB\n", mt * 1000, mk / 1024
    printf "ratio: %.2f x time, %.2f x memory\n", at / mt, ak / mk
}'
