"""Fonts for the layout reader's tests, built with fontTools.

Usage: reader_fixtures.py FOLDER

Writes into FOLDER:
  reader_plain.ttf  a variable font (wght) whose GSUB has, made by feaLib:
                    G0 a single substitution a -> a.alt and G1 the same
                    lookup again (fontTools writes one Lookup table for both: the
                    script checks that the two LookupList offsets are
                    equal); G2 a single substitution through mark filtering
                    set 0; G3 an Extension lookup of two single
                    substitution subtables; G4 and G5 plain single
                    substitutions; G6 a multiple and G7 an alternate
                    substitution; G8 a lookup through mark filtering set 1
                    (latn TRK only); G9 the feature variation's lookup.
                    latn's default language has a required feature (liga),
                    feature 'blnk' is renamed to four blanks, and
                    varLib.featureVars adds a FeatureVariations record
                    (wght 0.5..1 substitutes b -> b.alt through 'rvrn').
                    GDEF has two mark glyph sets.
  reader_odd.ttf    the same font with GSUB patched: G4 has LookupType 9
                    and G5 LookupType 12 (neither exists in GSUB), the
                    second Extension subtable of G3 says type 2, G2's
                    markFilteringSet is 99 (past the two sets) and G8 sets
                    ignoreMarks beside its valid set.
Prints one line per fact the tests rely on: "blank I" (the FeatureList
index of the blank tag), "shared G0 G1", "patched ...".
"""
import struct
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.varLib.featureVars import addFeatureVariations

GLYPHS = [".notdef", "a", "b", "c", "d", "a.alt", "b.alt", "c.alt", "d.alt", "e", "f", "acutecomb", "gravecomb"]

FEATURES = r"""
languagesystem DFLT dflt;
languagesystem latn dflt;
languagesystem latn TRK;

@marks0 = [acutecomb];
@marks1 = [gravecomb];

lookup Same1 { sub a by a.alt; } Same1;
lookup Same2 { sub a by a.alt; } Same2;
lookup Filtered { lookupflag UseMarkFilteringSet @marks0; sub b by b.alt; } Filtered;
lookup Extended { sub c by c.alt; subtable; sub d by d.alt; } Extended;
lookup Type9 { sub e by a; } Type9;
lookup Type12 { sub f by a; } Type12;
lookup Multiple { sub c by c d; } Multiple;
lookup Alternate { sub d from [d.alt a.alt]; } Alternate;
lookup Ignoring { lookupflag UseMarkFilteringSet @marks1; sub e by b; } Ignoring;

feature salt { lookup Same1; } salt;
feature ss01 { lookup Same2; } ss01;
feature liga { lookup Filtered; } liga;
feature calt { lookup Extended; } calt;
feature blnk { lookup Type9; lookup Type12; } blnk;
feature ccmp { lookup Multiple; lookup Alternate; } ccmp;
feature locl { script latn; language TRK exclude_dflt; lookup Ignoring; } locl;
"""


def glyph():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((400, 0))
    pen.closePath()
    return pen.glyph()


def build():
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(GLYPHS)
    fb.setupCharacterMap({ord(c): c for c in "abcdef"})
    fb.setupGlyf({name: glyph() for name in GLYPHS})
    fb.setupHorizontalMetrics({name: (500, 0) for name in GLYPHS})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Reader Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.setupFvar([("wght", 100, 400, 900, "Weight")], [])
    font = fb.font
    addOpenTypeFeaturesFromString(font, FEATURES)
    addFeatureVariations(font, [([{"wght": (0.5, 1.0)}], {"b": "b.alt"})], featureTag="rvrn")
    gsub = font["GSUB"].table
    records = gsub.FeatureList.FeatureRecord
    tags = [r.FeatureTag for r in records]
    # liga becomes latn dflt's required feature.
    liga = tags.index("liga")
    for srec in gsub.ScriptList.ScriptRecord:
        if srec.ScriptTag == "latn":
            lang = srec.Script.DefaultLangSys
            lang.FeatureIndex = [i for i in lang.FeatureIndex if i != liga]
            lang.FeatureCount = len(lang.FeatureIndex)
            lang.ReqFeatureIndex = liga
    records[tags.index("blnk")].FeatureTag = "    "
    print("blank", tags.index("blnk"))
    # G3 goes through Extension subtables.
    lookup = gsub.LookupList.Lookup[3]
    wrapped = []
    for sub in lookup.SubTable:
        ext = otTables.ExtensionSubst()
        ext.Format = 1
        ext.ExtensionLookupType = lookup.LookupType
        ext.ExtSubTable = sub
        wrapped.append(ext)
    lookup.LookupType = 7
    lookup.SubTable = wrapped
    return font


def lookup_offsets(data):
    lookup_list = struct.unpack(">H", data[8:10])[0]
    count = struct.unpack(">H", data[lookup_list:lookup_list + 2])[0]
    return lookup_list, [lookup_list + struct.unpack(">H", data[lookup_list + 2 + 2 * i:lookup_list + 4 + 2 * i])[0]
                         for i in range(count)]


def names_of_lookups(font):
    # feaLib numbers lookups in the order they were defined; the feature
    # variation's lookup comes last.
    return ["Same1", "Same2", "Filtered", "Extended", "Type9", "Type12", "Multiple", "Alternate", "Ignoring", "rvrn"]


def main():
    folder = sys.argv[1]
    font = build()
    plain = f"{folder}/reader_plain.ttf"
    font.save(plain)
    font = TTFont(plain)
    data = bytearray(font.reader["GSUB"])
    _, offsets = lookup_offsets(data)
    names = names_of_lookups(font)
    assert len(offsets) == len(names), (len(offsets), names)
    if offsets[0] == offsets[1]:
        print("shared G0 G1")
    ids = {name: i for i, name in enumerate(names)}

    def u16(at):
        return struct.unpack(">H", data[at:at + 2])[0]

    def put16(at, value):
        data[at:at + 2] = struct.pack(">H", value)

    # G4 -> type 9, G5 -> type 12.
    put16(offsets[ids["Type9"]], 9)
    put16(offsets[ids["Type12"]], 12)
    print("patched G4 type 9")
    print("patched G5 type 12")
    # G3: an Extension lookup of two subtables; the second says type 2.
    ext = offsets[ids["Extended"]]
    assert u16(ext) == 7 and u16(ext + 4) == 2, (u16(ext), u16(ext + 4))
    second = ext + u16(ext + 8)
    assert u16(second) == 1 and u16(second + 2) == 1
    put16(second + 2, 2)
    print("patched G3 second extension type 2")
    # G2: markFilteringSet past the sets.
    filt = offsets[ids["Filtered"]]
    assert u16(filt + 2) & 0x10
    put16(filt + 6 + 2 * u16(filt + 4), 99)
    print("patched G2 markFilteringSet 99")
    # G8: ignoreMarks beside a valid set.
    ign = offsets[ids["Ignoring"]]
    assert u16(ign + 2) & 0x10
    put16(ign + 2, u16(ign + 2) | 0x08)
    print("patched G8 flags", u16(ign + 2))
    # The patched table goes in as bytes: fontTools cannot compile it.
    odd = TTFont(plain)
    raw = DefaultTable("GSUB")
    raw.data = bytes(data)
    odd.tables["GSUB"] = raw
    odd.save(f"{folder}/reader_odd.ttf")


if __name__ == "__main__":
    main()
