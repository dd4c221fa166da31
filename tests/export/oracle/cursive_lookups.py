"""Cursive lookups whose anchors differ, for the cursive round trip.

  python3 cursive_lookups.py --build
      writes tests/data/export/cursive-lookups.ttf: glyphs a b c (U+0061..),
      three cursive lookups: "arabCurs" (script arab) and "latnCurs" (script
      latn) give a, b and c different entry and exit anchors; "latnAgain"
      (feature ss01) repeats latnCurs's anchors for b and c, so it may share
      their anchors.
  python3 cursive_lookups.py --compare SOURCE EXPORT
      prints "ok" when the cursive lookups of both fonts are the same in
      ttx (each LookupType 3 lookup's XML, in lookup order), and hb-shape
      places "abc" (scripts arab and latn, and latn with ss01) the same on
      both; otherwise what differs.
"""
import io
import json
import os
import subprocess
import sys

from fontTools.misc.xmlWriter import XMLWriter
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "data", "export", "cursive-lookups.ttf")

FEATURES = """
languagesystem arab dflt;
languagesystem latn dflt;
lookup arabCurs {
  pos cursive a <anchor NULL> <anchor 500 100>;
  pos cursive b <anchor 0 100> <anchor 600 120>;
  pos cursive c <anchor 20 120> <anchor NULL>;
} arabCurs;
lookup latnCurs {
  pos cursive a <anchor NULL> <anchor 452 500>;
  pos cursive b <anchor 10 480> <anchor 580 -40>;
  pos cursive c <anchor -30 10> <anchor NULL>;
} latnCurs;
lookup latnAgain {
  pos cursive b <anchor 10 480> <anchor 580 -40>;
  pos cursive c <anchor -30 10> <anchor NULL>;
} latnAgain;
feature curs {
  script arab; lookup arabCurs;
  script latn; lookup latnCurs;
} curs;
feature ss01 {
  script latn; lookup latnAgain;
} ss01;
"""


def build():
    sys.path.insert(0, HERE)
    import layout_fixtures  # noqa: E402

    layout_fixtures.build(os.path.basename(OUT), [".notdef", "a", "b", "c"], {0x61: "a", 0x62: "b", 0x63: "c"},
                          FEATURES, "Cursive Lookups")


def cursive_xml(path):
    font = TTFont(path)
    result = []
    for lookup in font["GPOS"].table.LookupList.Lookup:
        if lookup.LookupType != 3:
            continue
        out = io.BytesIO()
        writer = XMLWriter(out, newlinestr="\n")
        lookup.toXML(writer, font)
        writer.close()
        result.append(out.getvalue().decode())
    return result


def shape(path, script, features):
    args = ["hb-shape", "--output-format=json", "--no-glyph-names", "--script=" + script, path, "abc"]
    if features:
        args.insert(1, "--features=" + features)
    return json.loads(subprocess.run(args, check=True, capture_output=True, text=True).stdout)


def compare(source, export):
    problems = []
    ours, theirs = cursive_xml(export), cursive_xml(source)
    if len(ours) != len(theirs):
        problems.append("cursive lookups: %d in the export, %d in the source" % (len(ours), len(theirs)))
    for i, (a, b) in enumerate(zip(ours, theirs)):
        if a != b:
            problems.append("cursive lookup %d differs:\n--- export\n%s\n--- source\n%s" % (i, a, b))
    for script, features in (("arab", ""), ("latn", ""), ("latn", "ss01")):
        a, b = shape(export, script, features), shape(source, script, features)
        if a != b:
            problems.append("hb-shape %s %s: export %s, source %s" % (script, features, a, b))
    print("\n".join(problems) if problems else "ok")


if __name__ == "__main__":
    if sys.argv[1:2] == ["--build"]:
        build()
    elif sys.argv[1:2] == ["--compare"] and len(sys.argv) == 4:
        compare(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
