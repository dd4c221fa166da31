"""What fontTools' VOLT parser reads from a .vtp file.

Usage: volt_counts.py FILE.vtp

Prints "glyphs N", "groups N", "lookups N", "anchors N" and "scripts N", then
one line "group NAME: GLYPH GLYPH ..." per group ("group NAME:" when empty) (members sorted, as the
parser's glyph sets are) and one line "lookup NAME" per lookup, in file
order. A parse error is printed as "error: ..." with exit status 1.
"""
import sys

from fontTools.voltLib import ast
from fontTools.voltLib.error import VoltLibError
from fontTools.voltLib.parser import Parser


def main(path):
    try:
        doc = Parser(path).parse()
    except VoltLibError as error:
        print("error: %s" % error)
        return 1
    kinds = {"glyphs": ast.GlyphDefinition, "groups": ast.GroupDefinition, "lookups": ast.LookupDefinition,
             "anchors": ast.AnchorDefinition, "scripts": ast.ScriptDefinition}
    for word, kind in kinds.items():
        print("%s %d" % (word, sum(1 for s in doc.statements if isinstance(s, kind))))
    for s in doc.statements:
        if isinstance(s, ast.GroupDefinition):
            print("group %s:%s" % (s.name, "".join(" " + g for g in sorted(s.glyphSet()))))
    for s in doc.statements:
        if isinstance(s, ast.LookupDefinition):
            print("lookup %s" % s.name)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
