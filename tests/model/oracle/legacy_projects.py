#!/usr/bin/python3
"""Writes the legacy project files of the project load tests.

  legacy_projects.py fonts OUTDIR
      OUTDIR/legacy.ttf: a small TrueType font made with fontTools'
      FontBuilder (.notdef, A, B, space; A's box starts at x 50), and
      OUTDIR/legacy-kern.ttf, the same with a GPOS kern feature (A B -50).

  legacy_projects.py projects OUTDIR SECTION KERN
      OUTDIR/format20.vlp: format 20.0 with META, FONT (the font section in
      the file SECTION), XPRT and PSET-less; export settings with a "path".
      OUTDIR/format14.vlp: format 14.0 with FONT (legacy.ttf) and the old
      blocks META, XPRT, NOTE (Windows-1252 text), PROP (names, version 1),
      LUTL (format 1, an empty outline for glyph 0), GLYF (format 6, names,
      metrics and an advance-width expression), ANCH (version 2, one base
      anchor of class "top" on A).
      OUTDIR/format14k.vlp: format14.vlp with a KERN block (the file KERN, a
      feature set's project stream written by the test).
"""
import os
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vlp_reference  # noqa: E402

GLYPHS = [".notdef", "A", "B", "space"]
BOXES = {".notdef": (40, 0, 460, 700), "A": (50, 0, 550, 700), "B": (60, 0, 500, 700)}
ADVANCES = {".notdef": 500, "A": 600, "B": 560, "space": 250}


def build_font(path, kern):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap({0x41: "A", 0x42: "B", 0x20: "space"})
    glyphs = {}
    for name in GLYPHS:
        pen = TTGlyphPen(None)
        if name in BOXES:
            x0, y0, x1, y1 = BOXES[name]
            pen.moveTo((x0, y0))
            pen.lineTo((x0, y1))
            pen.lineTo((x1, y1))
            pen.lineTo((x1, y0))
            pen.closePath()
        glyphs[name] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (ADVANCES[n], BOXES.get(n, (0,))[0]) for n in GLYPHS})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Legacy", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if kern:
        fb.addOpenTypeFeatures("feature kern { pos A B -50; } kern;")
    fb.save(path)


def utf16_ini(text):
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


def unicode_string(text):  # int32 LE character count, UTF-16 LE
    data = text.encode("utf-16-le")
    return struct.pack("<I", len(data) // 2) + data


def text_be(text):  # uint16 BE byte length, UTF-16 BE
    data = text.encode("utf-16-be")
    return struct.pack(">H", len(data)) + data


def prop_block():
    return struct.pack("<i", 1) + b"".join(unicode_string(t) for t in ("Legacy Full", "Legacy Family", "(c) Legacy"))


def lutl_block():
    record = struct.pack(">H", 0) + struct.pack(">ii", 15, 700)  # empty outline, LSB, advance
    return struct.pack(">II", 1, 1) + struct.pack(">I", 12 + len(record)) + record


def glyf_block():
    out = struct.pack("<ii", 6, 0)
    props = {".notdef": (40, 500, ""), "A": (80, 600, ""), "B": (60, 560, "=600"), "space": (0, 250, "")}
    names = {".notdef": ".notdef", "A": "A", "B": "Bee", "space": "space"}
    for name in GLYPHS:
        lsb, aw, expression = props[name]
        out += text_be(names[name]) + struct.pack("<iii", 0, 1, 0)
        out += struct.pack(">iiii", lsb, aw, 0, 1000) + struct.pack(">H", 1) + b"\x00"
        out += text_be("") + text_be("") + text_be(expression)
    return out


def anch_block():
    out = struct.pack("<ii", 2, 2) + unicode_string("Cursive") + unicode_string("top")
    out += struct.pack("<i", 1)  # one record
    out += struct.pack("<ii", 1, 1) + b"\x00" + struct.pack(">Hhh", 1, 250, 700) + struct.pack("<ii", 1, 0)
    return out


EXPORT_SETTINGS = (
    "[options.ttf]\npath=C:\\fonts\\a.ttf\ncomponents=4\ncontours=1\nfiles=2\n\n"
    "[options.woff]\npath=C:\\fonts\\web\\a.woff\n\n"
)
META = "[initial]\nmetaversion=1\nvlversion=13.0.0.0\n\n"


def write_project(out, name, fmt, blocks):
    paths = []
    spec_blocks = []
    for tag, data, packed in blocks:
        p = os.path.join(out, "%s.%s.bin" % (name, tag))
        with open(p, "wb") as f:
            f.write(data)
        paths.append(p)
        spec_blocks.append({"tag": tag, "file": p, "packed": packed})
    spec = os.path.join(out, name + ".json")
    with open(spec, "w") as f:
        import json
        json.dump({"format": fmt, "seed": 3, "blocks": spec_blocks}, f)
    vlp_reference.write(os.path.join(out, name), spec)
    for p in paths + [spec]:
        os.remove(p)


def main():
    command, out = sys.argv[1], sys.argv[2]
    if command == "fonts":
        build_font(os.path.join(out, "legacy.ttf"), False)
        build_font(os.path.join(out, "legacy-kern.ttf"), True)
        return
    section = open(sys.argv[3], "rb").read()
    kern = open(sys.argv[4], "rb").read()
    write_project(out, "format20.vlp", [20, 0], [
        ("META", utf16_ini(META), True),
        ("FONT", section, True),
        ("XPRT", utf16_ini(EXPORT_SETTINGS), False),
    ])
    font = open(os.path.join(out, "legacy.ttf"), "rb").read()
    old = [
        ("META", utf16_ini(META), True),
        ("FONT", font, True),
        ("XPRT", utf16_ini(EXPORT_SETTINGS), False),
        ("NOTE", "Caf\u00e9 notes\r\nsecond line\r\n".encode("cp1252"), False),
        ("PROP", prop_block(), False),
        ("LUTL", lutl_block(), True),
        ("GLYF", glyf_block(), True),
        ("ANCH", anch_block(), False),
    ]
    write_project(out, "format14.vlp", [14, 0], old)
    write_project(out, "format14k.vlp", [14, 0], old + [("KERN", kern, False)])


if __name__ == "__main__":
    main()
