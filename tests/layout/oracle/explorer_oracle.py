"""Which lookups mention a glyph, as fontTools reads a font's GSUB and GPOS.

Usage: explorer_oracle.py FONT STEP [NAME...]

Prints one line per glyph asked for: every STEP-th glyph id from 0, then
the glyphs NAME... the font has:
  ID G:i,j,... P:k,l,...
with the LookupList indexes (extensions resolved) of the GSUB (G) and GPOS
(P) lookups whose subtables mention the glyph. A glyph is mentioned by
  - substitutions: inputs and outputs (single, multiple, alternate),
    ligature first glyphs, components and ligatures;
  - single adjustment: the coverage;
  - pair adjustment: the first and second glyphs of records whose values
    are not all zero (format 2: the covered glyphs of the first class and
    the glyphs of the second class, second class 0 never kerning);
  - cursive attachment: covered glyphs with an entry or an exit anchor;
  - mark attachment: both coverages;
  - context and chained context: format 1 the covered glyphs that start a
    rule and the glyphs of the rules' sequences; format 2 the glyphs of the
    classes other than 0 that rules use at their positions (the covered
    glyphs of a first input class); format 3 the coverages;
  - reverse chaining: the coverage, backtrack and lookahead coverages (its
    substitutes are held by the single substitution the model makes).
"""
import sys

from fontTools.ttLib import TTFont

VALUE_FIELDS = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")
DEVICE_FIELDS = ("XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice")


def nonzero(value):
    if value is None:
        return False
    return any(getattr(value, f, 0) for f in VALUE_FIELDS) or any(getattr(value, f, None) for f in DEVICE_FIELDS)


def class_glyphs(classdef):
    classes = {}
    for glyph, value in (classdef.classDefs if classdef else {}).items():
        classes.setdefault(value, set()).add(glyph)
    return classes


def context_mentions(st, chained, out):
    fmt = st.Format
    if fmt == 1:
        sets = st.ChainSubRuleSet if hasattr(st, "ChainSubRuleSet") else None
        if sets is None:
            sets = getattr(st, "SubRuleSet", None) or getattr(st, "ChainPosRuleSet", None) or getattr(st, "PosRuleSet", None)
        for glyph, ruleset in zip(st.Coverage.glyphs, sets or []):
            rules = ruleset and (getattr(ruleset, "ChainSubRule", None) or getattr(ruleset, "SubRule", None)
                                 or getattr(ruleset, "ChainPosRule", None) or getattr(ruleset, "PosRule", None))
            if not rules:
                continue
            out.add(glyph)
            for rule in rules:
                for seq in ("Backtrack", "Input", "LookAhead"):
                    out.update(getattr(rule, seq, None) or [])
    elif fmt == 2:
        if chained:
            defs = (st.BacktrackClassDef, st.InputClassDef, st.LookAheadClassDef)
        else:
            defs = (None, st.ClassDef, None)
        glyphs = [class_glyphs(d) for d in defs]
        covered = set(st.Coverage.glyphs)
        sets = (getattr(st, "ChainSubClassSet", None) or getattr(st, "SubClassSet", None)
                or getattr(st, "ChainPosClassSet", None) or getattr(st, "PosClassSet", None) or [])
        for first, classset in enumerate(sets):
            rules = classset and (getattr(classset, "ChainSubClassRule", None) or getattr(classset, "SubClassRule", None)
                                  or getattr(classset, "ChainPosClassRule", None) or getattr(classset, "PosClassRule", None))
            if not rules:
                continue
            if first:
                out.update(glyphs[1].get(first, set()) & covered)
            for rule in rules:
                seqs = [getattr(rule, "Backtrack", None) or [], getattr(rule, "Input", None) or getattr(rule, "Class", None) or [],
                        getattr(rule, "LookAhead", None) or []]
                for k, seq in enumerate(seqs):
                    for value in seq:
                        if value:
                            out.update(glyphs[k].get(value, set()))
    elif fmt == 3:
        for name in ("BacktrackCoverage", "InputCoverage", "LookAheadCoverage", "Coverage"):
            for cov in getattr(st, name, None) or []:
                out.update(cov.glyphs)


