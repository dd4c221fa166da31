"""fontTools' view of kern tables, for the kern table tests.

  kern_oracle.py pairs FONT
      every pair of the font's format-0 kern subtables as "left right value"
      (glyph indexes), sorted; a pair in several subtables adds up, unless the
      later subtable has the override flag (coverage bit 3), which replaces.
  kern_oracle.py compile FONT
      the pairs of the font's first subtable put into a new kern table and
      compiled by fontTools, as hexadecimal.
  kern_oracle.py ots FONT KERN OUTDIR
      the font with its kern table replaced by the bytes of the file KERN,
      saved into OUTDIR, passed through ots-sanitize; prints "sanitized",
      then the pairs (as in "pairs") of the sanitized font's kern table, or
      "no kern table" when ots-sanitize dropped it.
"""
import os
import subprocess
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.ttLib.tables._k_e_r_n import KernTable_format_0


def merged_pairs(font):
    pairs = {}
    for sub in font["kern"].kernTables:
        if getattr(sub, "format", None) != 0:
            continue
        override = bool(sub.coverage & 8)
        for (left, right), value in sub.kernTable.items():
            key = (font.getGlyphID(left), font.getGlyphID(right))
            if key in pairs and not override:
                pairs[key] += value
            else:
                pairs[key] = value
    return pairs


def print_pairs(pairs):
    for (left, right), value in sorted(pairs.items()):
        print(left, right, value)


def main():
    mode, path = sys.argv[1], sys.argv[2]
    font = TTFont(path)
    if mode == "pairs":
        print_pairs(merged_pairs(font))
    elif mode == "compile":
        source = font["kern"].kernTables[0]
        table = newTable("kern")
        table.version = 0
        sub = KernTable_format_0()
        sub.version = 0
        sub.format = 0
        sub.coverage = 1
        sub.tupleIndex = None
        sub.kernTable = dict(source.kernTable)
        table.kernTables = [sub]
        print(table.compile(font).hex())
    elif mode == "ots":
        kern_file, out_dir = sys.argv[3], sys.argv[4]
        raw = DefaultTable("kern")
        with open(kern_file, "rb") as f:
            raw.data = f.read()
        font["kern"] = raw
        unsanitized = os.path.join(out_dir, "kern-in.ttf")
        sanitized = os.path.join(out_dir, "kern-out.ttf")
        font.save(unsanitized)
        run = subprocess.run(["ots-sanitize", unsanitized, sanitized], capture_output=True, text=True)
        if run.returncode != 0:
            print("ots-sanitize failed:", run.stdout, run.stderr)
            return
        print("sanitized")
        out = TTFont(sanitized)
        if "kern" not in out:
            print("no kern table")
            return
        print_pairs(merged_pairs(out))
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
