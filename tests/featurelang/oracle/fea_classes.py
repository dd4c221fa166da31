"""Reads class bodies with fontTools' feature-file parser.

Usage: fea_classes.py FONT TABLE

For every row of TABLE (a class body, optionally followed by " | ..."; "#"
lines skipped) prints one line: the glyph names of the class, joined by
blanks, or "ERROR <message>" when the parser refuses the body. Glyph names
are those of FONT.
"""
import io
import sys

from fontTools.feaLib.parser import Parser
from fontTools.ttLib import TTFont


def main():
    names = TTFont(sys.argv[1]).getGlyphOrder()
    with open(sys.argv[2], encoding="utf-8") as table:
        for row in table:
            row = row.rstrip("\n")
            if not row or row.startswith("#"):
                continue
            body = row.split(" | ")[0]
            try:
                doc = Parser(io.StringIO("@c = %s;" % body), glyphNames=names).parse()
                print(" ".join(doc.statements[0].glyphSet()))
            except Exception as error:  # the parser's refusal is the answer
                print("ERROR %s" % str(error).replace("\n", " "))


main()
