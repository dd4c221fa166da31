"""HarfBuzz's shaping of one run, glyph by glyph, as hb-shape's JSON gives it.

Usage: hb_shape_json.py FONT SCRIPT LANGUAGE DIRECTION FEATURES VARIATIONS TEXT [gpos-kern]

SCRIPT an ISO 15924 tag, LANGUAGE a BCP 47 tag ("" for none), DIRECTION
ltr or rtl, FEATURES and VARIATIONS hb-shape's comma lists ("" for none).
Default cluster level. Prints "GLYPH CLUSTER AX AY DX DY" per glyph in
logical order (a right-to-left run's output reversed); CLUSTER is the
code point index hb-shape gives.

With gpos-kern the font's legacy 'kern' table is shaped as GPOS pair
kerning (one 'kern' lookup of its pairs, the font's own GPOS dropped), the
form a font editor's import holds it in: HarfBuzz applies a kern table's
pair half to each glyph of the pair, a GPOS pair to the first glyph. The
lookup stands under the Latin script alone, as the import puts it.
"""
import json
import os
import subprocess
import sys
import tempfile


def kern_as_gpos(font, folder):
    """A copy of font with its kern table's pairs as a GPOS 'kern' lookup."""
    from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
    from fontTools.ttLib import TTFont
    tt = TTFont(font)
    lines = ["languagesystem latn dflt;", "feature kern {"]
    for table in tt["kern"].kernTables:
        for (first, second), value in table.kernTable.items():
            lines.append(f"  pos {first} {second} {value};")
    lines.append("} kern;")
    del tt["kern"]
    if "GPOS" in tt:
        del tt["GPOS"]
    addOpenTypeFeaturesFromString(tt, "\n".join(lines), tables=["GPOS"])
    path = os.path.join(folder, "kern-as-gpos.ttf")
    tt.save(path)
    return path


def main():
    font, script, language, direction, features, variations, text = sys.argv[1:8]
    folder = tempfile.mkdtemp()
    if sys.argv[8:9] == ["gpos-kern"]:
        font = kern_as_gpos(font, folder)
    command = ["hb-shape", "--output-format=json", "--no-glyph-names", f"--script={script}",
               f"--direction={direction}"]
    if language:
        command.append(f"--language={language}")
    if features:
        command.append(f"--features={features}")
    if variations:
        command.append(f"--variations={variations}")
    command += [font, text]
    try:
        glyphs = json.loads(subprocess.run(command, check=True, capture_output=True, text=True).stdout)
    finally:
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        os.rmdir(folder)
    if direction == "rtl":
        glyphs.reverse()
    for g in glyphs:
        print(g["g"], g["cl"], g["ax"], g["ay"], g["dx"], g["dy"])


if __name__ == "__main__":
    main()
