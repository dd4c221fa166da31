#!/usr/bin/python3
"""Counts of the overview's categories for real fonts, from fontTools and the
Unicode files the program loads (/usr/share/unicode): unmapped and
multi-mapped glyphs, characters per general-category group, mapped glyphs
per script, per block the available and undefined characters with the
block's size, the glyph-name suffixes in natural order, glyphs per anchor
class and side (GPOS mark and cursive subtables) with the glyphs of any mark
class on either side, and glyphs per master of a
variable font (one master per distinct start, peak and end of the gvar
regions, plus the default).

Usage: categories.py OUT.json  (writes tests/views/data/categories.json)
"""
import json
import re
import sys

from fontTools.ttLib import TTFont

FONTS = {
    "DejaVuSans": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "Amiri": "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
    "Inter": "/usr/share/fonts/truetype/inter-vf/Inter.var.ttf",
}

GROUPS = {
    "Uppercase Letters": {"Lu"}, "Lowercase Letters": {"Ll"}, "Other Letters": {"Lt", "Lm", "Lo"},
    "Numbers": {"Nd", "Nl", "No"}, "Currency Signs": {"Sc"},
    "Punctuation": {"Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po"}, "Marks": {"Mn", "Mc", "Me"},
    "Symbols": {"Sm", "Sk", "So"}, "Separators": {"Zs", "Zl", "Zp"},
}


def mapping(font):
    """The importer's character map: the Windows Unicode subtables (first
    mapping of a code wins, glyph 0 left out), then the control codes 0, 8,
    9, 13 and 29 of the Macintosh Roman subtable."""
    order = font.getGlyphOrder()
    result = {}
    for pid, eid in ((3, 1), (3, 10)):
        table = font["cmap"].getcmap(pid, eid)
        if table:
            for cp, g in table.cmap.items():
                if g != order[0]:
                    result.setdefault(cp, g)
    mac = font["cmap"].getcmap(1, 0)
    if mac:
        for code, g in mac.cmap.items():
            if code in (0, 8, 9, 13, 29) and g != order[0]:
                result.setdefault(code, g)
    return result


def unicode_data():
    # One entry per line, as the program reads the file (ranges are not expanded).
    cats = {}
    for line in open("/usr/share/unicode/UnicodeData.txt", encoding="utf-8"):
        f = line.split(";")
        cats.setdefault(int(f[0], 16), f[2])
    return cats


