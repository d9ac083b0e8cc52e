#!/usr/bin/env bash
# Start-up benchmarks of the main window, against the private spooler (scripts/spooler).
#
#   bench/startup.sh <build-dir> [runs]
#
# (a) about 1,000 queues: the program's start to a filled printer list (bench_startup list) against
#     `lpstat -e` listing the same queues in the same run.
# (b) the program's start to a usable, painted main window with the splash pause left out
#     (bench_startup window) against a bare Qt main window (bench_bare_window), on the
#     spooler's standard queues; also against the bare window loading the program's
#     libraries (bench_bare_window_linked), which shows what the library loading alone costs.
# Each figure is the median of [runs] process starts (default 21), offscreen, from starting the
# process to the point named (the probes print the moment; lpstat is timed to its end). The
# program and its yardsticks take turns: each round starts each of them once, and the one that
# goes first moves on by one each round, so that a change of the machine's load meets them all.
set -euo pipefail
build=$(cd "${1:?usage: bench/startup.sh <build-dir> [runs]}" && pwd)
runs=${2:-21}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$(mktemp -d /tmp/zorv-bench.XXXXXX)
chmod 711 "$work"  # CUPS's backends (lp, as root) pass through to the spool in $work/sp
trap '"$root/scripts/spooler" stop "$work/sp" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

for t in bench/bench_startup bench/bench_bare_window bench/bench_bare_window_linked tools/capture_printer; do
    [[ -x "$build/$t" ]] || { echo "missing $build/$t: cmake --build $build --target bench_startup bench_bare_window bench_bare_window_linked capture_printer" >&2; exit 1; }
done

"$root/scripts/spooler" start "$work/sp" "$build" >/dev/null
# shellcheck disable=SC1091
source "$work/sp/env.sh"
export QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The command of each case, and whether it is timed to the "mark_us=" it prints or to its end.
declare -A command=(
    [window]="$build/bench/bench_startup window" [bare]="$build/bench/bench_bare_window"
    [linked]="$build/bench/bench_bare_window_linked" [list]="$build/bench/bench_startup list"
    [lpstat]="lpstat -e")
declare -A timed_to=([window]=mark [bare]=mark [linked]=mark [list]=mark [lpstat]=end)
declare -A ms

# One start of case $1: sets start_us to the microseconds from launching it to its mark or end.
time_start() {
    local argv t0 t1 out
    read -ra argv <<<"${command[$1]}"
    t0=${EPOCHREALTIME/[.,]/}
    out=$("${argv[@]}" 2>/dev/null)
    if [[ ${timed_to[$1]} == end ]]; then
        t1=${EPOCHREALTIME/[.,]/}
    else
        t1=$(sed -n 's/^mark_us=//p' <<<"$out")
        [[ -n "$t1" ]] || { echo "no mark from ${command[$1]}" >&2; exit 1; }
    fi
    start_us=$(( t1 - t0 ))
}

# Runs the cases named round by round ($runs rounds after one warm-up start of each) and sets
# ms[case] to each one's median in milliseconds.
alternate() {
    local cases=("$@") n=$# r k c
    local -A times=()
    for c in "${cases[@]}"; do time_start "$c"; done
    for (( r = 0; r < runs; r++ )); do
        for (( k = 0; k < n; k++ )); do
            c=${cases[(r + k) % n]}
            time_start "$c"
            times[$c]+="$start_us "
        done
    done
    for c in "${cases[@]}"; do
        # shellcheck disable=SC2086  # the times are split into words
        ms[$c]=$(printf '%s\n' ${times[$c]} | sort -n | awk '{ v[NR] = $1 }
            END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }')
    done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

load_start=$(cut -d' ' -f1-3 /proc/loadavg)
# (b) on the standard queues.
alternate window bare linked
detail_b=$("$build/bench/bench_startup" window 2>&1 >/dev/null | tail -1)

# (a) about 1,000 queues: 997 raw queues added to the standard ones.
for (( i = 1; i <= 997; i++ )); do
    printf -v q 'Bench_Queue_%04d' "$i"
    lpadmin -p "$q" -v "socket://127.0.0.1:9/?contimeout=1" -E
done
count=$(lpstat -e | wc -l)
load_a=$(cut -d' ' -f1-3 /proc/loadavg)
alternate list lpstat
detail_a=$("$build/bench/bench_startup" list 2>&1 >/dev/null | tail -1)

echo "$runs rounds (medians); load average at the start of (b) $load_start, of (a) $load_a, at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "(a) $count queues: start to filled list ${ms[list]} ms, lpstat -e ${ms[lpstat]} ms, ratio $(ratio "${ms[list]}" "${ms[lpstat]}") (target <= 1.5)"
echo "    in process: $detail_a"
echo "(b) start to usable main window ${ms[window]} ms, bare Qt window ${ms[bare]} ms, ratio $(ratio "${ms[window]}" "${ms[bare]}") (target <= 1.5)"
echo "    bare Qt window loading the program's libraries ${ms[linked]} ms, ratio $(ratio "${ms[window]}" "${ms[linked]}")"
echo "    in process: $detail_b"
