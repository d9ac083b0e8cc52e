#!/usr/bin/env bash
# Start-up benchmarks of the main window, against the private spooler (scripts/spooler).
#
#   bench/startup.sh <build-dir> [runs]
#
# (a) 1,000 queues: the program's start to a filled printer list (bench_startup list) against
#     `lpstat -e` listing the same queues in the same run.
# (b) the program's start to a usable, painted main window with the splash pause left out
#     (bench_startup window) against a bare Qt main window (bench_bare_window), on the
#     spooler's three standard queues; also against the bare window loading the program's
#     libraries (bench_bare_window_linked), which shows what the library loading alone costs.
# Each figure is the median of [runs] process starts (default 21), offscreen, from starting the
# process to the point named (the probes print the moment; lpstat is timed to its end).
set -euo pipefail
build=$(cd "${1:?usage: bench/startup.sh <build-dir> [runs]}" && pwd)
runs=${2:-21}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
work=$(mktemp -d /tmp/zorv-bench.XXXXXX)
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

now_us() { local t=$EPOCHREALTIME; echo "${t/[.,]/}"; }

# Median milliseconds over $runs starts (after one warm-up) from starting the process to the
# "mark_us=" it prints (the probes), or to its end (mode "end", for lpstat).
median_ms() {
    local mode=$1; shift
    local i t0 t1 out times=()
    "$@" >/dev/null 2>&1
    for (( i = 0; i < runs; i++ )); do
        t0=$(now_us)
        out=$("$@" 2>/dev/null)
        if [[ $mode == end ]]; then
            t1=$(now_us)
        else
            t1=$(sed -n 's/^mark_us=//p' <<<"$out")
            [[ -n "$t1" ]] || { echo "no mark from $*" >&2; exit 1; }
        fi
        times+=( $(( t1 - t0 )) )
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v n="$runs" 'NR == int((n + 1) / 2) { printf "%.1f", $1 / 1000 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# (b) on the three standard queues.
win=$(median_ms mark "$build/bench/bench_startup" window)
bare=$(median_ms mark "$build/bench/bench_bare_window")
linked=$(median_ms mark "$build/bench/bench_bare_window_linked")
detail_b=$("$build/bench/bench_startup" window 2>&1 >/dev/null | tail -1)

# (a) 1,000 queues: add 997 raw queues to the three.
for (( i = 1; i <= 997; i++ )); do
    printf -v q 'Bench_Queue_%04d' "$i"
    lpadmin -p "$q" -v "socket://127.0.0.1:9/?contimeout=1" -E
done
count=$(lpstat -e | wc -l)
list=$(median_ms mark "$build/bench/bench_startup" list)
lpst=$(median_ms end lpstat -e)
detail_a=$("$build/bench/bench_startup" list 2>&1 >/dev/null | tail -1)

echo "(a) $count queues: start to filled list ${list} ms, lpstat -e ${lpst} ms, ratio $(ratio "$list" "$lpst") (target <= 1.5)"
echo "    in process: $detail_a"
echo "(b) start to usable main window ${win} ms, bare Qt window ${bare} ms, ratio $(ratio "$win" "$bare") (target <= 1.5)"
echo "    bare Qt window loading the program's libraries ${linked} ms, ratio $(ratio "$win" "$linked")"
echo "    in process: $detail_b"
