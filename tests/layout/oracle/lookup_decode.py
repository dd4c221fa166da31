"""Layout subtables written by the tests, decoded by fontTools.

Usage: lookup_decode.py KIND GLYPHS HEX...

The font has GLYPHS glyphs named g0, g1, ...; each HEX is one subtable of
KIND, in lookup order. Prints:
  pair    "format F VF1 VF2" per subtable (format 2 adds "classes C1 C2",
          then "classdef1 G=C..." and "classdef2 G=C..." with glyph ids,
          then "zero N", the number of all-zero Class2Records), then, over
          all subtables, the kerning an engine applies: "kern G1 G2 V1 V2"
          for every first and second glyph id whose pair is decided by a
          subtable (the first one whose coverage holds G1, unless it is a
          format-1 subtable whose PairSet lacks G2) with a non-zero value
          (V: XPla,YPla,XAdv,YAdv); the PairSet offsets of format 1 as
          "sets OFFSET..."
  single  "format F VF" and "value G X,Y,XA,YA" per covered glyph
  liga    "set G LIG=C+C..." per LigatureSet, ligatures in set order
  ssub    "format F" per subtable, then "map IN>OUT" per covered glyph,
          in coverage order
  msub    "map IN>OUT+OUT..." per covered glyph (nothing after ">" for a
          deletion)
  asub    "map IN>OUT|OUT..." per covered glyph
  The substitution kinds take "@FILE" in place of the HEX arguments: FILE
  holds one subtable's hex a line (big subtables do not fit an argument);
  a line "-" there starts another lookup, printed as a line "lookup".
"""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader

FIELDS = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")


def value(record):
    return tuple(getattr(record, f, 0) or 0 for f in FIELDS) if record is not None else (0, 0, 0, 0)


def text(v):
    return ",".join(str(x) for x in v)


def main():
    kind, count = sys.argv[1], int(sys.argv[2])
    font = TTFont()
    font.setGlyphOrder(["g%d" % i for i in range(count)])
    gid = font.getGlyphID
    hexes = sys.argv[3:]
    if len(hexes) == 1 and hexes[0].startswith("@"):
        with open(hexes[0][1:]) as f:
            hexes = [line.strip() for line in f if line.strip()]
    subtables = []
    for data in hexes:
        if data == "-":
            subtables.append(None)
            continue
        sub = {"pair": otTables.PairPos, "single": otTables.SinglePos, "liga": otTables.LigatureSubst,
               "ssub": otTables.SingleSubst, "msub": otTables.MultipleSubst,
               "asub": otTables.AlternateSubst}[kind]()
        sub.decompile(OTTableReader(bytes.fromhex(data)), font)
        subtables.append(sub)
    if kind in ("ssub", "msub", "asub"):
        for data, sub in zip(hexes, subtables):
            if sub is None:
                print("lookup")
                continue
            if kind == "ssub":
                print("format", int(data[:4], 16))
                entries = {gid(a): str(gid(b)) for a, b in sub.mapping.items()}
            elif kind == "msub":
                entries = {gid(a): "+".join(str(gid(g)) for g in b) for a, b in sub.mapping.items()}
            else:
                entries = {gid(a): "|".join(str(gid(g)) for g in b) for a, b in sub.alternates.items()}
            for g, out in entries.items():  # coverage order
                print(f"map {g}>{out}")
        return
    if kind == "single":
        for sub in subtables:
            print("format", sub.Format, sub.ValueFormat)
            values = [sub.Value] * len(sub.Coverage.glyphs) if sub.Format == 1 else sub.Value
            for g, v in zip(sub.Coverage.glyphs, values):
                print("value", gid(g), text(value(v)))
        return
    if kind == "liga":
        for sub in subtables:
            for first, ligs in sub.ligatures.items():
                print("set", gid(first), *(f"{gid(l.LigGlyph)}=" + "+".join(str(gid(c)) for c in l.Component) for l in ligs))
        return
    decided = {}
    blocked = set()
    for sub in subtables:
        print("format", sub.Format, sub.ValueFormat1, sub.ValueFormat2)
        if sub.Format == 1:
            raw = bytes.fromhex(sys.argv[3 + subtables.index(sub)])
            print("sets", *(int.from_bytes(raw[10 + 2 * i:12 + 2 * i], "big") for i in range(len(sub.PairSet))))
            for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                g1 = gid(first)
                if g1 in blocked:
                    continue
                for rec in pairset.PairValueRecord:
                    key = (g1, gid(rec.SecondGlyph))
                    if key not in decided:
                        decided[key] = (value(getattr(rec, "Value1", None)), value(getattr(rec, "Value2", None)))
        else:
            print("classes", sub.Class1Count, sub.Class2Count)
            defs1 = sub.ClassDef1.classDefs if sub.ClassDef1 else {}
            defs2 = sub.ClassDef2.classDefs if sub.ClassDef2 else {}
            print("classdef1", *sorted(f"{gid(g)}={c}" for g, c in defs1.items()))
            print("classdef2", *sorted(f"{gid(g)}={c}" for g, c in defs2.items()))
            zero = 0
            for rec1 in sub.Class1Record:
                for rec2 in rec1.Class2Record:
                    if value(getattr(rec2, "Value1", None)) == (0,) * 4 and value(getattr(rec2, "Value2", None)) == (0,) * 4:
                        zero += 1
            print("zero", zero)
            for first in sub.Coverage.glyphs:
                g1 = gid(first)
                if g1 in blocked:
                    continue
                rec1 = sub.Class1Record[defs1.get(first, 0)]
                for g2 in range(count):
                    key = (g1, g2)
                    if key in decided:
                        continue
                    rec2 = rec1.Class2Record[defs2.get("g%d" % g2, 0)]
                    decided[key] = (value(getattr(rec2, "Value1", None)), value(getattr(rec2, "Value2", None)))
                blocked.add(g1)
    for (g1, g2), (v1, v2) in sorted(decided.items()):
        if v1 != (0,) * 4 or v2 != (0,) * 4:
            print("kern", g1, g2, text(v1), text(v2))


if __name__ == "__main__":
    main()
