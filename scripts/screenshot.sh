#!/usr/bin/env bash
# Starts the program on a private virtual X display and saves a screenshot:
#   scripts/screenshot.sh OUT.png [SECONDS] [FILES...]
# The program is build-release/src/app/vellumcraft, or $VC_PROGRAM; SECONDS
# (default 15) is how long it runs before the picture is taken. The program
# gets a private home, so the user's settings are neither read nor changed.
#
# The picture is read window by window (ImageMagick's import), not as one
# read of the root window (xwd -root): on Xvfb a window lying wholly inside
# another window of the same Qt program (the welcome dialog over the main
# window, any dialog centred on it) reads black from the root window,
# although the screen (Xvfb's frame buffer) shows it painted and a read of
# the window itself returns it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out="${1:?usage: scripts/screenshot.sh OUT.png [SECONDS] [FILES...]}"
seconds="${2:-15}"
shift $(( $# >= 2 ? 2 : 1 ))
program="${VC_PROGRAM:-build-release/src/app/vellumcraft}"
[ -x "$program" ] || { echo "screenshot.sh: no program at $program (build it with run.sh, or set VC_PROGRAM)" >&2; exit 1; }
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "screenshot.sh: no free display number" >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

mkdir -p "$work"/{home,config,data,cache,run}
chmod 700 "$work/run"
env HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" \
    XDG_RUNTIME_DIR="$work/run" DISPLAY="$display" QT_QPA_PLATFORM=xcb VELLUMCRAFT_QUIT_FILE="$work/quit" \
    "$program" "$@" >"$work/program.log" 2>&1 &
program_pid=$!
sleep "$seconds"
DISPLAY="$display" import -window root "$out"
touch "$work/quit"
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
program_pid=""
echo "screenshot.sh: saved $out"
