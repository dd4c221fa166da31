#!/usr/bin/python3
"""Writes the .glyphs source (format 3) and its .glyphspackage of a font
for the import benchmark, through make_ufo.py and glyphsLib's to_glyphs.

    glyphs_make_source.py FONT OUTDIR NAME

The source also carries the font's own layout as feature code, so the
import's feature compile has real work: the language systems, and the
font's GSUB single, multiple, alternate and ligature lookups and GPOS pair
lookups (glyph pairs and class pairs, X advance), each as a named lookup
in a feature prefix, referenced by the features that use it. Contextual
lookups, aalt and mark positioning are left out (the import builds marks from
the anchors).
"""

import os
import sys
import tempfile

import glyphsLib
import ufoLib2
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "sources", "oracle"))
from glyphs_make_fixtures import make_package, make_ufo  # noqa: E402

FLAGS = [(1, "RightToLeft"), (2, "IgnoreBaseGlyphs"), (4, "IgnoreLigatures"), (8, "IgnoreMarks")]


def subtables(lookup):
    for sub in lookup.SubTable:
        yield (sub.ExtSubTable if lookup.LookupType in (7, 9) and hasattr(sub, "ExtSubTable") else sub)


def gsub_rules(lookup):
    kind = lookup.LookupType
    if kind == 7:
        kind = lookup.SubTable[0].ExtensionLookupType
    rules = []
    for sub in subtables(lookup):
        if kind == 1:
            rules += ["sub %s by %s;" % (a, b) for a, b in sorted(sub.mapping.items())]
        elif kind == 2:
            rules += ["sub %s by %s;" % (a, " ".join(b)) for a, b in sorted(sub.mapping.items()) if b]
        elif kind == 3:
            rules += ["sub %s from [%s];" % (a, " ".join(b)) for a, b in sorted(sub.alternates.items())]
        elif kind == 4:
            for first, ligatures in sorted(sub.ligatures.items()):
                rules += ["sub %s %s by %s;" % (first, " ".join(l.Component), l.LigGlyph) for l in ligatures]
    return rules


def gpos_rules(lookup, index, classes):
    kind = lookup.LookupType
    if kind == 9:
        kind = lookup.SubTable[0].ExtensionLookupType
    if kind != 2:
        return []
    rules = []
    for s, sub in enumerate(subtables(lookup)):
        if rules:
            rules.append("subtable;")
        if sub.Format == 1:
            for first, pairs in zip(sub.Coverage.glyphs, sub.PairSet):
                for record in pairs.PairValueRecord:
                    value = getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
                    if value:
                        rules.append("pos %s %s %d;" % (first, record.SecondGlyph, value))
            continue
        covered = set(sub.Coverage.glyphs)
        firsts, seconds = {}, {}
        for glyph, k in sub.ClassDef1.classDefs.items():
            if glyph in covered:
                firsts.setdefault(k, []).append(glyph)
        # Class 0 of the first side: the covered glyphs no class names.
        named = set(sub.ClassDef1.classDefs)
        rest = sorted(g for g in covered if g not in named)
        if rest:
            firsts.setdefault(0, []).extend(rest)
        for glyph, k in sub.ClassDef2.classDefs.items():
            seconds.setdefault(k, []).append(glyph)
        for side, table in (("L", firsts), ("R", seconds)):
            for k, glyphs in table.items():
                classes.append("@k%d_%d_%s%d = [%s];" % (index, s, side, k, " ".join(sorted(glyphs))))
        for k1, row in enumerate(sub.Class1Record):
            if k1 not in firsts:
                continue
            for k2, cell in enumerate(row.Class2Record):
                value = getattr(cell.Value1, "XAdvance", 0) if cell.Value1 else 0
                if value and k2 in seconds:
                    rules.append("pos @k%d_%d_L%d @k%d_%d_R%d %d;" % (index, s, k1, index, s, k2, value))
    return rules


def feature_code(font_path):
    """(prefix code, {feature tag: code}) of the font's layout."""
    # Face 0 of a collection, as make_ufo.py draws it.
    font = TTFont(font_path, fontNumber=0)
    systems, lookups, features, classes = [], [], {}, []
    for tag in ("GSUB", "GPOS"):
        if tag not in font:
            continue
        table = font[tag].table
        for record in table.ScriptList.ScriptRecord:
            script = record.ScriptTag
            if record.Script.DefaultLangSys:
                systems.append("languagesystem %s dflt;" % script)
            for lang in record.Script.LangSysRecord:
                systems.append("languagesystem %s %s;" % (script, lang.LangSysTag.strip()))
        made = {}
        for index, lookup in enumerate(table.LookupList.Lookup):
            rules = gsub_rules(lookup) if tag == "GSUB" else gpos_rules(lookup, index, classes)
            if not rules:
                continue
            name = "%s_%d" % (tag, index)
            flags = " ".join(word for bit, word in FLAGS if lookup.LookupFlag & bit)
            body = (["lookupflag %s;" % flags] if flags else []) + rules
            lookups.append("lookup %s {\n%s\n} %s;" % (name, "\n".join(body), name))
            made[index] = name
        for record in table.FeatureList.FeatureRecord:
            # aalt takes only feature references and its own rules.
            if record.FeatureTag == "aalt":
                continue
            names = features.setdefault(record.FeatureTag, [])
            for index in record.Feature.LookupListIndex:
                if index in made and made[index] not in names:
                    names.append(made[index])
    unique = list(dict.fromkeys(systems))
    unique.sort(key=lambda line: (not line.startswith("languagesystem DFLT"), line))
    prefix = "\n".join(unique + classes + lookups)
    code = {tag: "\n".join("lookup %s;" % n for n in names) for tag, names in features.items() if names}
    return prefix, code


def main():
    font, out, name = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        ufo_path = os.path.join(tmp, name + ".ufo")
        make_ufo(font, ufo_path, 0)
        gsfont = glyphsLib.to_glyphs([ufoLib2.Font.open(ufo_path)], minimize_ufo_diffs=True)
        prefix, features = feature_code(font)
        gsfont.featurePrefixes.append(glyphsLib.classes.GSFeaturePrefix("layout", prefix))
        for tag, code in features.items():
            gsfont.features.append(glyphsLib.classes.GSFeature(tag, code))
        gsfont.format_version = 3
        gsfont.save(os.path.join(out, name + "-v3.glyphs"))
    make_package(out, name)


if __name__ == "__main__":
    main()
