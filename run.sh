#!/usr/bin/env bash
# Installs what is missing, builds the release program in build-release/ and
# starts the editor with the given files.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

scripts/deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVC_BUILD_TESTS=OFF >/dev/null
cmake --build build-release -j16 --target vellumcraft

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display available; to run without one use: QT_QPA_PLATFORM=offscreen ./run.sh [files...]" >&2
  exit 1
fi
exec build-release/src/app/vellumcraft "$@"
