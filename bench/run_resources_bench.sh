#!/usr/bin/env bash
# Benchmarks of the resource windows, each against "lp -o raw" of the same job bytes, both to the
# same capture printer of a private spooler started here and stopped afterwards: the stored
# soft-font window with a large font file of random bytes through its "Update Printer", then the
# firmware window with an image of that size loaded and sent (without the flashing pause), then a
# product script run whose one step is a firmware image of that size (".CFS").
#
#   bench/run_resources_bench.sh [build-dir [MiB [rounds]]]    (defaults: build 64 3)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-$src/build}
mib=${2:-64}
rounds=${3:-3}

# shellcheck source=SCRIPTDIR/benchspooler.sh
source "$here/benchspooler.sh"
bench_spooler bench_resources bench_firmware bench_runner
"$build/bench/bench_resources" "$ZORV_TEST_QUEUE" "$ZORV_CAPTURE_DIR" "$mib" "$rounds" || font=$?
echo
"$build/bench/bench_firmware" "$ZORV_TEST_QUEUE" "$ZORV_CAPTURE_DIR" "$mib" "$rounds" || firmware=$?
echo
"$build/bench/bench_runner" "$ZORV_TEST_QUEUE" "$ZORV_CAPTURE_DIR" "$mib" "$rounds" || runner=$?
worst=${font:-0}
for r in ${firmware:-0} ${runner:-0}; do if (( r > worst )); then worst=$r; fi; done
exit "$worst"
