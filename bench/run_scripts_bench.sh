#!/usr/bin/env bash
# Benchmark of the product script window's rebuild: a generated production data folder in the
# default layout (about 20,000 folders and 200,000 files, a few thousand ".zsf" and ".cfs"),
# one warm rebuild against plain find runs over the same locations (one find per walk), taking
# turns round by round in bench_scripts.
#
#   bench/run_scripts_bench.sh [build-dir [rounds]]    (defaults: build 5)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
build=${1:-$src/build}
rounds=${2:-5}

cmake --build "$build" --target bench_scripts >/dev/null
dir=$(mktemp -d /tmp/zorv-scripts-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
data="$dir/ZORVdata"
python3 - "$data" <<'PY'
import os, sys
root = sys.argv[1]
os.makedirs(f"{root}/Scripts"); os.makedirs(f"{root}/Files"); os.makedirs(f"{root}/Messages")
for i in range(500):
    open(f"{root}/Scripts/Flat{i}.zsf", "w").write("Main.CFS\r\n")
    open(f"{root}/Files/F{i}.cfs", "w").close()
# 2,000 products, each with Messages, Files, Firmware and a few subfolders: 10 folders, 100 files.
for p in range(2000):
    base = f"{root}/Products/Group{p % 40}/Product{p}"
    for sub in ["", "/Messages", "/Files", "/Firmware", "/Files/a", "/Files/b", "/Files/c", "/Files/d", "/Files/e", "/Old"]:
        os.makedirs(base + sub, exist_ok=True)
    open(f"{base}/Product{p}.zsf", "w").write("Main.CFS\r\n")
    open(f"{base}/Firmware/Main{p}.cfs", "w").close()
    for k in range(98):
        sub = ["/Messages", "/Files", "/Files/a", "/Files/b", "/Files/c", "/Files/d", "/Files/e", "/Old"][k % 8]
        open(f"{base}{sub}/data{k}.pcl", "w").close()
PY
echo "folders $(find "$data" -type d | wc -l) files $(find "$data" -type f | wc -l)"
"$build/bench/bench_scripts" "$data" "$rounds"