def blocks(cats):
    result = []
    for line in open("/usr/share/unicode/Blocks.txt", encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        rng, name = line.split(";")
        a, b = rng.split("..")
        result.append({"name": name.strip(), "start": int(a, 16), "end": int(b, 16), "size": 0, "last": 0})
    # The named characters of each block (controls left out), as counted for
    # the block sizes.
    for cp in sorted(cats):
        if cats[cp] == "Cc":
            continue
        for b in result:
            if b["start"] <= cp <= b["end"]:
                b["size"] += 1
                b["last"] = cp
                break
    for b in result:
        b["known"] = not (b["size"] < 3 or b["start"] in (0xE000, 0xF0000, 0x100000))
        b["count"] = b["size"] if b["known"] else (b["last"] if b["last"] else b["end"]) - b["start"] + 1
    return result


def scripts():
    ranges = []
    for line in open("/usr/share/unicode/Scripts.txt", encoding="utf-8"):
        line = line.split("#")[0].strip()
        if not line:
            continue
        rng, name = [s.strip() for s in line.split(";")]
        a, _, b = rng.partition("..")
        ranges.append((int(a, 16), int(b or a, 16), name))
    return ranges


def script_of(ranges, cp):
    for a, b, name in ranges:
        if a <= cp <= b:
            return name
    return None


def undefined(cp, cats, blist):
    if cp in (0, 8, 9, 10, 13, 29):
        return False
    block = next((b for b in blist if b["start"] <= cp <= b["end"]), None)
    if block is None:
        return True
    if block["known"]:
        return cats.get(cp) in (None, "Cc")
    return block["last"] > 0 and cp > block["last"]


def is_pua(cp):
    return 0xE000 <= cp <= 0xF8FF or 0xF0000 <= cp <= 0xFFFFD or 0x100000 <= cp <= 0x10FFFD


def preferred(cps):
    cps = sorted(cps)
    for cp in cps:
        if cp >= 32 and not is_pua(cp):
            return cp
    pua = [cp for cp in cps if is_pua(cp)]
    if pua:
        return pua[-1]
    return cps[0]


def natural_key_cmp(a, b):
    x, y = a.lower(), b.lower()
    i = j = 0
    while i < len(x) and j < len(y):
        if x[i].isdigit() and x[i].isascii() and y[j].isdigit() and y[j].isascii():
            i2, j2 = i, j
            while i2 < len(x) and x[i2].isascii() and x[i2].isdigit():
                i2 += 1
            while j2 < len(y) and y[j2].isascii() and y[j2].isdigit():
                j2 += 1
            d = int(x[i:i2]) - int(y[j:j2])
            if d:
                return -1 if d < 0 else 1
            i, j = i2, j2
            continue
        dx, dy = x[i].isascii() and x[i].isdigit(), y[j].isascii() and y[j].isdigit()
        if dx != dy:
            return -1 if dx else 1
        if x[i] != y[j]:
            return -1 if x[i] < y[j] else 1
        i += 1
        j += 1
    if i < len(x) or j < len(y):
        return 1 if i < len(x) else -1
    ab, bb = a.encode(), b.encode()
    return (ab > bb) - (ab < bb)


def split_parts(text):
    # The delimited-text split with "." (no quotes in these fonts' names).
    return text.split(".")


def suffixes(order):
    found = set()
    for name in order:
        if name in (".notdef", ".null") or "." not in name:
            continue
        found.update(split_parts(name.split(".", 1)[1]))
    import functools
    return sorted(found, key=functools.cmp_to_key(natural_key_cmp))


def anchors(font):
    """Per anchor class (one per mark class of a mark subtable): the glyph
    count and the base and mark side counts; the cursive class likewise."""
    classes = []
    entry, exit_ = set(), set()
    seen = set()  # subtables read again through another lookup count once
    all_marks, all_bases = set(), set()
    if "GPOS" not in font:
        return classes, {"glyphs": 0, "exit": 0, "entry": 0}, {"glyphs": 0, "base": 0, "mark": 0}
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            t = lookup.LookupType
            if t == 9:
                t = sub.ExtensionLookupType
                sub = sub.ExtSubTable
            if t in (4, 5, 6):
                if t == 4:
                    marks, bases = sub.MarkCoverage.glyphs, sub.BaseCoverage.glyphs
                    records = [[r.BaseAnchor[c] for c in range(sub.ClassCount)] for r in sub.BaseArray.BaseRecord]
                elif t == 6:
                    marks, bases = sub.Mark1Coverage.glyphs, sub.Mark2Coverage.glyphs
                    records = [[r.Mark2Anchor[c] for c in range(sub.ClassCount)] for r in sub.Mark2Array.Mark2Record]
                else:
                    marks, bases = sub.MarkCoverage.glyphs, sub.LigatureCoverage.glyphs
                    records = []
                    for lig in sub.LigatureArray.LigatureAttach:
                        row = [None] * sub.ClassCount
                        for comp in lig.ComponentRecord:
                            for c in range(sub.ClassCount):
                                if comp.LigatureAnchor[c] is not None:
                                    row[c] = comp.LigatureAnchor[c]
                        records.append(row)
                mark_records = (sub.Mark1Array if t == 6 else sub.MarkArray).MarkRecord
                xy = lambda a: None if a is None else (a.XCoordinate, a.YCoordinate)
                key = (t, tuple(marks), tuple(bases), tuple((r.Class, xy(r.MarkAnchor)) for r in mark_records),
                       tuple(tuple(xy(a) for a in row) for row in records))
                if key in seen:
                    continue
                seen.add(key)
                for c in range(sub.ClassCount):
                    m = {g for g, r in zip(marks, mark_records) if r.Class == c and r.MarkAnchor is not None}
                    b = {g for g, row in zip(bases, records) if row[c] is not None}
                    classes.append([len(m | b), len(b), len(m)])
                    all_marks.update(m)
                    all_bases.update(b)
            elif t == 3:
                for g, r in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                    if r.EntryAnchor is not None:
                        entry.add(g)
                    if r.ExitAnchor is not None:
                        exit_.add(g)
    classes.sort()
    union = {"glyphs": len(all_marks | all_bases), "base": len(all_bases), "mark": len(all_marks)}
    return classes, {"glyphs": len(entry | exit_), "exit": len(exit_), "entry": len(entry)}, union


def masters(font):
    if "gvar" not in font:
        return []
    axes = [a.axisTag for a in font["fvar"].axes]
    f2 = lambda v: int(round(v * 16384))
    counts = {}
    order = font.getGlyphOrder()
    default = tuple(0 for _ in axes)
    for name in order:
        tuples = {default}
        for var in font["gvar"].variations.get(name, []):
            for k in range(3):
                tuples.add(tuple(f2(var.axes[a][k]) if a in var.axes else 0 for a in axes))
        for t in tuples:
            counts[t] = counts.get(t, 0) + 1
    return sorted(counts.values())


def main():
    cats = unicode_data()
    blist = blocks(cats)
    ranges = scripts()
    out = {}
    for key, path in FONTS.items():
        font = TTFont(path)
        order = font.getGlyphOrder()
        cmap = mapping(font)
        per_glyph = {}
        for cp, g in cmap.items():
            per_glyph.setdefault(g, []).append(cp)
        chars = {name: 0 for name in list(GROUPS) + ["Other"]}
        for cp in cmap:
            if cp < 0x20:
                continue
            c = cats.get(cp)
            group = next((n for n, s in GROUPS.items() if c in s), "Other")
            chars[group] += 1
        script_counts = {}
        for g, cps in per_glyph.items():
            s = script_of(ranges, preferred(cps))
            if s:
                script_counts[s] = script_counts.get(s, 0) + 1
        block_counts = {}
        for b in blist:
            avail = und = 0
            for cp in cmap:
                if max(b["start"], 0x20) <= cp <= b["end"]:
                    if undefined(cp, cats, blist):
                        und += 1
                    else:
                        avail += 1
            if avail or und:
                block_counts[b["name"]] = [avail, und, b["count"]]
        classes, cursive, union = anchors(font)
        out[key] = {
            "path": path,
            "glyphs": len(order),
            "unmapped": sum(1 for g in order if g not in per_glyph),
            "multiMapped": sum(1 for cps in per_glyph.values() if len(cps) > 1),
            "characters": chars,
            "scripts": script_counts,
            "blocks": block_counts,
            "undefined": sum(1 for cp in cmap if cp >= 0x20 and undefined(cp, cats, blist)),
            "suffixes": suffixes(order),
            # Per mark class of the subtables; the importer merges classes
            # that share anchors, so the test compares the unions.
            "anchorClasses": classes,
            "anchorGlyphs": union,
            "cursive": cursive,
            "masters": masters(font),
        }
    with open(sys.argv[1], "w") as f:
        json.dump(out, f, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
