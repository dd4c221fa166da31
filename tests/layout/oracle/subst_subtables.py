"""Where a font's single, multiple and alternate substitution subtables lie,
and the glyph mappings fontTools reads from them.

Usage: subst_subtables.py FONT [FACE]

Prints:
  glyphs N                  the number of glyphs
  gsub OFFSET LENGTH        the GSUB table's place in the file
  sub L K TYPE AT MAP...    subtable K of lookup L (LookupList index) of
                            TYPE (1, 2 or 3; extensions resolved), starting
                            AT bytes into the GSUB table; MAP is IN>OUT per
                            covered glyph id, ascending: OUT is the
                            substitute (1), the sequence joined by "+"
                            (2, empty for a deletion) or the alternates
                            joined by "|" (3, glyphs without alternates
                            left out)
"""
import struct
import sys

from fontTools.ttLib import TTFont


def main():
    path = sys.argv[1]
    face = int(sys.argv[2]) if len(sys.argv) > 2 else -1
    font = TTFont(path, fontNumber=face, lazy=True)
    print("glyphs", len(font.getGlyphOrder()))
    if "GSUB" not in font:
        return
    entry = font.reader.tables["GSUB"]
    print("gsub", entry.offset, entry.length)
    with open(path, "rb") as f:
        f.seek(entry.offset)
        raw = f.read(entry.length)
    u16 = lambda at: struct.unpack_from(">H", raw, at)[0]
    u32 = lambda at: struct.unpack_from(">I", raw, at)[0]
    lookup_list = u16(8)
    table = font["GSUB"].table
    gid = font.getGlyphID
    for i in range(u16(lookup_list)):
        at = lookup_list + u16(lookup_list + 2 + 2 * i)
        kind = u16(at)
        for k in range(u16(at + 4)):
            sub_at = at + u16(at + 6 + 2 * k)
            real = kind
            if kind == 7:
                real = u16(sub_at + 2)
                sub_at += u32(sub_at + 4)
            if real not in (1, 2, 3):
                continue
            sub = table.LookupList.Lookup[i].SubTable[k]
            if kind == 7:
                sub = sub.ExtSubTable
            if real == 1:
                pairs = {gid(a): str(gid(b)) for a, b in sub.mapping.items()}
            elif real == 2:
                pairs = {gid(a): "+".join(str(gid(g)) for g in b) for a, b in sub.mapping.items()}
            else:
                pairs = {gid(a): "|".join(str(gid(g)) for g in b) for a, b in sub.alternates.items() if b}
            print("sub", i, k, real, sub_at, *(f"{a}>{pairs[a]}" for a in sorted(pairs)))


if __name__ == "__main__":
    main()
