#!/usr/bin/python3
"""fontTools, ots-sanitize and woff2_compress as the reference for opening,
saving and exporting font documents.

  open_save_export.py cmap FONT [INDEX]
      "count N", then one line "CODE GLYPH" per mapping of the best
      character map to a glyph other than 0 (glyph indices, not names).
  open_save_export.py compare ORIGINAL EXPORTED
      runs ots-sanitize on EXPORTED, then compares glyph count, best
      character map (by glyph index) and hmtx (advance exactly,
      left side bearing within a unit, by glyph index); prints "ok" or one
      line per difference.
  open_save_export.py web FONT FOLDER
      FOLDER/font.woff (fontTools) and FOLDER/font.woff2 (woff2_compress).
  open_save_export.py fixtures FOLDER
      small fonts: colr.ttf (COLR and CPAL), svgcpal.ttf (SVG and CPAL),
      svg.ttf (SVG only), post3.ttf (post format 3, no glyph names),
      upm2048.ttf (2048 units per em), symbol.ttf (a symbol character map)
      and emptygpos.ttf (a base, a combining mark of class mark in GDEF and
      a GPOS table without scripts, which stops HarfBuzz placing the mark
      its own way).
  open_save_export.py shape FONT TEXT
      hb-shape's glyphs and positions of TEXT.
  open_save_export.py names FONT
      "family NAME" (name ID 1), "typo NAME" (16), "full NAME" (4) and
      "ps NAME" (6), each empty when missing.
  open_save_export.py fragments FONT AXES INSTANCES
      checks the web test page's axes and instances fragments (files) of a
      variable font whose first axis is named "We'ight \\ "w"", whose
      instances Regular and Bold are named "Reg'ular<LF>Line" and
      "Back\\slash" and whose instance Black is left out: each must be the
      text built here from fvar, and must evaluate (as a Python literal,
      which a single-quoted script string literal of these escapes is) to the
      names and values fontTools reads; prints "ok" or the differences.
"""
import os
import shutil
import subprocess
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables.S_V_G_ import SVGDocument
from fontTools import colorLib
from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib.tables import otTables


def best_cmap(font):
    # Control characters (below U+0020) are left out: the program maps the
    # ones only a Macintosh subtable maps like any character and writes
    # them back into the Unicode subtables.
    order = {name: i for i, name in enumerate(font.getGlyphOrder())}
    return {code: order[name] for code, name in (font.getBestCmap() or {}).items()
            if order[name] != 0 and code >= 0x20}


def cmd_cmap(path, index="0"):
    font = TTFont(path, fontNumber=int(index), lazy=True)
    print("count %d" % font["maxp"].numGlyphs)
    for code, gid in sorted(best_cmap(font).items()):
        print("%d %d" % (code, gid))


def cmd_compare(original, exported):
    ots = subprocess.run(["ots-sanitize", exported, os.devnull], capture_output=True, text=True)
    if ots.returncode != 0:
        print("ots-sanitize: " + (ots.stdout + ots.stderr).strip().replace("\n", " | "))
    a, b = TTFont(original), TTFont(exported)
    problems = []
    if a["maxp"].numGlyphs != b["maxp"].numGlyphs:
        problems.append("glyph count %d != %d" % (a["maxp"].numGlyphs, b["maxp"].numGlyphs))
    ga, gb = a.getGlyphOrder(), b.getGlyphOrder()
    # Glyph names are the exporter's choice (release names rename
    # "nonbreakingspace" to "uni00A0"); the order is checked through the
    # glyph indices of the character map and of hmtx.
    ca, cb = best_cmap(a), best_cmap(b)
    if ca != cb:
        diff = sorted(set(ca.items()) ^ set(cb.items()))[:5]
        problems.append("cmap differs: %r" % diff)
    # Advances exactly; left side bearings within one unit (the exporter
    # writes each glyph's xMin as found after the round trip).
    ha, hb = a["hmtx"].metrics, b["hmtx"].metrics
    bad = [i for i in range(min(len(ga), len(gb)))
           if ha[ga[i]][0] != hb[gb[i]][0] or abs(ha[ga[i]][1] - hb[gb[i]][1]) > 1]
    if bad:
        i = bad[0]
        problems.append("hmtx differs at %d glyphs, first %d: %r != %r" % (len(bad), i, ha[ga[i]], hb[gb[i]]))
    for p in problems:
        print(p)
    if ots.returncode == 0 and not problems:
        print("ok")


