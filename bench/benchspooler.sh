# shellcheck shell=bash disable=SC2154
# Sourced by the benchmark scripts that send to a capture printer. With `src` (the source tree)
# and `build` set, `bench_spooler TARGET...` builds the targets and the capture printer, starts a
# private spooler in a fresh folder, stopped and removed when the script exits, and sources its
# env.sh (ZORV_TEST_QUEUE, ZORV_CAPTURE_DIR, CUPS_SERVER).
bench_spooler() {
    cmake --build "$build" --target "$@" capture_printer >/dev/null
    bench_spool_dir=$(mktemp -d /tmp/zorv-bench.XXXXXX)
    chmod 711 "$bench_spool_dir"  # CUPS's backends (lp, as root) pass through to the spool
    trap '"$src/scripts/spooler" stop "$bench_spool_dir"; rm -rf "$bench_spool_dir"' EXIT
    "$src/scripts/spooler" start "$bench_spool_dir" "$build" >/dev/null
    # shellcheck disable=SC1091
    source "$bench_spool_dir/env.sh"
}
