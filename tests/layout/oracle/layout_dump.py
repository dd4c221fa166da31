"""Canonical dump of a font's GSUB and GPOS frame, as fontTools reads it.

Usage: layout_dump.py FONT [FACE]

Prints, one record a line:
  glyph NAME                      the glyph order
  markset I NAME...               GDEF mark glyph set I
  attach K NAME...                GDEF mark attachment class K
  lookup ID TYPE FLAGS FILTER...  ID is G<i> or P<i> (LookupList index);
                                  TYPE the real type (extensions resolved);
                                  FLAGS the flag word without 0x10;
                                  FILTER the glyphs of the mark filtering set,
                                  else of the attachment class, none with
                                  ignoreMarks (0x08)
  subst ID K IN>OUT...            single, multiple (OUT+OUT..., empty for a
                                  deletion) and alternate (OUT|OUT...)
                                  substitution subtable K of lookup ID: its
                                  glyph mappings by input glyph id
  rule ID K B:S;S I:S;S L:S;S R:SEQ:ID,...
                                  context (GSUB 5, GPOS 7) and chained context
                                  (GSUB 6, GPOS 8) subtable K: one line per
                                  rule in set order with its backtrack, input
                                  and lookahead glyph sets (S: glyph id
                                  ranges, class 0 expanded to the glyphs in
                                  no class of its ClassDef) and its nested
                                  lookup records
  rev ID K B:S;S L:S;S S:IN>OUT,...
                                  reverse chaining subtable K (GSUB 8): its
                                  context sets and substitutions by glyph id
  lang SCRIPT LANG FEATURE...     every script and language system of either
                                  table; a language one table lacks takes that
                                  table's default language; FEATURE is
                                  tag:ID,ID (lookups in order), sorted
"""
import sys

from fontTools.ttLib import TTFont


def lookup_type(lookup, ext):
    if lookup.LookupType == ext and lookup.SubTable:
        return lookup.SubTable[0].ExtensionLookupType
    return lookup.LookupType


def ranges(ids):
    ids = sorted(set(ids))
    out, i = [], 0
    while i < len(ids):
        j = i
        while j + 1 < len(ids) and ids[j + 1] == ids[j] + 1:
            j += 1
        out.append(str(ids[i]) if i == j else f"{ids[i]}-{ids[j]}")
        i = j + 1
    return ",".join(out) or "-"


def context_lines(font, prefix, index, k, sub, gsub):
    gid = font.getGlyphID
    count = len(font.getGlyphOrder())

    def glyphs(names):
        return ranges(gid(n) for n in names)

    def class_sets(classdef):
        table = {}
        if classdef is not None:
            for name, value in classdef.classDefs.items():
                if value:
                    table.setdefault(value, []).append(gid(name))
        others = set(i for ids in table.values() for i in ids)
        zero = [i for i in range(count) if i not in others]
        return lambda v: ranges(zero) if v == 0 else ranges(table.get(v, []))

    def records(recs):
        return ",".join(f"{r.SequenceIndex}:{prefix}{r.LookupListIndex}" for r in recs)

    def line(b, i, l, recs):
        return f"rule {prefix}{index} {k} B:{';'.join(b)} I:{';'.join(i)} L:{';'.join(l)} R:{records(recs)}"

    chained = sub.__class__.__name__.startswith("Chain")
    if sub.Format == 1:
        sets = (sub.ChainSubRuleSet if chained else sub.SubRuleSet) if gsub else \
            (sub.ChainPosRuleSet if chained else sub.PosRuleSet)
        for first, rs in zip(sub.Coverage.glyphs, sets):
            if rs is None:
                continue
            rules = (rs.ChainSubRule if chained else rs.SubRule) if gsub else \
                (rs.ChainPosRule if chained else rs.PosRule)
            for r in rules:
                inp = [first] + list(r.Input)
                recs = r.SubstLookupRecord if gsub else r.PosLookupRecord
                if chained:
                    yield line([glyphs([g]) for g in r.Backtrack], [glyphs([g]) for g in inp],
                               [glyphs([g]) for g in r.LookAhead], recs)
                else:
                    yield line([], [glyphs([g]) for g in inp], [], recs)
    elif sub.Format == 2:
        if chained:
            bt, inp, la = (class_sets(sub.BacktrackClassDef), class_sets(sub.InputClassDef),
                           class_sets(sub.LookAheadClassDef))
            sets = sub.ChainSubClassSet if gsub else sub.ChainPosClassSet
        else:
            bt = la = None
            inp = class_sets(sub.ClassDef)
            sets = sub.SubClassSet if gsub else sub.PosClassSet
        for v, cs in enumerate(sets or []):
            if cs is None:
                continue
            rules = (cs.ChainSubClassRule if chained else cs.SubClassRule) if gsub else \
                (cs.ChainPosClassRule if chained else cs.PosClassRule)
            for r in rules or []:
                recs = r.SubstLookupRecord if gsub else r.PosLookupRecord
                classes = [v] + list(r.Input if chained else r.Class)
                if chained:
                    yield line([bt(c) for c in r.Backtrack], [inp(c) for c in classes],
                               [la(c) for c in r.LookAhead], recs)
                else:
                    yield line([], [inp(c) for c in classes], [], recs)
    else:
        recs = sub.SubstLookupRecord if gsub else sub.PosLookupRecord
        if chained:
            yield line([glyphs(c.glyphs) for c in sub.BacktrackCoverage],
                       [glyphs(c.glyphs) for c in sub.InputCoverage],
                       [glyphs(c.glyphs) for c in sub.LookAheadCoverage], recs)
        else:
            yield line([], [glyphs(c.glyphs) for c in sub.Coverage], [], recs)


