"""Class-kerning fixtures and their check.

  kern_check.py make SOURCE FEA OUT
      SOURCE without its layout tables, FEA compiled in by feaLib, saved as
      OUT.
  kern_check.py compare FIXTURE UFO PAIR...
      Compiles UFO with ufo2ft (its kerning.plist and groups.plist; the
      feature file is empty) and prints, per pair of glyph names "a,b", the
      advances hb-shape gives in FIXTURE and in the compiled font when they
      differ; "ok" when all agree."""

import os
import subprocess
import sys
import tempfile

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.ttLib import TTFont


def make(source, fea, out):
    font = TTFont(source)
    for tag in ("GPOS", "GSUB", "GDEF", "kern"):
        if tag in font:
            del font[tag]
    with open(fea, encoding="utf-8") as f:
        addOpenTypeFeaturesFromString(font, f.read())
    font.save(out)


def advances(font_file, names):

    r = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--features=kern", font_file,
                        "--unicodes=" + ",".join(names)], capture_output=True, text=True, check=True)
    return r.stdout.strip()


def compare(fixture, ufo, pairs):
    import ufo2ft
    import ufoLib2
    font = TTFont(fixture)
    cmap = {v: k for k, v in font.getBestCmap().items()}
    compiled = ufo2ft.compileTTF(ufoLib2.Font.open(ufo))
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "compiled.ttf")
        compiled.save(path)
        for pair in pairs:
            codes = ["U+%04X" % cmap[n] for n in pair.split(",")]
            a = advances(fixture, codes)
            b = advances(path, codes)
            if a != b:
                problems.append("%s: %s / %s" % (pair, a, b))
    print("\n".join(problems) if problems else "ok")


if sys.argv[1] == "make":
    make(*sys.argv[2:5])
else:
    compare(sys.argv[2], sys.argv[3], sys.argv[4:])
