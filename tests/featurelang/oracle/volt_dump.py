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

Usage: volt_dump.py --lookups FILE.vtp

Prints instead, sorted: per lookup "lookup NAME KIND" (NAME before any
backslash, once per name; KIND one of single-sub, multiple-sub,
ligature-sub, single, pair, cursive, mark, context: a lookup with
contexts), and per anchor "anchor GLYPH NAME COMPONENT X Y" (X, Y the DX
and DY values, for the anchor name "caret" the ADV value and 0; missing
values 0; mark-side anchors on a component other than 1 left out).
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


def lookup_kind(lookup):
    if lookup.context:
        return "context"
    sub, pos = lookup.sub, lookup.pos
    if sub is not None:
        return {ast.SubstitutionSingleDefinition: "single-sub", ast.SubstitutionMultipleDefinition: "multiple-sub",
                ast.SubstitutionLigatureDefinition: "ligature-sub"}.get(type(sub), "other")
    return {ast.PositionAdjustSingleDefinition: "single", ast.PositionAdjustPairDefinition: "pair",
            ast.PositionAttachCursiveDefinition: "cursive", ast.PositionAttachDefinition: "mark"}.get(type(pos),
                                                                                                  "other")


def lookups_main(path):
    try:
        doc = Parser(path).parse()
    except VoltLibError as error:
        print("error: %s" % error)
        return 1
    lines = set()
    for s in doc.statements:
        if isinstance(s, ast.LookupDefinition):
            lines.add("lookup %s %s" % (s.name.split("\\")[0], lookup_kind(s)))
        elif isinstance(s, ast.AnchorDefinition):
            mark = s.name == "entry" or s.name.upper().startswith("MARK_")
            if mark and s.component != 1:
                continue
            cls = s.name[5:] if s.name.upper().startswith("MARK_") else s.name
            adv, dx, dy = s.pos[0] or 0, s.pos[1] or 0, s.pos[2] or 0
            x, y = (adv, 0) if cls == "caret" else (dx, dy)
            lines.add("anchor %s %s %d %d %d" % (s.glyph_name, s.name, s.component, x, y))
    for line in sorted(lines):
        print(line)
    return 0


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
    if sys.argv[1] == "--lookups":
        sys.exit(lookups_main(sys.argv[2]))
    sys.exit(main(sys.argv[1]))
