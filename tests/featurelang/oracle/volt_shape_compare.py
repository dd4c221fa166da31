"""Compares the shaping of two fonts over a font's characters.

Usage: volt_shape_compare.py REFERENCE OURS [FEATURES]

The corpus is REFERENCE's characters in runs of 24 per script plus the
sample texts of layout/oracle/replace_tables.py; hb-shape (JSON: glyph ids,
clusters, advances and offsets) shapes each line with both fonts, with
FEATURES (an hb-shape --features list) when given. Prints "same N" (N lines
shaped) or "differ N" and the first differing lines of each font.
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "layout", "oracle"))
import replace_tables  # noqa: E402


def shape(path, text_file, features):
    if not features:
        return replace_tables.shape(path, 0, text_file, "")
    args = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--features={features}",
            f"--text-file={text_file}", path]
    out = subprocess.run(args, capture_output=True, text=True, check=True).stdout
    import json
    return [" ".join(f"{g['g']}@{g['cl']}:{g['ax']},{g['ay']}/{g['dx']},{g['dy']}" for g in json.loads(line))
            for line in out.splitlines()]


def main(reference, ours, features=""):
    lines = replace_tables.corpus(TTFont(reference), set())
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        text_file = f.name
    try:
        a, b = shape(reference, text_file, features), shape(ours, text_file, features)
    finally:
        os.unlink(text_file)
    differing = [i for i in range(max(len(a), len(b))) if i >= len(a) or i >= len(b) or a[i] != b[i]]
    if not differing:
        print("same %d" % len(lines))
        return 0
    print("differ %d" % len(differing))
    for i in differing[:4]:
        print("text %s" % lines[i] if i < len(lines) else "line %d" % i)
        print("  reference %s" % (a[i][:400] if i < len(a) else "-"))
        print("  ours      %s" % (b[i][:400] if i < len(b) else "-"))
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
