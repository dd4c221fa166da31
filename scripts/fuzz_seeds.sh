#!/usr/bin/env bash
# Makes the seed corpus of one fuzz target in a folder:
#
#   scripts/fuzz_seeds.sh TARGET FOLDER
#
# font:    the fonts of tests/data, installed fonts under 200 kB (large ones
#          take seconds per run under the sanitizers; a few hundred,
#          spread over /usr/share/fonts), WOFF and WOFF 2 copies of the small
#          ones (fontTools) and a collection of two of them.
# otlfd:   the damaged texts of tests/data and fuzz/seeds/otlfd.
# fea:     the damaged and rule texts of tests/data and fuzz/seeds/fea.
# ufo_glif: the glyph files of tests/data/sources and fuzz/seeds/ufo_glif.
# any other target: fuzz/seeds/TARGET (table: the tables of the base fonts,
#          each behind the byte that picks its tag).
# The committed reproducers (fuzz/regressions/TARGET) are added too.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
target="${1:?target}"
out="${2:?folder}"
mkdir -p "$out"

copy() {  # copies a file under a name made of its content's hash
  local sum
  sum="$(sha1sum "$1" | cut -c1-16)"
  cp "$1" "$out/$sum.${1##*.}"
}

case "$target" in
  font)
    find "$src/tests/data" -type f \( -iname '*.ttf' -o -iname '*.otf' -o -iname '*.ttc' -o -iname '*.woff' \
      -o -iname '*.woff2' \) -print0 | while IFS= read -r -d '' f; do copy "$f"; done
    find /usr/share/fonts -type f \( -iname '*.ttf' -o -iname '*.otf' \) -size -200k 2>/dev/null | sort \
      | awk 'NR % 3 == 1' | head -300 | while IFS= read -r f; do copy "$f"; done
    small=()
    while IFS= read -r f; do small+=("$f"); done < <(find "$src/tests/data" -type f \( -iname '*.ttf' -o -iname '*.otf' \) \
      -size -100k | sort | head -12)
    /usr/bin/python3 - "$out" "${small[@]}" <<'PY'
import os, sys
from fontTools.ttLib import TTFont, TTCollection
out, fonts = sys.argv[1], sys.argv[2:]
for i, path in enumerate(fonts):
    for flavor in ("woff", "woff2"):
        try:
            f = TTFont(path)
            f.flavor = flavor
            f.save(os.path.join(out, "web%02d.%s" % (i, flavor)))
        except Exception as e:
            print("fuzz_seeds: %s as %s: %s" % (path, flavor, e), file=sys.stderr)
ttf = [p for p in fonts if p.endswith(".ttf")][:2]
if len(ttf) == 2:
    c = TTCollection()
    c.fonts = [TTFont(p) for p in ttf]
    c.save(os.path.join(out, "pair.ttc"))
PY
    ;;
  otlfd)
    for f in "$src"/tests/data/featurelang/damaged/* "$src"/fuzz/seeds/otlfd/*; do copy "$f"; done
    ;;
  fea)
    for f in "$src"/tests/data/featurelang/damaged/*.fea "$src"/tests/data/featurelang/rules/*.fea \
             "$src"/fuzz/seeds/fea/*; do copy "$f"; done
    ;;
  ufo_glif)
    for f in "$src"/tests/data/sources/glif/*.glif "$src"/tests/data/sources/damaged/* "$src"/fuzz/seeds/ufo_glif/*; do
      copy "$f"
    done
    ;;
  *)
    if [ ! -d "$src/fuzz/seeds/$target" ]; then
      echo "fuzz_seeds.sh: no seeds for target $target (fuzz/seeds/$target)" >&2
      exit 1
    fi
    for f in "$src"/fuzz/seeds/"$target"/*; do copy "$f"; done
    ;;
esac
if [ -d "$src/fuzz/regressions/$target" ]; then
  find "$src/fuzz/regressions/$target" -type f -print0 | while IFS= read -r -d '' f; do copy "$f"; done
fi
echo "fuzz_seeds.sh: $(find "$out" -type f | wc -l) seeds for $target in $out"
