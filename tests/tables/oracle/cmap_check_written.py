#!/usr/bin/python3
"""fontTools and ots-sanitize as the reference for cmap tables we wrote.

  cmap_check_written.py MANIFEST

MANIFEST holds lines "FONT<TAB>TABLE<TAB>OTS": FONT is a path, or PATH#N for
face N of a collection, TABLE the cmap table our code wrote for it. For
each line the output gets "OK FONT" when fontTools decodes from TABLE, for
every record of the font's own cmap that maps anything, a record of the
same platform, encoding and format with the same mappings (and the same
variation sequences), in the same order, and no other record that maps
anything. With OTS 1 the font
with TABLE in place of its cmap (saved as a single font) must also pass
ots-sanitize, when the font as it is passes it. Otherwise "FAIL FONT:
reason".
"""
import os
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.DefaultTable import DefaultTable


def content(sub):
    if sub.format == 14:
        return sorted((sel, base, name) for sel, pairs in sub.uvsDict.items() for base, name in pairs)
    return sorted(sub.cmap.items())


def ots_passes(path):
    result = subprocess.run(["ots-sanitize", path, os.devnull], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    return result.returncode == 0


def check(spec, table_path, run_ots, folder):
    path, _, number = spec.partition("#")
    font = TTFont(path, fontNumber=int(number or 0), lazy=True)
    with open(table_path, "rb") as f:
        data = f.read()
    ours = newTable("cmap")
    ours.decompile(data, font)
    # A record that maps only to glyph 0 maps nothing for fontTools.
    theirs = [sub for sub in font["cmap"].tables if content(sub)]
    mapping = [sub for sub in ours.tables if content(sub)]
    if len(mapping) != len(theirs):
        return "FAIL %s: %d records, expected %d" % (spec, len(mapping), len(theirs))
    for mine, expected in zip(mapping, theirs):
        key = (expected.platformID, expected.platEncID, expected.format)
        if (mine.platformID, mine.platEncID, mine.format) != key:
            return "FAIL %s: record %s instead of %s" % (spec, (mine.platformID, mine.platEncID, mine.format), key)
        if content(mine) != content(expected):
            a, b = dict(content(mine)) if mine.format != 14 else {}, dict(content(expected)) if mine.format != 14 else {}
            diff = sorted(set(a.items()) ^ set(b.items()))[:5]
            return "FAIL %s: record %s differs %s" % (spec, key, diff)
    if run_ots:
        ext = ".otf" if "CFF " in font else ".ttf"
        original = save_with_cmap(path, number, font.reader["cmap"], os.path.join(folder, "original" + ext))
        if ots_passes(original):
            if not ots_passes(save_with_cmap(path, number, data, os.path.join(folder, "ours" + ext))):
                return "FAIL %s: ots-sanitize rejects our cmap" % spec
    return "OK %s" % spec


def save_with_cmap(path, number, data, target):
    # Every other table is copied as it is, never decompiled and compiled.
    font = TTFont(path, fontNumber=int(number or 0), lazy=True)
    spliced = DefaultTable("cmap")
    spliced.data = data
    font["cmap"] = spliced
    font.save(target)
    return target


def main():
    lines = []
    with tempfile.TemporaryDirectory() as folder, open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            spec, table_path, run_ots = line.rstrip("\n").split("\t")
            try:
                lines.append(check(spec, table_path, run_ots == "1", folder))
            except Exception as e:  # a table fontTools cannot read is a failure too
                lines.append("FAIL %s: %r" % (spec, e))
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