def cmd_web(path, folder):
    font = TTFont(path)
    font.flavor = "woff"
    font.save(os.path.join(folder, "font.woff"))
    plain = os.path.join(folder, "font.ttf")
    shutil.copyfile(path, plain)
    subprocess.run(["woff2_compress", plain], check=True, capture_output=True)
    print("ok")


def square(size=500):
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, size))
    pen.lineTo((size, size))
    pen.lineTo((size, 0))
    pen.closePath()
    return pen.glyph()


def builder(upm=1000, post_names=True, family="Fixture", cmap=None, order=None):
    order = order or [".notdef", "A", "B"]
    fb = FontBuilder(upm, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap or {0x41: "A", 0x42: "B"})
    fb.setupGlyf({name: square(upm // 2) for name in order})
    fb.setupHorizontalMetrics({name: (upm * 6 // 10, 0) for name in order})
    fb.setupHorizontalHeader(ascent=upm * 8 // 10, descent=-upm * 2 // 10)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(keepGlyphNames=post_names)
    return fb


SVG_DOC = ('<svg xmlns="http://www.w3.org/2000/svg"><rect id="glyph1" x="0" y="-500" '
           'width="500" height="500" fill="red"/></svg>')


def cmd_fixtures(folder):
    fb = builder()
    fb.setupCPAL([[(1, 0, 0, 1.0), (0, 0, 1, 1.0)]])
    fb.setupCOLR({"A": [("B", 0), ("A", 1)]}, version=0)
    fb.save(os.path.join(folder, "colr.ttf"))

    fb = builder()
    fb.setupCPAL([[(1, 0, 0, 1.0)]])
    svg = newTable("SVG ")
    svg.docList = [SVGDocument(SVG_DOC, 1, 1, False)]
    fb.font["SVG "] = svg
    fb.save(os.path.join(folder, "svgcpal.ttf"))

    fb = builder()
    svg = newTable("SVG ")
    svg.docList = [SVGDocument(SVG_DOC, 1, 1, False)]
    fb.font["SVG "] = svg
    fb.save(os.path.join(folder, "svg.ttf"))

    builder(post_names=False).save(os.path.join(folder, "post3.ttf"))
    builder(upm=2048).save(os.path.join(folder, "upm2048.ttf"))

    fb = builder(family="Symbolic", cmap={0xF041: "A", 0xF042: "B"})
    fb.font["OS/2"].ulCodePageRange1 = 1 << 31
    cmap = fb.font["cmap"]
    for table in cmap.tables:
        if table.platformID == 3:
            table.platEncID = 0
    fb.save(os.path.join(folder, "symbol.ttf"))

    fb = builder(cmap={0x41: "A", 0x301: "acutecomb"}, order=[".notdef", "A", "acutecomb"])
    pen = TTGlyphPen(None)
    pen.moveTo((-300, 600))
    pen.lineTo((-300, 700))
    pen.lineTo((-200, 700))
    pen.lineTo((-200, 600))
    pen.closePath()
    fb.setupGlyf({".notdef": square(500), "A": square(500), "acutecomb": pen.glyph()})
    fb.setupHorizontalMetrics({".notdef": (600, 0), "A": (600, 0), "acutecomb": (0, -300)})
    addOpenTypeFeaturesFromString(fb.font, "table GDEF { GlyphClassDef [A], , [acutecomb], ; } GDEF;")
    gpos = otTables.GPOS()
    gpos.Version = 0x00010000
    gpos.ScriptList = otTables.ScriptList()
    gpos.ScriptList.ScriptRecord = []
    gpos.FeatureList = otTables.FeatureList()
    gpos.FeatureList.FeatureRecord = []
    gpos.LookupList = otTables.LookupList()
    gpos.LookupList.Lookup = []
    fb.font["GPOS"] = newTable("GPOS")
    fb.font["GPOS"].table = gpos
    fb.save(os.path.join(folder, "emptygpos.ttf"))
    print("ok")


def cmd_shape(path, text):
    result = subprocess.run(["hb-shape", path, text], capture_output=True, text=True, check=True)
    print(result.stdout.strip())


def cmd_names(path):
    name = TTFont(path)["name"]
    print("family %s" % (name.getDebugName(1) or ""))
    print("typo %s" % (name.getDebugName(16) or ""))
    print("full %s" % (name.getDebugName(4) or ""))
    print("ps %s" % (name.getDebugName(6) or ""))


def js_quote(text):
    # The page writer's form: a backslash before backslashes and
    # apostrophes; characters that could end a string or a script element
    # (double quotes, <, >, &, controls, line and paragraph separators) as
    # \uXXXX.
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\'":
            out.append("\\" + ch)
        elif ch in '"<>&' or code < 0x20 or 0x7F <= code <= 0x9F or code in (0x2028, 0x2029):
            out.append("\\u%04x" % code)
        else:
            out.append(ch)
    return "".join(out)


def first_difference(got, want):
    at = next((i for i, (x, y) in enumerate(zip(got, want)) if x != y), min(len(got), len(want)))
    return "at %d: %r / %r" % (at, got[max(0, at - 40):at + 40], want[max(0, at - 40):at + 40])


def number(value):
    text = ("%.10f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def cmd_fragments(path, axes_file, instances_file):
    font = TTFont(path)
    names = font["name"]
    axes = font["fvar"].axes
    renamed = {"Regular": "Reg'ular\nLine", "Bold": "Back\\slash"}
    axis_names = [names.getDebugName(a.axisNameID) for a in axes]
    axis_names[0] = "We'ight \\ \"w\""
    crlf = "\r\n"
    want_axes = "{" + crlf + ("," + crlf).join(
        "        '%s': {name: '%s', value: %s, min: %s, max: %s}" % (
            js_quote(a.axisTag), js_quote(axis_names[i]), number(a.defaultValue), number(a.minValue),
            number(a.maxValue)) for i, a in enumerate(axes)) + crlf + "      }"
    instances = []
    for inst in font["fvar"].instances:
        style = names.getDebugName(inst.subfamilyNameID)
        if style == "Black":
            continue
        instances.append((tuple(inst.coordinates[a.axisTag] for a in axes), renamed.get(style, style)))
    instances.sort(key=lambda item: item[0])  # by coordinates, axis by axis; stable
    want_instances = "{" + crlf + ("," + crlf).join(
        "        '%s': {" % js_quote(style) + crlf + ("," + crlf).join(
            "          '%s': %s" % (js_quote(a.axisTag), number(coords[i])) for i, a in enumerate(axes)) +
        crlf + "        }" for coords, style in instances) + crlf + "      }"
    got_axes = open(axes_file, encoding="utf-8", newline="").read()
    got_instances = open(instances_file, encoding="utf-8", newline="").read()
    problems = []
    if got_axes != want_axes:
        problems.append("axes text differs " + first_difference(got_axes, want_axes))
    if got_instances != want_instances:
        problems.append("instances text differs " + first_difference(got_instances, want_instances))
    keys = {"name": "name", "value": "value", "min": "min", "max": "max"}
    try:
        parsed = eval(got_axes, {"__builtins__": {}}, keys)
        if parsed[axes[0].axisTag]["name"] != axis_names[0]:
            problems.append("axis name reads %r" % parsed[axes[0].axisTag]["name"])
        parsed = eval(got_instances, {"__builtins__": {}}, {})
        if sorted(parsed) != sorted(style for _, style in instances):
            problems.append("instance names read %r" % sorted(parsed))
    except Exception as e:  # a fragment that is no literal
        problems.append("does not evaluate: %s" % e)
    for p in problems:
        print(p)
    if not problems:
        print("ok")


def main():
    commands = {"cmap": cmd_cmap, "compare": cmd_compare, "web": cmd_web, "fixtures": cmd_fixtures,
                "names": cmd_names, "fragments": cmd_fragments, "shape": cmd_shape}
    commands[sys.argv[1]](*sys.argv[2:])


if __name__ == "__main__":
    main()
