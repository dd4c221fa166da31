#!/usr/bin/python3
"""fontTools' reading of a raw cmap table, for the cmap tests.

  cmap_table_dump.py TABLE NUMGLYPHS

TABLE holds the bytes of one cmap table; the glyphs are named g0 ... gN-1.
Prints, per encoding record in table order:

  R <platform> <encoding> <format> <language>
  M <code> <glyph> ...        mappings to glyphs other than 0, by code
  S <base> <selector> <glyph> ...   format 14 only; -1 = default glyph

and for the code-page records (3, 3), (3, 4) and (3, 5) also

  C <code point> <glyph> ...  the codes decoded by Python's codecs (cp936,
                              cp950, cp949); codes that do not decode to one
                              character are left out
"""
import sys

from fontTools.ttLib import TTFont, newTable

CODE_PAGES = {3: "cp936", 4: "cp950", 5: "cp949"}


def decode(code, codec):
    raw = bytes([code >> 8, code & 0xFF]) if code > 255 else bytes([code])
    try:
        text = raw.decode(codec)
    except UnicodeDecodeError:
        return None
    return ord(text) if len(text) == 1 else None


def main():
    path, count = sys.argv[1], int(sys.argv[2])
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(count)])
    with open(path, "rb") as f:
        data = f.read()
    table = newTable("cmap")
    table.decompile(data, font)
    out = []
    for sub in table.tables:
        language = 0 if sub.format == 14 else sub.language
        out.append("R %d %d %d %d" % (sub.platformID, sub.platEncID, sub.format, language))
        if sub.format == 14:
            items = []
            for selector, pairs in sorted(sub.uvsDict.items()):
                for base, name in sorted(pairs):
                    items.append("%d %d %d" % (base, selector, -1 if name is None else int(name[1:])))
            out.append("S " + " ".join(items))
            continue
        out.append("M " + " ".join("%d %d" % (c, int(n[1:])) for c, n in sorted(sub.cmap.items())))
        codec = CODE_PAGES.get(sub.platEncID) if sub.platformID == 3 else None
        if codec:
            decoded = {}
            for c, n in sorted(sub.cmap.items()):
                u = decode(c, codec)
                if u is not None:
                    decoded.setdefault(u, int(n[1:]))
            out.append("C " + " ".join("%d %d" % (u, g) for u, g in sorted(decoded.items())))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
