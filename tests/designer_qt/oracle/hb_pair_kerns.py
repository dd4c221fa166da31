#!/usr/bin/python3
"""Prints how HarfBuzz kerns each pair of characters of a list: one line per
pair whose first advance differs with and without the kern feature,
"<first code point> <second code point> <difference>" (decimal, font units).

usage: hb_pair_kerns.py FONT CHARS

CHARS is a text; every ordered pair of its characters is shaped alone.
"""
import json
import subprocess
import sys
import tempfile


def advances(font, path, features):
    out = subprocess.run(["/usr/bin/hb-shape", "--output-format=json", "--no-glyph-names",
                          "--features=" + features, "--text-file=" + path, font],
                         check=True, capture_output=True, text=True).stdout
    return [json.loads(line)[0]["ax"] for line in out.splitlines() if line.strip()]


def main():
    font, chars = sys.argv[1], sys.argv[2]
    pairs = [(a, b) for a in chars for b in chars]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8") as f:
        f.write("".join(a + b + "\n" for a, b in pairs))
        f.flush()
        kerned = advances(font, f.name, "kern")
        plain = advances(font, f.name, "-kern")
    for (a, b), k, p in zip(pairs, kerned, plain):
        if k != p:
            print(ord(a), ord(b), k - p)


if __name__ == "__main__":
    main()
