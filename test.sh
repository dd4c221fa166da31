#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer +
# UndefinedBehaviorSanitizer) in build-test/ and runs every test with CTest.
# Line tables only (-g1): enough for sanitizer reports, and the build stays
# small on disk.
set -uo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
root="$(pwd)"

scripts/deps.sh || exit 1

build="$root/build-test"
# ccache, where installed, lets several checkouts of the project share their
# compiled objects (paths are taken relative to the checkout).
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="-O1" -DCMAKE_C_FLAGS="-O1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-g1" -DCMAKE_C_FLAGS_DEBUG="-g1" \
  -DVC_SANITIZE=ON -DVC_SHARED_ENGINE=ON -DVC_BUILD_TESTS=ON >/dev/null || { echo "test.sh: cmake configure failed" >&2; exit 1; }
# Several checkouts building on one machine at once share its cores and
# memory: at most two of these builds run together, the others wait.
slot_fd=""
if command -v flock >/dev/null 2>&1; then
  lockdir="${TMPDIR:-/tmp}"
  while [ -z "$slot_fd" ]; do
    for slot in 1 2; do
      exec 9>"$lockdir/vellumcraft-build-slot-$slot.lock"
      if flock -n 9; then slot_fd=9; break; fi
      exec 9>&-
    done
    [ -n "$slot_fd" ] || sleep 3
  done
fi
cmake --build "$build" -j16 || { echo "test.sh: build failed" >&2; exit 1; }
[ -n "$slot_fd" ] && exec 9>&-

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Tests never touch the real per-user folders.
testhome="$(mktemp -d)"
trap 'rm -rf "$testhome"' EXIT
export HOME="$testhome/home" XDG_CONFIG_HOME="$testhome/config" XDG_DATA_HOME="$testhome/data" \
       XDG_CACHE_HOME="$testhome/cache" XDG_RUNTIME_DIR="$testhome/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cd "$build"
ctest -j16 --output-on-failure "$@"
