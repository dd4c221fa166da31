# Checks a font exported after the glyphs were sorted by name, against the
# export before the sort and the source font.
# Usage: sorted_glyph_order.py <source.ttf> <names.txt> <export-before> <export-sorted> <export-after-undo>
# names.txt: the document's name of each source glyph, one per line, in
# glyph order (the importer may rename a few).
# Prints "order ok" when the sorted export's glyphs stand in the order the
# document's names sort to (special glyphs first by rank, then names in
# UTF-16 order, a named glyph before an unnamed one, equal names by index),
# (among the glyphs the export keeps), then "undo ok" when every table of the export after undo equals the
# export before the sort (head's modified and checkSumAdjustment aside);
# otherwise what differs.
import io
import sys

from fontTools.ttLib import TTFont

SPECIAL_NAMES = {".notdef": 0, ".null": 1, "null": 1, "nonmarkingreturn": 2, "space": 3}


def special_rank(index, name, codepoints):
    rank = SPECIAL_NAMES.get(name.lower())
    if rank is not None:
        return rank
    if 0 in codepoints:
        return 1
    if 0x0D in codepoints:
        return 2
    if index == 0 and not codepoints:
        return 0
    return None


def utf16(name):
    return name.encode("utf-16-be")


def main():
    source, names_path, before, sorted_path, after = sys.argv[1:6]
    src = TTFont(source)
    names = src.getGlyphOrder()
    with open(names_path, encoding="utf-8") as f:
        document_names = f.read().split("\n")[: len(names)]
    if len(document_names) != len(names):
        print("the names file does not fit the font")
        return
    cps = {}
    for cp, name in src["cmap"].getBestCmap().items():
        cps.setdefault(name, set()).add(cp)

    def key(i):
        name = document_names[i]
        rank = special_rank(i, name, cps.get(names[i], set()))
        if rank is not None:
            return (0, rank, i)
        return (1, 0 if name else 1, utf16(name), i)

    expected = [names[i] for i in sorted(range(len(names)), key=key)]

    # The export keeps the source's names and may leave glyphs out (the
    # same ones before and after the sort): compare the glyphs it keeps.
    exported_before = TTFont(before).getGlyphOrder()
    kept = set(exported_before)
    if not kept <= set(names):
        print("the export renames glyphs")
        return
    expected = [n for n in expected if n in kept]
    got = TTFont(sorted_path).getGlyphOrder()
    if got == expected:
        print("order ok")
    else:
        first = next(i for i, (a, b) in enumerate(zip(got, expected)) if a != b) if len(got) == len(expected) else -1
        print("order differs at", first, len(got), len(expected), got[max(first - 2, 0):first + 3],
              expected[max(first - 2, 0):first + 3])

    def dump(path):
        font = TTFont(path)
        font["head"].modified = 0
        font["head"].checkSumAdjustment = 0
        tables = {}
        for tag in sorted(font.keys()):
            if tag == "GlyphOrder":
                continue
            out = io.StringIO()
            font.saveXML(out, tables=[tag])
            tables[tag] = out.getvalue()
        return tables

    a, c = dump(before), dump(after)
    differing = sorted(t for t in set(a) | set(c) if a.get(t) != c.get(t))
    print("undo ok" if not differing else "undo differs in " + " ".join(differing))


main()
