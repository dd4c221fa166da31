#!/usr/bin/python3
"""Prints as JSON the TrueType instructions (hex) of one glyph and of every
composite glyph that uses it, directly or through other composites.

usage: dependent_instructions.py FONT GLYPH
"""
import json
import sys

from fontTools.ttLib import TTFont


def main():
    font = TTFont(sys.argv[1])
    glyf = font["glyf"]
    target = sys.argv[2]
    memo = {}

    def uses(name, depth=0):
        if name in memo:
            return memo[name]
        glyph = glyf[name]
        found = False
        if depth < 64 and glyph.isComposite():
            for component in glyph.components:
                if component.glyphName == target or uses(component.glyphName, depth + 1):
                    found = True
                    break
        memo[name] = found
        return found

    result = {}
    for name in font.getGlyphOrder():
        if name == target or uses(name):
            glyph = glyf[name]
            program = getattr(glyph, "program", None)
            result[name] = program.getBytecode().hex() if program is not None else ""
    json.dump(result, sys.stdout, indent=1, sort_keys=True)


if __name__ == "__main__":
    main()