def reverse_line(font, prefix, index, k, sub):
    gid = font.getGlyphID
    pairs = sorted((gid(a), gid(b)) for a, b in zip(sub.Coverage.glyphs, sub.Substitute))
    return (f"rev {prefix}{index} {k} B:{';'.join(ranges(gid(g) for g in c.glyphs) for c in sub.BacktrackCoverage)}"
            f" L:{';'.join(ranges(gid(g) for g in c.glyphs) for c in sub.LookAheadCoverage)}"
            f" S:{','.join(f'{a}>{b}' for a, b in pairs)}")


def main():
    font = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]) if len(sys.argv) > 2 else -1, lazy=False)
    order = font.getGlyphOrder()
    for name in order:
        print("glyph", name)
    marksets, attach = [], {}
    if "GDEF" in font:
        gdef = font["GDEF"].table
        if getattr(gdef, "MarkGlyphSetsDef", None):
            marksets = [sorted(c.glyphs, key=font.getGlyphID) for c in gdef.MarkGlyphSetsDef.Coverage]
        if getattr(gdef, "MarkAttachClassDef", None):
            for glyph, cls in gdef.MarkAttachClassDef.classDefs.items():
                attach.setdefault(cls, []).append(glyph)
    for i, glyphs in enumerate(marksets):
        print("markset", i, *glyphs)
    for cls in sorted(attach):
        print("attach", cls, *sorted(attach[cls], key=font.getGlyphID))

    tables = []
    for tag, prefix, ext in (("GSUB", "G", 7), ("GPOS", "P", 9)):
        if tag not in font or font[tag].table.Version >= 0x20000:
            tables.append(None)
            continue
        table = font[tag].table
        tables.append((prefix, table))
        lookups = table.LookupList.Lookup if table.LookupList else []
        for i, lookup in enumerate(lookups):
            kind = lookup_type(lookup, ext)
            flags = lookup.LookupFlag
            filt = []
            if not flags & 0x08:
                mfs = getattr(lookup, "MarkFilteringSet", None)
                if flags & 0x10 and mfs is not None and mfs < len(marksets):
                    filt = marksets[mfs]
                elif (flags >> 8) in attach:
                    filt = sorted(attach[flags >> 8], key=font.getGlyphID)
            print("lookup", f"{prefix}{i}", kind, flags & ~0x10, *filt)
            if prefix == "G" and kind in (1, 2, 3):
                for k, sub in enumerate(lookup.SubTable):
                    if lookup.LookupType == ext:
                        sub = sub.ExtSubTable
                    if kind == 1:
                        pairs = {a: b for a, b in sub.mapping.items()}
                    elif kind == 2:
                        pairs = {a: "+".join(b) for a, b in sub.mapping.items()}
                    else:
                        pairs = {a: "|".join(b) for a, b in sub.alternates.items() if b}
                    ordered = sorted(pairs.items(), key=lambda p: font.getGlyphID(p[0]))
                    print("subst", f"{prefix}{i}", k, *(f"{a}>{b}" for a, b in ordered))
            gsub = prefix == "G"
            if (gsub and kind in (5, 6, 8)) or (not gsub and kind in (7, 8)):
                for k, sub in enumerate(lookup.SubTable):
                    if lookup.LookupType == ext:
                        sub = sub.ExtSubTable
                    if gsub and kind == 8:
                        print(reverse_line(font, prefix, i, k, sub))
                    else:
                        for text in context_lines(font, prefix, i, k, sub, gsub):
                            print(text)

    def langsys_features(prefix, table, langsys):
        feats = table.FeatureList.FeatureRecord if table.FeatureList else []
        indices = list(langsys.FeatureIndex)
        if langsys.ReqFeatureIndex != 0xFFFF:
            indices.insert(0, langsys.ReqFeatureIndex)
        out = []
        for fi in indices:
            if fi < len(feats):
                rec = feats[fi]
                tag = rec.FeatureTag
                ids = ",".join(f"{prefix}{li}" for li in rec.Feature.LookupListIndex)
                out.append(f"{tag}:{ids}")
        return out

    scripts = {}
    for entry in tables:
        if entry is None or not entry[1].ScriptList:
            continue
        for rec in entry[1].ScriptList.ScriptRecord:
            tag = rec.ScriptTag
            if tag.strip() == "" or tag == "\0\0\0\0":
                tag = "DFLT"
            scripts.setdefault(tag, {})[id(entry)] = (entry, rec.Script)
    for tag in sorted(scripts):
        per_table = scripts[tag]
        langs = set()
        for entry, script in per_table.values():
            if script.DefaultLangSys:
                langs.add("dflt")
            for lrec in script.LangSysRecord:
                langs.add(lrec.LangSysTag)
        for lang in sorted(langs):
            feats = []
            for entry, script in per_table.values():
                prefix, table = entry
                chosen = None
                if lang == "dflt":
                    chosen = script.DefaultLangSys
                else:
                    for lrec in script.LangSysRecord:
                        if lrec.LangSysTag == lang:
                            chosen = lrec.LangSys
                    if chosen is None:
                        chosen = script.DefaultLangSys
                if chosen is not None:
                    feats += langsys_features(prefix, table, chosen)
            print("lang", tag, lang, *sorted(feats))


main()
