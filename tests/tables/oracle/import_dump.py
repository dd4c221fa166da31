#!/usr/bin/python3
"""Prints what the font importer should make of a font, as fontTools reads it.

    import_dump.py FONT FACE STEP

FONT is a .ttf/.otf or a collection (FACE picks the font). Glyph lines are
printed for every STEP-th glyph (0, STEP, 2*STEP, ...); the other sections
are printed whole. Lines, sorted by the test:

    g GID NAME            glyph name (CID names as the plain number: cid42)
    a GID ADVANCE         advance width (hmtx)
    o GID TEXT            outline: contours as "x y on" triples joined by
                          blanks, contours and components ("c GID DX DY")
                          joined by "|"; CFF contours drop a closing point
                          that repeats the start
    u CODE GID            best cmap without mappings to glyph 0, then the
                          (1,0) codes 0, 8, 9, 13, 29 not mapped yet
    v BASE SEL GID        variation sequences (default ones resolved)
    k GID CLASS           GDEF glyph class
    c GID INDEX X         GDEF caret (formats 1 and 3)
    m SET GID             GDEF mark filtering set member
    n ID TEXT             Windows English (3,1,0x409) names 0-25 but 15, with
                          the family and style repairs of the importer
    h KEY VALUE           kept head/hhea/OS/2/post values
"""
import re
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTCollection, TTFont


def contours_cff(glyph_set, name, order):
    pen = RecordingPen()
    glyph_set[name].draw(pen)
    contours, cur = [], None
    for op, args in pen.value:
        if op == "moveTo":
            cur = [(args[0], 1)]
        elif op == "lineTo":
            cur.append((args[0], 1))
        elif op == "curveTo":
            cur += [(args[0], 0), (args[1], 0), (args[2], 1)]
        elif op in ("closePath", "endPath"):
            if len(cur) > 1 and cur[-1] == cur[0]:
                cur.pop()
            contours.append(cur)
            cur = None
    return "|".join(" ".join("%d %d %d" % (round(x), round(y), on) for (x, y), on in c) for c in contours)


def outline_glyf(font, name, order):
    glyph = font["glyf"][name]
    if glyph.isComposite():
        return "|".join("c %d %d %d" % (order[c.glyphName], c.x, c.y) for c in glyph.components)
    if glyph.numberOfContours <= 0:
        return ""
    parts, start = [], 0
    for end in glyph.endPtsOfContours:
        pts = ["%d %d %d" % (glyph.coordinates[i][0], glyph.coordinates[i][1], glyph.flags[i] & 1)
               for i in range(start, end + 1)]
        parts.append(" ".join(pts))
        start = end + 1
    return "|".join(parts)


# The program's list of the 258 standard Macintosh glyph names spells three
# of them its own way; names a post table takes from that list follow it.
STANDARD_RENAMES = {"nonbreakingspace": "nbspace", "Idotaccent": "Idot", "apple": "Apple"}


def main():
    path, face, step = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    if path.lower().endswith((".ttc", ".otc")):
        font = TTCollection(path, lazy=True).fonts[face]
    else:
        font = TTFont(path, lazy=True)
    order = font.getGlyphOrder()
    index = {n: i for i, n in enumerate(order)}
    out = []
    is_cff = "CFF " in font
    glyph_set = font.getGlyphSet() if is_cff else None
    hmtx = font["hmtx"]
    post = font["post"]
    extra = set(getattr(post, "extraNames", []) or []) if post.formatType == 2 else None
    for gid in range(0, len(order), step):
        name = order[gid]
        shown = name
        if extra is not None and name in STANDARD_RENAMES and name not in extra:
            shown = STANDARD_RENAMES[name]
        out.append("g %d %s" % (gid, re.sub(r"^cid0*(?=\d)", "cid", shown)))
        out.append("a %d %d" % (gid, hmtx[name][0]))
        text = contours_cff(glyph_set, name, index) if is_cff else outline_glyf(font, name, index)
        out.append("o %d %s" % (gid, text))

    cmap = font["cmap"]
    best = cmap.getBestCmap() or {}
    mapped = set()
    for code, name in best.items():
        if index[name] != 0:
            out.append("u %d %d" % (code, index[name]))
            mapped.add(code)
    mac = cmap.getcmap(1, 0)
    if mac is not None:
        for code in (0, 8, 9, 13, 29):
            if code in mac.cmap and code not in mapped and index[mac.cmap[code]] != 0:
                out.append("u %d %d" % (code, index[mac.cmap[code]]))
    uvs = cmap.getcmap(0, 5)
    if uvs is not None:
        for sel, entries in uvs.uvsDict.items():
            for base, name in entries:
                if name is None:
                    if base not in best or index[best[base]] == 0:
                        continue
                    name = best[base]
                out.append("v %d %d %d" % (base, sel, index[name]))

    if "GDEF" in font:
        gdef = font["GDEF"].table
        if gdef.GlyphClassDef:
            for name, cls in gdef.GlyphClassDef.classDefs.items():
                if 1 <= cls <= 4:
                    out.append("k %d %d" % (index[name], cls))
        if gdef.LigCaretList:
            lcl = gdef.LigCaretList
            for name, lig in zip(lcl.Coverage.glyphs, lcl.LigGlyph):
                for k, caret in enumerate(lig.CaretValue):
                    if caret.Format in (1, 3):
                        out.append("c %d %d %d" % (index[name], k, caret.Coordinate))
        sets = getattr(gdef, "MarkGlyphSetsDef", None)
        if sets:
            for i, cov in enumerate(sets.Coverage):
                for name in cov.glyphs:
                    out.append("m %d %d" % (i, index[name]))

    names = {}
    for rec in font["name"].names:
        if rec.platformID == 3 and rec.platEncID == 1 and rec.nameID <= 25 and rec.nameID != 15:
            names.setdefault(rec.nameID, {})[rec.langID] = rec.toUnicode()
    # The importer repairs the names as the font container does: an empty
    # typographic family (style) takes the family (subfamily), which is then
    # dropped where both are the same.
    for typographic, plain in ((16, 1), (17, 2)):
        if not names.get(typographic, {}).get(0x409) and plain in names:
            names[typographic] = dict(names[plain])
        if plain in names and names.get(typographic) == names[plain]:
            del names[plain]
    for name_id, texts in sorted(names.items()):
        if 0x409 in texts:
            out.append("n %d %s" % (name_id, texts[0x409].replace("\n", " ").replace("\r", " ")))

    head, hhea = font["head"], font["hhea"]
    out.append("h unitsPerEm %d" % head.unitsPerEm)
    out.append("h ascender %d" % hhea.ascent)
    out.append("h descender %d" % hhea.descent)
    out.append("h lineGap %d" % hhea.lineGap)
    if "OS/2" in font:
        os2 = font["OS/2"]
        out.append("h weightClass %d" % os2.usWeightClass)
        out.append("h typoAscender %d" % os2.sTypoAscender)
        out.append("h winAscent %d" % os2.usWinAscent)
    out.append("h italicAngle %g" % font["post"].italicAngle)
    out.append("h underlinePosition %d" % font["post"].underlinePosition)
    sys.stdout.write("\n".join(out) + "\n")


main()
