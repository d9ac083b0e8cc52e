#!/usr/bin/env bash
# Benchmark of the output routine: a large job through SendOutput and through "lp -o raw",
# both to the same capture printer of a private spooler started here and stopped afterwards.
#
#   bench/run_output_bench.sh [build-dir [MiB [rounds]]]    (defaults: build 64 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-$src/build}
mib=${2:-64}
rounds=${3:-3}

# shellcheck source=SCRIPTDIR/benchspooler.sh
source "$here/benchspooler.sh"
bench_spooler bench_output
"$build/bench/bench_output" "$ZORV_TEST_QUEUE" "$ZORV_CAPTURE_DIR" "$mib" "$rounds"
