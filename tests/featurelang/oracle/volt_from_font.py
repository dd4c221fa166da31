"""Writes a VOLT project from a font's glyph order, cmap and layout scripts.

Usage: volt_from_font.py FONT OUT.vtp

The project declares every glyph (DEF_GLYPH with its id, its code point as
UNICODE when it has one, UNICODEVALUES when it has several, and its GDEF
class as TYPE), one script per script of the font's GSUB and GPOS with its
language systems and the feature tags they list (without lookups), and
groups of several kinds: the glyphs of each Unicode general category of
letters and digits (GLYPH items), a RANGE over each run of 50 consecutive
glyph ids, and one group nesting the others (GROUP items, with an ENUM
block inside). It ends with the settings VOLT writes and END. The text is
written beside OUT and renamed into place.
"""
import os
import sys
import unicodedata

from fontTools.ttLib import TTFont

GDEF_TYPES = {1: "BASE", 2: "LIGATURE", 3: "MARK", 4: "COMPONENT"}


def quoted(name):
    if '"' in name:
        raise SystemExit("a glyph name holds a double quote: %r" % name)
    return '"%s"' % name


def glyph_lines(font):
    order = font.getGlyphOrder()
    codes = {}
    for code, name in sorted(font.getBestCmap().items()):
        codes.setdefault(name, []).append(code)
    classes = {}
    if "GDEF" in font and font["GDEF"].table.GlyphClassDef:
        classes = font["GDEF"].table.GlyphClassDef.classDefs
    lines = []
    for gid, name in enumerate(order):
        line = "DEF_GLYPH %s ID %d" % (quoted(name), gid)
        glyph_codes = codes.get(name, [])
        if len(glyph_codes) == 1:
            line += " UNICODE %d" % glyph_codes[0]
        elif glyph_codes:
            line += ' UNICODEVALUES "%s"' % ",".join("U+%04X" % c for c in glyph_codes)
        kind = GDEF_TYPES.get(classes.get(name))
        if kind:
            line += " TYPE " + kind
        lines.append(line + " END_GLYPH")
    return lines, codes


def script_lines(font):
    scripts = {}
    for table in ("GSUB", "GPOS"):
        if table not in font or not font[table].table.ScriptList:
            continue
        features = font[table].table.FeatureList.FeatureRecord
        for record in font[table].table.ScriptList.ScriptRecord:
            langs = scripts.setdefault(record.ScriptTag, {})
            systems = [("dflt", record.Script.DefaultLangSys)]
            systems += [(l.LangSysTag, l.LangSys) for l in record.Script.LangSysRecord]
            for tag, system in systems:
                if system is None:
                    continue
                tags = langs.setdefault(tag, [])
                for index in system.FeatureIndex:
                    feature = features[index].FeatureTag
                    if feature not in tags:
                        tags.append(feature)
    lines = []
    for script, langs in scripts.items():
        lines.append("DEF_SCRIPT NAME %s TAG %s" % (quoted(script.strip()), quoted(script)))
        for lang, tags in langs.items():
            lines.append("DEF_LANGSYS NAME %s TAG %s" % (quoted(lang.strip()), quoted(lang)))
            for tag in tags:
                lines.append("DEF_FEATURE NAME %s TAG %s" % (quoted(tag), quoted(tag)))
                lines.append("END_FEATURE")
            lines.append("END_LANGSYS")
        lines.append("END_SCRIPT")
    return lines


def group_lines(font, codes):
    order = font.getGlyphOrder()
    by_category = {}
    for name in order:
        for code in codes.get(name, [])[:1]:
            category = unicodedata.category(chr(code))
            if category in ("Lu", "Ll", "Nd"):
                by_category.setdefault(category, []).append(name)
    lines, names = [], []
    for category, members in sorted(by_category.items()):
        names.append("cat_" + category)
        lines.append("DEF_GROUP %s" % quoted(names[-1]))
        lines.append(" ENUM" + "".join(" GLYPH " + quoted(m) for m in members) + " END_ENUM")
        lines.append("END_GROUP")
    for start in range(1, len(order) - 50, 500):
        names.append("ids_%d" % start)
        lines.append("DEF_GROUP %s" % quoted(names[-1]))
        lines.append(" ENUM RANGE %s TO %s END_ENUM" % (quoted(order[start]), quoted(order[start + 49])))
        lines.append("END_GROUP")
    if names:
        inner = names[1:]
        lines.append('DEF_GROUP "all_groups"')
        lines.append(" ENUM GROUP %s ENUM%s END_ENUM GLYPH %s END_ENUM" % (
            quoted(names[0]), "".join(" GROUP " + quoted(n) for n in inner), quoted(order[0])))
        lines.append("END_GROUP")
    return lines


def main(path, out):
    font = TTFont(path)
    glyphs, codes = glyph_lines(font)
    lines = glyphs + script_lines(font) + group_lines(font, codes)
    lines += ["GRID_PPEM 20", "PRESENTATION_PPEM 72", "PPOSITIONING_PPEM 144", "CMAP_FORMAT 0 3 4", "END"]
    partial = out + ".part"
    with open(partial, "w", encoding="utf-8", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(partial, out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
