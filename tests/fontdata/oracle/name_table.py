#!/usr/bin/python3
"""fontTools as the reference for the name table tests.

  name_table.py MANIFEST REPORT

MANIFEST holds lines "FONT<TAB>TABLE": a font file and the name table our
code wrote for it. For each line REPORT gets "OK FONT COUNT" when fontTools
decodes the same records (platform, encoding, language, name ID, text) from
both and our table is format 0, otherwise "FAIL FONT: reason".
"""
import sys

from fontTools.ttLib import TTFont, newTable


def records(table):
    # A later record with the same keys replaces an earlier one.
    out = {}
    for r in table.names:
        key = (r.platformID, r.platEncID, r.langID, r.nameID)
        out[key] = r.toUnicode(errors="backslashreplace")
    return out


def check(font_path, table_path):
    font = TTFont(font_path, lazy=True)
    expected = records(font["name"])
    with open(table_path, "rb") as f:
        data = f.read()
    ours = newTable("name")
    ours.decompile(data, font)
    if int.from_bytes(data[0:2], "big") != 0:
        return "FAIL %s: format %d" % (font_path, int.from_bytes(data[0:2], "big"))
    if len(ours.names) != len(expected):
        return "FAIL %s: %d records, expected %d" % (font_path, len(ours.names), len(expected))
    got = records(ours)
    for key in sorted(set(expected) | set(got)):
        if expected.get(key) != got.get(key):
            return "FAIL %s: record %s: %r, expected %r" % (font_path, key, got.get(key), expected.get(key))
    return "OK %s %d" % (font_path, len(got))


def main():
    manifest, report = sys.argv[1], sys.argv[2]
    lines = []
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            font_path, table_path = line.rstrip("\n").split("\t")
            try:
                lines.append(check(font_path, table_path))
            except Exception as e:  # a table fontTools cannot read is a failure too
                lines.append("FAIL %s: %s" % (font_path, e))
    with open(report, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
