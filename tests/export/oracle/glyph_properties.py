#!/usr/bin/python3
"""Glyph properties of a font from fontTools and the Unicode files, as the
glyph-property export writes them.

glyph_properties.py FONT NOTATION
    prints JSON: "rows", one list of the nine fields per encoded code point
    (unencoded glyphs first, then by code point, equal code points by glyph
    index): glyph index, code point in the notation (0 decimal, 1 "$" hex),
    character (a blank below U+0020 and for unencoded glyphs), glyph name,
    Unicode block, script, LSB, RSB, advance width; and "ranges", the runs of
    the cmap's code points ([first, last] pairs). The code points are those of
    the Unicode subtables and the Macintosh map's control codes the import
    takes.
    Side bearings come from the glyph's points with components resolved
    (LSB = xMin, RSB = advance - xMax; an empty glyph has LSB 0, RSB advance).
glyph_properties.py --csv FILE
    prints the rows of a delimited file read with Python's csv module
    (utf-8-sig, comma, double quotes) as JSON.
"""
import bisect
import csv
import json
import sys

UNICODE = "/usr/share/unicode"


def ranges_file(name, value):
    items = []
    with open(f"{UNICODE}/{name}", encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            span, text = (p.strip() for p in line.split(";", 1))
            first, _, last = span.partition("..")
            a, b = int(first, 16), int(last or first, 16)
            items.append((a, b, value(text)))
    items.sort()
    starts = [a for a, _, _ in items]
    return starts, items


def lookup(table, cp):
    starts, items = table
    i = bisect.bisect_right(starts, cp) - 1
    if i >= 0 and items[i][0] <= cp <= items[i][1]:
        return items[i][2]
    return ""


def hex_digits(v):
    digits = 2 if v < 256 else 4 if v <= 0xFFFF else 8 if v > 0xFFFFFF else 6
    return "%0*X" % (digits, v)


def code_point_text(notation, cp):
    return str(cp) if notation == 0 else "$" + hex_digits(cp)


def main():
    if sys.argv[1] == "--csv":
        with open(sys.argv[2], encoding="utf-8-sig", newline="") as f:
            print(json.dumps(list(csv.reader(f))))
        return
    from fontTools.ttLib import TTFont

    path, notation = sys.argv[1], int(sys.argv[2])
    font = TTFont(path)
    # The program's standard Macintosh glyph names differ from fontTools'
    # in three rows: nbspace, Apple and Idot.
    renamed = {"nonbreakingspace": "nbspace", "apple": "Apple", "Idotaccent": "Idot"}
    order = font.getGlyphOrder()
    index = {g: i for i, g in enumerate(order)}
    glyf, hmtx = font["glyf"], font["hmtx"]
    blocks = ranges_file("Blocks.txt", lambda t: t)
    # Script names read as the program shows them: "Canadian Aboriginal".
    scripts = ranges_file("Scripts.txt", lambda t: t.replace("_", " "))
    cmap = {}
    for table in font["cmap"].tables:
        if table.isUnicode():
            cmap.update(table.cmap)
    # The import also takes the Macintosh map's control codes 0, 8, 9, 13
    # and 29 (NULL, backspace, tab, return, group separator).
    mac = font["cmap"].getcmap(1, 0)
    if mac is not None:
        for code in (0, 8, 9, 13, 29):
            if code in mac.cmap and code not in cmap:
                cmap[code] = mac.cmap[code]

    def metrics(name):
        aw = hmtx[name][0]
        coords = glyf[name].getCoordinates(glyf)[0]
        if len(coords) == 0:
            return 0, aw, aw
        xs = [x for x, _ in coords]
        return min(xs), aw - max(xs), aw

    rows = []
    encoded = set(cmap.values())
    for name in order:
        if name not in encoded:
            lsb, rsb, aw = metrics(name)
            rows.append((-1, index[name], [str(index[name]), " ", " ", renamed.get(name, name), "", "", str(lsb), str(rsb), str(aw)]))
    for cp, name in cmap.items():
        lsb, rsb, aw = metrics(name)
        char = " " if cp < 0x20 else ("\ufffd" if 0xD800 <= cp <= 0xDFFF else chr(cp))
        rows.append((cp, index[name], [str(index[name]), code_point_text(notation, cp), char, renamed.get(name, name),
                                       lookup(blocks, cp), lookup(scripts, cp), str(lsb), str(rsb), str(aw)]))
    rows.sort(key=lambda r: (r[0], r[1]))
    cps = sorted(cmap)
    runs = []
    for cp in cps:
        if runs and runs[-1][1] + 1 == cp:
            runs[-1][1] = cp
        else:
            runs.append([cp, cp])
    print(json.dumps({"rows": [r[2] for r in rows], "ranges": runs}, ensure_ascii=False))


if __name__ == "__main__":
    main()