def gsub_mentions(lookup_type, st, out):
    if lookup_type == 1:
        for a, b in st.mapping.items():
            out.update((a, b))
    elif lookup_type == 2:
        for a, seq in st.mapping.items():
            out.add(a)
            out.update(seq)
    elif lookup_type == 3:
        for a, alts in st.alternates.items():
            out.add(a)
            out.update(alts)
    elif lookup_type == 4:
        for first, ligs in st.ligatures.items():
            for lig in ligs:
                out.add(first)
                out.update(lig.Component)
                out.add(lig.LigGlyph)
    elif lookup_type in (5, 6):
        context_mentions(st, lookup_type == 6, out)
    elif lookup_type == 8:
        out.update(st.Coverage.glyphs)
        for cov in st.BacktrackCoverage + st.LookAheadCoverage:
            out.update(cov.glyphs)


def gpos_mentions(lookup_type, st, out):
    if lookup_type == 1:
        out.update(st.Coverage.glyphs)
    elif lookup_type == 2:
        if st.Format == 1:
            for first, pairset in zip(st.Coverage.glyphs, st.PairSet):
                for record in pairset.PairValueRecord:
                    if nonzero(record.Value1) or nonzero(record.Value2):
                        out.update((first, record.SecondGlyph))
        else:
            first_classes = class_glyphs(st.ClassDef1)
            covered = set(st.Coverage.glyphs)
            in_classdef = set().union(*first_classes.values()) if first_classes else set()
            first_classes[0] = covered - in_classdef
            second_classes = class_glyphs(st.ClassDef2)
            for c1, record in enumerate(st.Class1Record):
                for c2, pair in enumerate(record.Class2Record):
                    if c2 and (nonzero(pair.Value1) or nonzero(pair.Value2)):
                        out.update(first_classes.get(c1, set()) & covered)
                        out.update(second_classes.get(c2, set()))
    elif lookup_type == 3:
        for glyph, record in zip(st.Coverage.glyphs, st.EntryExitRecord):
            if record.EntryAnchor or record.ExitAnchor:
                out.add(glyph)
    elif lookup_type == 4:
        out.update(st.MarkCoverage.glyphs)
        out.update(st.BaseCoverage.glyphs)
    elif lookup_type == 5:
        out.update(st.MarkCoverage.glyphs)
        out.update(st.LigatureCoverage.glyphs)
    elif lookup_type == 6:
        out.update(st.Mark1Coverage.glyphs)
        out.update(st.Mark2Coverage.glyphs)
    elif lookup_type in (7, 8):
        context_mentions(st, lookup_type == 8, out)


def lookup_mentions(font, tag, handler):
    if tag not in font:
        return []
    result = []
    for lookup in font[tag].table.LookupList.Lookup:
        out = set()
        for st in lookup.SubTable:
            lookup_type = lookup.LookupType
            if lookup_type == (7 if tag == "GSUB" else 9):
                lookup_type = st.ExtensionLookupType
                st = st.ExtSubTable
            handler(lookup_type, st, out)
        result.append(out)
    return result


def main():
    font = TTFont(sys.argv[1])
    step = int(sys.argv[2])
    order = font.getGlyphOrder()
    ids = list(range(0, len(order), step))
    ids += [order.index(name) for name in sys.argv[3:] if name in order]
    gsub = lookup_mentions(font, "GSUB", gsub_mentions)
    gpos = lookup_mentions(font, "GPOS", gpos_mentions)
    for gid in ids:
        name = order[gid]
        g = ",".join(str(i) for i, s in enumerate(gsub) if name in s)
        p = ",".join(str(i) for i, s in enumerate(gpos) if name in s)
        print(f"{gid} G:{g} P:{p}")


main()
