"""Builds a small font of context rules (fontTools fontBuilder, feaLib and
otTables) for the layout writer's round trip.

Usage: context_rules_fixture.py OUTPUT

The letters a to h (U+0061 to U+0068) are the alphabet; every nested
substitution turns a letter into a glyph of its own (r1, r2, ... and the
.rev forms), so the shaped text tells which rule fired where. GSUB feature
calt (DFLT and latn) holds, in lookup-list order after the nested lookups:
  - rsub with context ([a b]' with backtrack c, lookahead d) and without
    context (e' alone), from feaLib;
  - chained context rules over glyphs and classes, from feaLib (the format
    is fontTools' choice);
  - a ChainContextSubst format 2 made with otTables: input ClassDef
    {a b} = 1, {c} = 2, {d} = 3 (a class no rule uses), e to h in class 0;
    a rule set for class 0 (class 0 first, then class 1), rules of class 1
    with class 0 in the input and in the lookahead, and a class-1 backtrack
    ClassDef. Its Coverage lists every glyph that starts a rule: all glyphs
    but d (class 0 holds every glyph in no class, .notdef and the nested
    lookups' outputs too).
Writes OUTPUT (a TrueType font) and prints its path.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables import otTables as ot

LETTERS = list("abcdefgh")
NESTED = 5  # r1 .. r5: the nested lookups of the format-2 subtable
FEA_NESTED = ["r6", "r7", "r8"]


def fea_text():
    letters = " ".join(LETTERS)
    lines = []
    # Nested lookups first: lookup-list indexes 0 .. NESTED + 2.
    for k in range(1, NESTED + 1):
        lines.append(f"lookup S{k} {{ sub [{letters}] by r{k}; }} S{k};")
    for name in FEA_NESTED:
        lines.append(f"lookup S{name} {{ sub [{letters}] by {name}; }} S{name};")
    lines += [
        "feature calt {",
        "  lookup RevContext { rsub c [a b]' d by [a.rev b.rev]; } RevContext;",
        "  lookup RevAlone { rsub e' by e.rev; } RevAlone;",
        "  lookup Chained {",
        "    sub a b' lookup Sr6 c;",
        "    sub [b c] [d e]' lookup Sr7 [f g];",
        "    sub h' lookup Sr8 h' lookup Sr8;",
        "  } Chained;",
        "} calt;",
    ]
    return "\n".join(lines)


def class_def(mapping):
    cd = ot.ClassDef()
    cd.classDefs = dict(mapping)
    return cd


def class_rule(backtrack, input_, lookahead, records):
    rule = ot.ChainSubClassRule()
    rule.Backtrack = list(backtrack)
    rule.BacktrackGlyphCount = len(backtrack)
    rule.Input = list(input_[1:])
    rule.InputGlyphCount = len(input_)
    rule.LookAhead = list(lookahead)
    rule.LookAheadGlyphCount = len(lookahead)
    rule.SubstLookupRecord = []
    for sequence, lookup in records:
        record = ot.SubstLookupRecord()
        record.SequenceIndex = sequence
        record.LookupListIndex = lookup
        rule.SubstLookupRecord.append(record)
    rule.SubstCount = len(records)
    return rule


def class_subtable(glyph_order):
    st = ot.ChainContextSubst()
    st.Format = 2
    st.Coverage = ot.Coverage()
    st.Coverage.glyphs = [g for g in glyph_order if g != "d"]
    st.BacktrackClassDef = class_def({"a": 1})
    st.InputClassDef = class_def({"a": 1, "b": 1, "c": 2, "d": 3})
    st.LookAheadClassDef = class_def({"c": 1, "d": 2})
    # Lookup indexes: S1 .. S5 are 0 .. 4.
    sets = {
        0: [class_rule([], [0, 1], [], [(0, 0)])],
        1: [class_rule([1], [1, 2], [], [(1, 1)]),
            class_rule([], [1, 0], [1], [(0, 2)]),
            class_rule([], [1], [0], [(0, 3)])],
        2: [class_rule([], [2, 0, 2], [], [(1, 4)])],
    }
    st.ChainSubClassSet = []
    for value in range(4):
        rules = sets.get(value)
        if rules is None:
            st.ChainSubClassSet.append(None)
            continue
        rule_set = ot.ChainSubClassSet()
        rule_set.ChainSubClassRule = rules
        rule_set.ChainSubClassRuleCount = len(rules)
        st.ChainSubClassSet.append(rule_set)
    st.ChainSubClassSetCount = len(st.ChainSubClassSet)
    return st


def build(path):
    outputs = [f"r{k}" for k in range(1, NESTED + 1)] + FEA_NESTED + ["a.rev", "b.rev", "e.rev"]
    glyphs = [".notdef"] + LETTERS + outputs
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(glyphs)
    fb.setupCharacterMap({ord(g): g for g in LETTERS})
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, 500))
    pen.lineTo((450, 500))
    pen.closePath()
    box = pen.glyph()
    fb.setupGlyf({name: box for name in glyphs})
    # Distinct advances: the shaped text names every glyph.
    fb.setupHorizontalMetrics({name: (500 + 10 * k, 50) for k, name in enumerate(glyphs)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Context Rules", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, fea_text())

    gsub = fb.font["GSUB"].table
    lookup = ot.Lookup()
    lookup.LookupType = 6
    lookup.LookupFlag = 0
    lookup.SubTable = [class_subtable(glyphs)]
    lookup.SubTableCount = 1
    gsub.LookupList.Lookup.append(lookup)
    gsub.LookupList.LookupCount = len(gsub.LookupList.Lookup)
    index = gsub.LookupList.LookupCount - 1
    for record in gsub.FeatureList.FeatureRecord:
        if record.FeatureTag == "calt":
            record.Feature.LookupListIndex.append(index)
            record.Feature.LookupCount = len(record.Feature.LookupListIndex)
    fb.save(path)
    print(path)


if __name__ == "__main__":
    build(sys.argv[1])
