"""Canonical dump of a font's GSUB and GPOS frame, as fontTools reads it.

Usage: layout_dump.py FONT [FACE] [--at LOCATIONS]

LOCATIONS: normalised locations separated by ";", each the coordinates of
the fvar axes in order separated by ","; every value record then also gives
its value at each location (default plus the VarStoreInstancer delta of each
VariationIndex), as "/X,Y,XA,YA" after the default value.

Prints, one record a line:
  glyph NAME                      the glyph order
  axis TAG MIN DEFAULT MAX        the fvar axes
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
  liga ID K LIGATURE...           ligature substitution subtable K: per
                                  ligature FIRST+COMP...>GLYPH, by first glyph
                                  id, then longer ligatures first, then by
                                  component ids
  single ID K GLYPH=VALUE...      single adjustment subtable K: the value
                                  record (XPla,YPla,XAdv,YAdv) per glyph id
  kern ID K FIRSTS SECONDS V1 V2  pair adjustment subtable K, one line per
                                  glyph pair (format 1) or per class pair with
                                  a non-zero record and a class-2 value above
                                  0 (format 2, first classes: their covered
                                  glyphs); FIRSTS, SECONDS the glyph ids,
                                  ascending, joined by ","; lines sorted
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



FIELDS = [("XPlacement", "XPlaDevice"), ("YPlacement", "YPlaDevice"),
          ("XAdvance", "XAdvDevice"), ("YAdvance", "YAdvDevice")]
INSTANCERS = []  # one per --at location


def value_text(record):
    values = [[getattr(record, f, 0) or 0 if record is not None else 0 for f, _ in FIELDS]]
    for instancer in INSTANCERS:
        row = []
        for value, device in FIELDS:
            v = getattr(record, value, 0) or 0 if record is not None else 0
            table = getattr(record, device, None) if record is not None else None
            if table is not None and table.DeltaFormat == 0x8000:
                v += instancer[(table.StartSize << 16) | table.EndSize]
            row.append(int(round(v)))
        values.append(row)
    return "/".join(",".join(str(v) for v in row) for row in values)


def record_used(record):
    if record is None:
        return False
    if any(getattr(record, f, 0) for f in ("XPlacement", "YPlacement", "XAdvance", "YAdvance")):
        return True
    return any(getattr(record, d, None) is not None
               for d in ("XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice"))


def ids_text(font, glyphs):
    return ",".join(str(i) for i in sorted(font.getGlyphID(g) for g in glyphs))


def kern_lines(font, sub):
    lines = []
    if sub.Format == 1:
        for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
            for rec in pairset.PairValueRecord:
                lines.append(f"{font.getGlyphID(first)} {font.getGlyphID(rec.SecondGlyph)} "
                             f"{value_text(getattr(rec, 'Value1', None))} {value_text(getattr(rec, 'Value2', None))}")
    elif sub.Format == 2:
        defs1 = sub.ClassDef1.classDefs if sub.ClassDef1 else {}
        defs2 = sub.ClassDef2.classDefs if sub.ClassDef2 else {}
        classes1, classes2 = {}, {}
        for glyph in sub.Coverage.glyphs:  # a first glyph must be covered
            classes1.setdefault(defs1.get(glyph, 0), []).append(glyph)
        for glyph, cls in defs2.items():
            if cls:
                classes2.setdefault(cls, []).append(glyph)
        for i, rec1 in enumerate(sub.Class1Record):
            for j, rec2 in enumerate(rec1.Class2Record):
                v1, v2 = getattr(rec2, "Value1", None), getattr(rec2, "Value2", None)
                if j == 0 or not (record_used(v1) or record_used(v2)):
                    continue
                if not classes1.get(i) or not classes2.get(j):
                    continue
                lines.append(f"{ids_text(font, classes1[i])} {ids_text(font, classes2[j])} "
                             f"{value_text(v1)} {value_text(v2)}")
    return sorted(lines)


def main():
    args = sys.argv[1:]
    at = None
    if "--at" in args:
        at = args[args.index("--at") + 1]
        del args[args.index("--at"):args.index("--at") + 2]
    font = TTFont(args[0], fontNumber=int(args[1]) if len(args) > 1 else -1, lazy=False)
    order = font.getGlyphOrder()
    for name in order:
        print("glyph", name)
    axes = font["fvar"].axes if "fvar" in font else []
    for axis in axes:
        print("axis", axis.axisTag, axis.minValue, axis.defaultValue, axis.maxValue)
    if at:
        from fontTools.varLib.varStore import VarStoreInstancer
        store = font["GDEF"].table.VarStore
        for location in at.split(";"):
            coords = [float(c) for c in location.split(",")]
            INSTANCERS.append(VarStoreInstancer(store, axes, {a.axisTag: c for a, c in zip(axes, coords)}))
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
            subtables = [sub.ExtSubTable if lookup.LookupType == ext else sub for sub in lookup.SubTable]
            if prefix == "G" and kind == 4:
                for k, sub in enumerate(subtables):
                    ligatures = []
                    for first, ligs in sub.ligatures.items():
                        for lig in ligs:
                            comps = [first] + list(lig.Component)
                            ligatures.append(([font.getGlyphID(g) for g in comps],
                                              "+".join(comps) + ">" + lig.LigGlyph))
                    ligatures.sort(key=lambda e: (e[0][0], -len(e[0]), e[0][1:]))
                    print("liga", f"{prefix}{i}", k, *(text for _, text in ligatures))
            if prefix == "P" and kind == 1:
                for k, sub in enumerate(subtables):
                    glyphs = sub.Coverage.glyphs
                    values = [sub.Value] * len(glyphs) if sub.Format == 1 else sub.Value
                    entries = sorted((font.getGlyphID(g), f"{g}={value_text(v)}") for g, v in zip(glyphs, values))
                    print("single", f"{prefix}{i}", k, *(text for _, text in entries))
            if prefix == "P" and kind == 2:
                for k, sub in enumerate(subtables):
                    for line in kern_lines(font, sub):
                        print("kern", f"{prefix}{i}", k, line)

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


if __name__ == "__main__":
    main()
