#!/usr/bin/env bash
# ThreadSanitizer run of the test programs whose code runs on worker threads
# (the model with the project files, the table readers and importer, the
# runtime's parallel loops). Not part of ./test.sh: the build is a folder of
# its own and slow.
#
#   scripts/tsan.sh [PROGRAM ...]       default: vc_test_runtime vc_test_model vc_test_tables
#
# Environment: VC_TSAN_BUILD (build folder, default build-tsan), VC_TSAN_LOCK
# (a lock file to hold while building, so that builds on a shared machine
# take turns), VC_TSAN_JOBS (default 16), GTEST_FILTER as usual.
# Each program's report goes to <build>/tsan-<program>.log; the script
# fails when a program fails or ThreadSanitizer reported anything.
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${VC_TSAN_BUILD:-$src/build-tsan}"
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(vc_test_runtime vc_test_model vc_test_tables)

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
    -DVC_SANITIZE=OFF -DVC_BUILD_TESTS=ON \
    -DCMAKE_CXX_FLAGS="-O1 -fsanitize=thread" -DCMAKE_C_FLAGS="-O1 -fsanitize=thread" \
    -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1" \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null || exit 1
fi
build_cmd=(cmake --build "$build" -j"${VC_TSAN_JOBS:-16}" --target "${programs[@]}")
if [ -n "${VC_TSAN_LOCK:-}" ]; then
  flock "$VC_TSAN_LOCK" "${build_cmd[@]}" || exit 1
else
  "${build_cmd[@]}" || exit 1
fi

export TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 suppressions=$src/scripts/tsan.supp ${TSAN_OPTIONS:-}"
# The tests' own surroundings: no display, a home of their own.
export QT_QPA_PLATFORM=offscreen
scratch="$(mktemp -d)"; trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
status=0
for p in "${programs[@]}"; do
  exe="$(find "$build/tests" -name "$p" -type f -perm -u+x | head -1)"
  [ -n "$exe" ] || { echo "$p: not built"; status=1; continue; }
  log="$build/tsan-$p.log"
  (cd "$(dirname "$exe")" && "$exe" ${GTEST_FILTER:+--gtest_filter="$GTEST_FILTER"}) >"$log" 2>&1
  rc=$?
  warnings=$(grep -c "^WARNING: ThreadSanitizer" "$log")
  echo "$p: exit $rc, $warnings ThreadSanitizer report(s), $(grep -c '^\[       OK' "$log") tests passed ($log)"
  [ "$rc" -eq 0 ] && [ "$warnings" -eq 0 ] || status=1
done
exit $status
