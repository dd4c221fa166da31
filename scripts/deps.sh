#!/usr/bin/env bash
# Installs the Debian packages listed in scripts/debian-packages.txt that are
# not installed yet. Does nothing when every package is present.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
list="$here/debian-packages.txt"

missing=()
while IFS= read -r pkg; do
  pkg="${pkg%%#*}"; pkg="$(echo "$pkg" | tr -d '[:space:]')"
  [ -n "$pkg" ] || continue
  status="$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)"
  [ "$status" = "install ok installed" ] || missing+=("$pkg")
done < "$list"

# The tests of number input in German need the de_DE.UTF-8 locale, which the
# locales package can make but does not make by itself.
make_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && return 0
  echo "deps.sh: making the de_DE.UTF-8 locale"
  "$@" localedef -i de_DE -f UTF-8 de_DE.UTF-8 || { echo "deps.sh: could not make the de_DE.UTF-8 locale" >&2; return 1; }
}

if [ ${#missing[@]} -eq 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then make_locale || true; elif command -v sudo >/dev/null 2>&1; then make_locale sudo || true; fi
  exit 0
fi

echo "deps.sh: installing ${#missing[@]} missing package(s): ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "deps.sh: cannot install packages: not root and sudo is not available" >&2
  echo "deps.sh: install them by hand: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get update -q; then
  echo "deps.sh: 'apt-get update' failed; cannot install: ${missing[*]}" >&2
  exit 1
fi
if ! "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; then
  echo "deps.sh: 'apt-get install' failed for: ${missing[*]}" >&2
  exit 1
fi
make_locale "${sudo_cmd[@]}" || true
