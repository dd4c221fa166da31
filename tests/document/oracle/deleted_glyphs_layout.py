#!/usr/bin/python3
"""Checks the export of a font after glyphs were deleted against the
fontTools subsetter, and the export after undo against the export before.

Usage: deleted_glyphs_layout.py <export-before> <export-deleted> <export-after-undo> <removed.txt> <texts.txt>

removed.txt names the deleted glyphs, one per line; texts.txt holds the
shaping texts, one per line. The reference is pyftsubset of the export
before the deletion keeping every other glyph (all layout features, no
layout closure, glyph names, .notdef outline, every name record). Prints
"shaping ok" when hb-shape (glyph names and positions) of every text is the
same with the reference and the export after the deletion, then "undo ok"
when every table of the export after undo equals the export before
(head's dates and checkSumAdjustment aside); otherwise what differs.
"""
import io
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont


def shape(font, text):
    out = subprocess.run(["hb-shape", font, text], check=True, capture_output=True, text=True)
    return out.stdout.strip()


def dump(path):
    font = TTFont(path)
    font["head"].modified = 0
    font["head"].created = 0
    font["head"].checkSumAdjustment = 0
    tables = {}
    for tag in sorted(font.keys()):
        if tag == "GlyphOrder":
            continue
        out = io.StringIO()
        font.saveXML(out, tables=[tag])
        tables[tag] = out.getvalue()
    return tables


def main():
    before, deleted, after, removed_path, texts_path = sys.argv[1:6]
    with open(removed_path, encoding="utf-8") as f:
        removed = {line.strip() for line in f if line.strip()}
    with open(texts_path, encoding="utf-8") as f:
        texts = [line.rstrip("\n") for line in f if line.strip()]
    with tempfile.TemporaryDirectory() as folder:
        keep = os.path.join(folder, "keep.txt")
        with open(keep, "w", encoding="utf-8") as f:
            f.write("\n".join(n for n in TTFont(before).getGlyphOrder() if n not in removed))
        reference = os.path.join(folder, "reference.ttf")
        subprocess.run(["pyftsubset", before, "--glyphs-file=" + keep, "--layout-features=*", "--no-layout-closure",
                        "--glyph-names", "--notdef-outline", "--name-IDs=*", "--output-file=" + reference],
                       check=True, capture_output=True)
        differing = [(t, shape(reference, t), shape(deleted, t)) for t in texts]
        differing = [d for d in differing if d[1] != d[2]]
        if differing:
            for text, want, got in differing[:5]:
                print("shaping differs for %r: reference %s, ours %s" % (text, want, got))
        else:
            print("shaping ok")
    a, c = dump(before), dump(after)
    tables = sorted(t for t in set(a) | set(c) if a.get(t) != c.get(t))
    if not tables:
        print("undo ok")
        return
    detail = ""
    if "glyf" in tables:
        fa, fc = TTFont(before), TTFont(after)
        ga, gc = fa["glyf"], fc["glyf"]
        names = [n for n in fa.getGlyphOrder() if n in gc and ga[n].compile(ga) != gc[n].compile(gc)]
        detail = " (glyphs %s)" % " ".join(names[:12])
    print("undo differs in " + " ".join(tables) + detail)


main()
