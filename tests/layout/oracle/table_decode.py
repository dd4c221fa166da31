"""fontTools' reading of GSUB, GPOS and GDEF tables written by the tests.

Usage: table_decode.py GLYPHCOUNT TAG FILE [TAG FILE ...]

The glyphs are g0, g1, ... Each table is decompiled on its own (GDEF
first, so that GPOS reads its mark glyph sets as fontTools would). Prints,
one record a line:
  TAG version MAJOR.MINOR
  TAG script STAG default=FI,FI|- req=R             ScriptList, in order
  TAG lang STAG LTAG FI,FI req=R
  TAG feature I FTAG LI,LI params=0|1
  TAG lookup I TYPE ext=0|1 flags=F mfs=M|- subtables=N
                                      TYPE the real type (extensions resolved)
  TAG pairs I N                       glyph pairs of a pair adjustment lookup
  TAG variations N                    FeatureVariations records
  GDEF glyphclass GLYPH=C ...
  GDEF carets GLYPH X,X ...
  GDEF markset I GLYPH ...
  GDEF varstore REGIONS DATA
"""
import sys

from fontTools.ttLib import TTFont, newTable


def indexes(values):
    return ",".join(str(v) for v in values) or "-"


def layout(tag, table):
    t = table.table
    print(tag, "version", f"{t.Version >> 16}.{t.Version & 0xFFFF}")
    for rec in t.ScriptList.ScriptRecord if t.ScriptList else []:
        script = rec.Script
        d = script.DefaultLangSys
        print(tag, "script", rec.ScriptTag, "default=" + (indexes(d.FeatureIndex) if d else "-"),
              f"req={d.ReqFeatureIndex if d else '-'}")
        for lrec in script.LangSysRecord:
            print(tag, "lang", rec.ScriptTag, lrec.LangSysTag, indexes(lrec.LangSys.FeatureIndex),
                  f"req={lrec.LangSys.ReqFeatureIndex}")
    for i, rec in enumerate(t.FeatureList.FeatureRecord if t.FeatureList else []):
        print(tag, "feature", i, rec.FeatureTag, indexes(rec.Feature.LookupListIndex),
              f"params={int(rec.Feature.FeatureParams is not None)}")
    ext_type = 9 if tag == "GPOS" else 7
    for i, lookup in enumerate(t.LookupList.Lookup if t.LookupList else []):
        ext = lookup.LookupType == ext_type
        real = lookup.SubTable[0].ExtensionLookupType if ext and lookup.SubTable else lookup.LookupType
        mfs = getattr(lookup, "MarkFilteringSet", None)
        print(tag, "lookup", i, real, f"ext={int(ext)}", f"flags={lookup.LookupFlag}",
              f"mfs={'-' if mfs is None else mfs}", f"subtables={len(lookup.SubTable)}")
        if tag == "GPOS" and real == 2:
            pairs = 0
            for sub in lookup.SubTable:
                sub = sub.ExtSubTable if ext else sub
                if sub.Format == 1:
                    pairs += sum(len(ps.PairValueRecord) for ps in sub.PairSet)
                else:
                    pairs += len(sub.Coverage.glyphs) * sub.Class2Count
            print(tag, "pairs", i, pairs)
    fv = getattr(t, "FeatureVariations", None)
    if fv is not None:
        print(tag, "variations", len(fv.FeatureVariationRecord))


def gdef(table):
    t = table.table
    print("GDEF version", f"{t.Version >> 16}.{t.Version & 0xFFFF}")
    if t.GlyphClassDef:
        order = sorted(t.GlyphClassDef.classDefs.items(), key=lambda p: int(p[0][1:]))
        print("GDEF glyphclass", *(f"{g}={c}" for g, c in order))
    if t.LigCaretList:
        for glyph, lig in zip(t.LigCaretList.Coverage.glyphs, t.LigCaretList.LigGlyph):
            print("GDEF carets", glyph, ",".join(str(c.Coordinate) for c in lig.CaretValue))
    sets = getattr(t, "MarkGlyphSetsDef", None)
    if sets:
        for i, cov in enumerate(sets.Coverage):
            print("GDEF markset", i, *cov.glyphs)
    store = getattr(t, "VarStore", None)
    if store:
        print("GDEF varstore", len(store.VarRegionList.Region), len(store.VarData))


def main():
    count = int(sys.argv[1])
    font = TTFont()
    font.setGlyphOrder([f"g{i}" for i in range(count)])
    pairs = list(zip(sys.argv[2::2], sys.argv[3::2]))
    pairs.sort(key=lambda p: p[0] != "GDEF")
    for tag, path in pairs:
        table = newTable(tag)
        with open(path, "rb") as f:
            table.decompile(f.read(), font)
        font[tag] = table
        if tag == "GDEF":
            gdef(table)
        else:
            layout(tag, table)


if __name__ == "__main__":
    main()
