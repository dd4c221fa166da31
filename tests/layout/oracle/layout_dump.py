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
