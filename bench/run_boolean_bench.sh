#!/bin/sh
# Overlap removal, ours against FontForge's on the same glyphs, in one run:
#   bench/run_boolean_bench.sh [path of boolean_operations_bench]
# The default program is the one of a Release build in build-rel/ (configure
# with -DVC_BUILD_BENCH=ON). Needs python3-fontforge.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
bench=${1:-"$root/build-rel/bench/boolean_operations_bench"}
exec /usr/bin/python3 "$root/bench/peers/overlap_fontforge.py" --compare "$bench"
