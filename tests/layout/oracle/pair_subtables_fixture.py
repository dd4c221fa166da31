"""A kern lookup of pair adjustment subtables built by fontTools, and HarfBuzz's kerning of texts with it.

Usage: pair_subtables_fixture.py OUT.ttf SUBTABLES TEXT...

The font has .notdef and the glyphs a to z (glyph ids 1 to 26, mapped from
their letters), each a box with advance 500. SUBTABLES lists the subtables of
the one kern lookup, in order, separated by "|": "1:" (PairPosFormat1) or "2:"
(PairPosFormat2) and pairs separated by ";", each FIRST SECOND XADVANCE of
the first glyph, a side being glyphs joined by "+" (format 2: a class); or
"hex:" and a written subtable's bytes in hex, which fontTools reads. Prints, for the first lookup, one line per subtable:
"subtable FORMAT WORDS" with the bytes from the subtable's start to the
end of GPOS as big-endian 16-bit words in hex; then per text one line "kern TEXT ADJ ADJ ..." with each glyph's
advance minus 500 as hb-shape positions it.
"""
import json
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.otlLib import builder as otlBuilder
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 700))
    pen.lineTo((450, 700))
    pen.lineTo((450, 0))
    pen.closePath()
    return pen.glyph()


def main():
    out, texts = sys.argv[1], sys.argv[3:]
    letters = [chr(c) for c in range(ord("a"), ord("z") + 1)]
    order = [".notdef"] + letters
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({ord(c): c for c in letters})
    builder.setupGlyf({name: box() for name in order})
    builder.setupHorizontalMetrics({name: (500, 50) for name in order})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Pairs", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    addOpenTypeFeaturesFromString(builder.font, "languagesystem DFLT dflt;\nfeature kern { pos a a 0; } kern;")
    glyph_map = builder.font.getReverseGlyphMap()
    subtables = []
    for spec in sys.argv[2].split("|"):
        form, pairs = spec.split(":", 1)
        if form == "hex":
            subtable = otTables.PairPos()
            subtable.decompile(OTTableReader(bytes.fromhex(pairs), tableTag="GPOS"), builder.font)
            subtables.append(subtable)
            continue
        built = {}
        for pair in pairs.split(";"):
            first, second, x_advance = pair.split()
            value = otTables.ValueRecord()
            value.XAdvance = int(x_advance)
            if form == "1":
                built[(first, second)] = (value, None)
            else:
                built[(tuple(first.split("+")), tuple(second.split("+")))] = (value, None)
        if form == "1":
            subtables.append(otlBuilder.buildPairPosGlyphsSubtable(built, glyph_map))
        else:
            subtables.append(otlBuilder.buildPairPosClassesSubtable(built, glyph_map))
    lookup = builder.font["GPOS"].table.LookupList.Lookup[0]
    lookup.SubTable = subtables
    lookup.SubTableCount = len(subtables)
    builder.save(out)

    font = TTFont(out)
    data = font.getTableData("GPOS")
    word = lambda at: data[at] << 8 | data[at + 1]
    lookups = word(8)
    lookup = lookups + word(lookups + 2)
    for i in range(word(lookup + 4)):
        start = lookup + word(lookup + 6 + 2 * i)
        rest = data[start:] + (b"\0" if (len(data) - start) % 2 else b"")
        words = " ".join(f"{rest[j] << 8 | rest[j + 1]:04x}" for j in range(0, len(rest), 2))
        print(f"subtable {word(start)} {words}")
    # One hb-shape for all texts: with a text file it shapes each line.
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as lines:
        lines.write("".join(text + "\n" for text in texts))
        lines.flush()
        shaped = subprocess.run(["hb-shape", "--output-format=json", "--no-glyph-names", "--features=kern",
                                 out, f"--text-file={lines.name}"], check=True, capture_output=True,
                                text=True).stdout.splitlines()
    for text, line in zip(texts, shaped):
        adjustments = [str(glyph["ax"] - 500) for glyph in json.loads(line)]
        print("kern " + text + " " + " ".join(adjustments))

if __name__ == "__main__":
    main()
