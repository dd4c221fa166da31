#!/usr/bin/python3
"""Sorts the glyphs of a font, as fontTools reads them (names, best cmap,
glyph kinds of glyf), by the rules of the font container's glyph sorts and
prints the orders as one JSON object of glyph-index lists:

  codepoint, name, type, alphanumeric

and "names", the glyph names in file order as fontTools reads them,

plus "precomposed": [glyph, base glyph, next base glyph or -1] for every
mapped precomposed Latin letter (Python's unicodedata) whose canonical
decomposition (one level or two) starts with an ASCII letter of its case.

Rules shared by the sorts: special glyphs first (by name ignoring case:
.notdef 0, .null and null 1, nonmarkingreturn 2, space 3; else mapped from
U+0000 1, from U+000D 2, unmapped glyph 0 rank 0), by rank, then by index.
Names and texts compare by UTF-16 code units; every order ends in the glyph
index.

With STRIDE (coprime to the glyph count) the glyph list is first
reordered: the glyph at index i moves to index i * STRIDE mod count, and
the sorts tie by those indexes; the lists still name the glyphs by their
indexes in the font file.

Usage: glyph_sort_orders.py FONT [STRIDE]
"""
import json
import sys
import unicodedata

from fontTools.ttLib import TTFont

SPECIAL = {"space": 3, "nonmarkingreturn": 2, ".null": 1, "null": 1, ".notdef": 0}


def utf16(text):
    return text.encode("utf-16-be", "surrogatepass")


def main():
    font = TTFont(sys.argv[1])
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    cps = {i: [] for i in range(len(order))}
    index = {name: i for i, name in enumerate(order)}
    for cp, name in cmap.items():
        cps[index[name]].append(cp)
    glyf = font["glyf"]
    stride = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    at = [(i * stride) % len(order) for i in range(len(order))]  # the index sorts tie by

    def kind(i):
        g = glyf[order[i]]
        if g.isComposite():
            return 2
        return 1 if g.numberOfContours > 0 else 0

    def rank(i):
        r = SPECIAL.get(order[i].lower())
        if r is not None:
            return r
        if 0 in cps[i]:
            return 1
        if 13 in cps[i]:
            return 2
        if not cps[i] and at[i] == 0:
            return 0
        return -1

    def special(rest):
        def key(i):
            r = rank(i)
            return (0, r, at[i]) if r >= 0 else (1,) + rest(i)
        return key

    def name_key(i):
        return (0 if order[i] else 1, utf16(order[i]), at[i])

    def first(i):
        return min(cps[i]) if cps[i] else -1

    def alnum(i):
        cp = first(i)
        scalar = 0 <= cp <= 0xD7FF or 0xE000 <= cp <= 0x10FFFF
        if not scalar:
            return (1, 0, at[i])
        if ord("a") <= cp <= ord("z"):
            cp -= 32
        return (0, utf16(chr(cp)), at[i])

    glyphs = range(len(order))
    out = {
        "codepoint": sorted(glyphs, key=special(lambda i: (0, first(i), at[i]) if cps[i] else (1, 0, at[i]))),
        "name": sorted(glyphs, key=special(name_key)),
        "type": sorted(glyphs, key=special(lambda i: (kind(i),) + name_key(i))),
        "alphanumeric": sorted(glyphs, key=special(alnum)),
        "precomposed": [],
        "names": order,
    }
    for cp in sorted(cmap):
        ch = chr(cp)
        cat = unicodedata.category(ch)
        if cat not in ("Lu", "Ll") or not unicodedata.name(ch, "").startswith("LATIN"):
            continue
        base = None
        d = unicodedata.decomposition(ch)
        if d and not d.startswith("<"):
            b = chr(int(d.split()[0], 16))
            d2 = unicodedata.decomposition(b)
            if d2 and not d2.startswith("<"):
                b = chr(int(d2.split()[0], 16))
            base = b
        if base is None or not ("A" <= base <= "Z" or "a" <= base <= "z"):
            continue
        if (cat == "Lu") != base.isupper() or ord(base) not in cmap:
            continue
        nxt = chr(ord(base) + 1)
        out["precomposed"].append([index[cmap[cp]], index[cmap[ord(base)]],
                                   index[cmap[ord(nxt)]] if nxt.isalpha() and ord(nxt) in cmap else -1])
    json.dump(out, sys.stdout, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
