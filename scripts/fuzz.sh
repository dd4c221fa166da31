#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs one or all of
# them:
#
#   scripts/fuzz.sh TARGET SECONDS      e.g. scripts/fuzz.sh font 1200
#   scripts/fuzz.sh all SECONDS         every target, one after the other
#   scripts/fuzz.sh list                the targets
#
# The build is its own folder (VC_FUZZ_BUILD, default build-fuzz in the
# checkout). Corpus and findings live outside the checkout, in
# VC_FUZZ_WORK (default ~/.cache/vellumcraft-fuzz): <target>/corpus (seeded
# by scripts/fuzz_seeds.sh on first use, new inputs kept) and
# <target>/crashes (crash-*, leak-*, timeout-*, oom-* inputs). A finding,
# once fixed, goes to fuzz/regressions/<target>/ so that ./test.sh replays it.
# VC_FUZZ_JOBS (default 4) is the build's parallelism, VC_FUZZ_ARGS more
# libFuzzer options (-jobs=N -workers=N runs several at once).
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${VC_FUZZ_BUILD:-$src/build-fuzz}"
work="${VC_FUZZ_WORK:-$HOME/.cache/vellumcraft-fuzz}"
targets=()
for f in "$src"/fuzz/*_fuzzer.cpp; do t="${f##*/}"; targets+=("${t%_fuzzer.cpp}"); done

if [ "${1:-}" = "list" ]; then printf '%s\n' "${targets[@]}"; exit 0; fi
what="${1:?usage: scripts/fuzz.sh TARGET|all|list SECONDS}"
seconds="${2:?usage: scripts/fuzz.sh TARGET|all SECONDS}"
run=("$what")
[ "$what" = "all" ] && run=("${targets[@]}")
for t in "${run[@]}"; do
  [ -f "$src/fuzz/${t}_fuzzer.cpp" ] || { echo "fuzz.sh: no target $t (scripts/fuzz.sh list)" >&2; exit 1; }
done
command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is missing (scripts/deps.sh installs it)" >&2; exit 1; }

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR="$src" CCACHE_NOHASHDIR=1
  fi
  CC=clang CXX=clang++ cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1" \
    -DVC_FUZZ=ON -DVC_SHARED_ENGINE=OFF -DVC_BUILD_TESTS=OFF >/dev/null || exit 1
fi
# The build takes one of the two build slots ./test.sh uses, so that
# builds of several checkouts on one machine take turns.
if command -v flock >/dev/null 2>&1; then
  lockdir="${TMPDIR:-/tmp}"
  got=""
  while [ -z "$got" ]; do
    for slot in 1 2; do
      exec 9>"$lockdir/vellumcraft-build-slot-$slot.lock"
      if flock -n 9; then got=1; break; fi
      exec 9>&-
    done
    [ -n "$got" ] || sleep 3
  done
fi
cmake --build "$build" -j"${VC_FUZZ_JOBS:-4}" --target "${run[@]/#/vc_fuzz_}" || exit 1
exec 9>&- 2>/dev/null || true

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$src/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for t in "${run[@]}"; do
  corpus="$work/$t/corpus"
  crashes="$work/$t/crashes"
  mkdir -p "$crashes"
  # A corpus is seeded once; an empty one (a seeding that failed) is seeded again.
  if [ -z "$(ls -A "$corpus" 2>/dev/null)" ]; then
    "$src/scripts/fuzz_seeds.sh" "$t" "$corpus" || exit 1
  fi
  dict=()
  [ -f "$src/fuzz/dicts/$t.dict" ] && dict=(-dict="$src/fuzz/dicts/$t.dict")
  echo "fuzz.sh: $t for $seconds s, corpus $corpus, findings $crashes"
  # Hangs over 10 s and allocations over 2 GB count as findings.
  "$build/fuzz/${t}_fuzzer" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=10 \
    -malloc_limit_mb=2048 -rss_limit_mb=4096 -max_len=1048576 -artifact_prefix="$crashes/" \
    -print_final_stats=1 ${VC_FUZZ_ARGS:-} 2>&1 | tee "$work/$t/last-run.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done
exit $status
