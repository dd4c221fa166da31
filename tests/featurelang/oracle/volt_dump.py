"""What fontTools' VOLT parser reads from a .vtp file, in the form the VOLT
parser tests print from our own parse.

Usage: volt_dump.py FILE.vtp

Prints, one a line:
  glyph NAME ID UNICODE TYPE COMPONENTS   every DEF_GLYPH, by id then name;
      UNICODE is the UNICODE value (0 without one or for UNICODEVALUES),
      TYPE "-" without one, COMPONENTS 0 unless the glyph is a ligature
  group NAME: GLYPH ...                   every group by name, expanded to
      glyph names (ranges over the declared glyphs in id order, nested
      groups flattened, each glyph once, in first-seen order)
  script TAG                              every script by tag, its
    language TAG                          language systems by tag, their
      feature TAG NAME: LOOKUP ...        features in order with the names
                                          of the lookups they list
A parse error is printed as "error: ..." with exit status 1.
"""
import sys

from fontTools.voltLib import ast
from fontTools.voltLib.error import VoltLibError
from fontTools.voltLib.parser import Parser


def unique(names):
    seen, out = set(), []
    for name in names:
        if name not in seen:
            seen.add(name)
            out.append(name)
    return out


def main(path):
    try:
        doc = Parser(path).parse()
        statements = doc.statements
        glyphs = [s for s in statements if isinstance(s, ast.GlyphDefinition)]
        for g in sorted(glyphs, key=lambda g: (g.id, g.name)):
            code = g.unicode[0] if g.unicode and len(g.unicode) == 1 else 0
            components = g.components if g.type == "LIGATURE" and g.components else 0
            print("glyph %s %d %d %s %d" % (g.name, g.id, code, g.type or "-", components))
        groups = [s for s in statements if isinstance(s, ast.GroupDefinition)]
        for group in sorted(groups, key=lambda g: g.name):
            print("group %s:%s" % (group.name, "".join(" " + n for n in unique(group.glyphSet()))))
        scripts = [s for s in statements if isinstance(s, ast.ScriptDefinition)]
        for script in sorted(scripts, key=lambda s: s.tag.rstrip()):
            print("script %s" % script.tag.rstrip())
            for lang in sorted(script.langs, key=lambda l: l.tag.rstrip()):
                print("  language %s" % lang.tag.rstrip())
                for feature in lang.features:
                    print("    feature %s %s:%s" % (feature.tag.rstrip(), feature.name,
                                                    "".join(" " + l for l in feature.lookups)))
    except VoltLibError as error:
        print("error: %s" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
