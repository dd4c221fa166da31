#!/usr/bin/python3
"""Checks head, hhea, post and gasp tables written by our table classes
against the fonts they were read from.

Argument: a manifest of lines "<font file>\t<tag>\t<hex of our bytes>"
(face 0 of a collection). fontTools decompiles our bytes
(newTable(tag).decompile) in the context of the original font and compares:
  head, hhea: our bytes equal the original's once the four fields the writer
              sets (version 1.0, magic number, direction hint 2, glyph data
              format 0) are applied to it;
  post:       header values equal (format 1.0 written as 2.0, memory fields 0)
              and the glyph names equal;
  gasp:       ranges equal; version 1 when the original is 1 or uses a
              symmetric behaviour flag, else 0.
Prints one "MISMATCH ..." line per difference, then "checked <n>".
"""
import struct
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder


# Our table of the 258 standard names calls three of them differently from
# the OpenType list: a glyph of one of these names is written with the
# standard index and so reads back under the other name of the pair.
STANDARD_NAME_ALIASES = {"nonbreakingspace": "nbspace", "apple": "Apple", "Idotaccent": "Idot"}


def same_names(names):
    return [STANDARD_NAME_ALIASES.get(n, n) for n in names]


def forced_head(data):
    b = bytearray(data)
    b[0:4] = struct.pack(">L", 0x00010000)
    b[12:16] = struct.pack(">L", 0x5F0F3CF5)
    b[48:50] = struct.pack(">h", 2)
    b[52:54] = struct.pack(">h", 0)
    return bytes(b)


def check(font, tag, ours, report):
    original = font.reader[tag]
    table = newTable(tag)
    table.decompile(ours, font)
    if tag == "head":
        if ours != forced_head(original):
            report("bytes differ")
    elif tag == "hhea":
        if ours != original:
            report("bytes differ")
    elif tag == "post":
        o = font["post"]
        expected_format = {1.0: 2.0, 2.0: 2.0, 3.0: 3.0}.get(o.formatType)
        if table.formatType != expected_format:
            report("format %r, expected %r" % (table.formatType, expected_format))
        for field in ("italicAngle", "underlinePosition", "underlineThickness", "isFixedPitch"):
            if getattr(table, field) != getattr(o, field):
                report("%s %r, expected %r" % (field, getattr(table, field), getattr(o, field)))
        for field in ("minMemType42", "maxMemType42", "minMemType1", "maxMemType1"):
            if getattr(table, field) != 0:
                report("%s not 0" % field)
        if o.formatType == 1.0:
            expected = list(standardGlyphOrder)
        else:
            expected = list(getattr(o, "glyphOrder", None) or [])
        names = list(getattr(table, "glyphOrder", None) or [])
        numGlyphs = font["maxp"].numGlyphs
        if o.formatType == 1.0:
            expected = (expected + [""] * numGlyphs)[:numGlyphs]
        names, expected = same_names(names), same_names(expected)
        if names != expected:
            diff = next(i for i in range(max(len(names), len(expected)))
                        if i >= len(names) or i >= len(expected) or names[i] != expected[i])
            report("glyph names differ from %d" % diff)
    elif tag == "gasp":
        o = font["gasp"]
        if table.gaspRange != o.gaspRange:
            report("ranges %r, expected %r" % (table.gaspRange, o.gaspRange))
        symmetric = any(v > 3 for v in o.gaspRange.values())
        expected_version = 1 if o.version == 1 or symmetric else 0
        if table.version != expected_version:
            report("version %d, expected %d" % (table.version, expected_version))


def main():
    fonts = {}
    checked = 0
    with open(sys.argv[1]) as manifest:
        for line in manifest:
            path, tag, hexdata = line.rstrip("\n").split("\t")
            tag = tag.ljust(4)
            font = fonts.get(path)
            if font is None:
                fonts.clear()
                font = fonts[path] = TTFont(path, fontNumber=0, lazy=True)

            def report(text):
                print("MISMATCH %s %s: %s" % (path, tag, text))

            try:
                check(font, tag, bytes.fromhex(hexdata), report)
            except Exception as e:  # a table fontTools cannot read is a mismatch too
                report("%s: %s" % (type(e).__name__, e))
            checked += 1
    print("checked %d" % checked)


if __name__ == "__main__":
    main()
