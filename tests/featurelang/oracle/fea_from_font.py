"""A font's own layout as a feature file, for comparing two compilers on it.

Usage: fea_from_font.py prepare FONT FACE DIR [--aalt TAG,TAG...]
       fea_from_font.py shape DIR FONT_A FONT_B [FONT_C]

prepare writes into DIR:
  layout.fea    the font's GSUB and GPOS (lookups with their flags, the
                features by script and language) and its GDEF glyph classes
  stripped.ttf  the font without GSUB, GPOS, GDEF and kern
  fealib.ttf    stripped.ttf with layout.fea built by fontTools' builder
  corpus.txt    the texts to shape: the cmap's characters in runs of 24 per
                script, then the sample texts (Latin, Greek, Cyrillic, marks)
and prints "lookups WRITTEN written, SKIPPED skipped[: KIND N ...]". Written
are single, multiple, alternate and ligature substitutions, single and pair
adjustments, cursive, mark-to-base, mark-to-ligature and mark-to-mark
attachments, and contexts of every format (their nested lookups); the
other kinds are skipped and counted, and so are contexts that call a
skipped lookup. A face of a collection is saved as a plain font. Glyphs
with three of the standard Macintosh names our importer reads otherwise
(STANDARD_RENAMES) are renamed in the text and in stripped.ttf. With
--aalt (for a large CJK font) only GSUB is written, only the given
features with their lookups, and an aalt block naming them takes the place
of the font's own
(its glyph alternates then come from the compiler); instead of the fonts
and the corpus, DIR then gets glyphs.txt (the glyph order, one name a
line) and fealib-aalt.txt (the reference compiler's aalt alternates per
glyph as sorted sets, "GLYPH: ALT ALT ...", in glyph order).

shape runs hb-shape over DIR's corpus for each font,
with glyph ids, clusters and positions, and prints for each further font
"FONT SAME" or "FONT DIFF N" and the first differing lines.

"""
import os
import subprocess
import sys

from fontTools import unicodedata
from fontTools.feaLib.builder import addOpenTypeFeatures
from fontTools.ttLib import TTFont

SAMPLES = [
    "The quick brown fox jumps over the lazy dog. office fluffy AVATAR Ta Te Yo LT Wa ff ffi",
    "Ünïcödé àçcéñts ŁŻŚĆ ǅ ǆ ĳ",
    "a\u0301 e\u0300\u0323 o\u0302\u0301 i\u0308 n\u0303 u\u031b\u0309 A\u030a\u0301 c\u0327",
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. Ἀθῆναι ᾯ ᾤ",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. Ѓ ѓ ў й\u0306 б",
]
SEPARATORS = {0x85, 0x2028, 0x2029}
KEYWORDS = {
    "anchor", "anchorDef", "by", "contourpoint", "cursive", "device", "enum", "exclude_dflt", "feature",
    "from", "ignore", "include", "include_dflt", "language", "languagesystem", "lookup", "lookupflag", "mark",
    "markClass", "nameid", "NULL", "parameters", "pos", "position", "required", "rsub", "script", "sub",
    "substitute", "subtable", "table", "useExtension", "valueRecordDef", "base", "ligature", "ligComponent",
}


def real(lookup):
    """The lookup's type and subtables, extension lookups unwrapped."""
    if lookup.LookupType in (7, 9) and lookup.SubTable and hasattr(lookup.SubTable[0], "ExtSubTable"):
        return lookup.SubTable[0].ExtensionLookupType, [s.ExtSubTable for s in lookup.SubTable]
    return lookup.LookupType, lookup.SubTable


class Writer:
    def __init__(self, font):
        self.font = font
        self.order = font.getGlyphOrder()
        self.glyphs = set(self.order)
        self.classes = {}        # tuple of glyphs -> class name
        self.class_lines = []
        self.mark_lines = []
        self.lookup_blocks = {}  # (table, index) -> text
        self.written = 0
        self.skipped = {}
        gdef = font["GDEF"].table if "GDEF" in font else None
        self.gdef = gdef
        self.attach = {}
        if gdef and getattr(gdef, "MarkAttachClassDef", None):
            for glyph, cls in gdef.MarkAttachClassDef.classDefs.items():
                self.attach.setdefault(cls, []).append(glyph)
        self.sets = []
        if gdef and getattr(gdef, "MarkGlyphSetsDef", None):
            self.sets = [c.glyphs for c in gdef.MarkGlyphSetsDef.Coverage]

    # -- names and classes

    def name(self, glyph):
        return "\\" + glyph if glyph in KEYWORDS else glyph

    def sorted(self, glyphs):
        index = self.font.getGlyphID
        return sorted(set(glyphs), key=index)

    def cls(self, glyphs):
        """A glyph list: one glyph as itself, more through a named class."""
        glyphs = tuple(self.sorted(glyphs))
        if len(glyphs) == 1:
            return self.name(glyphs[0])
        name = self.classes.get(glyphs)
        if name is None:
            name = "@C%d" % len(self.classes)
            self.classes[glyphs] = name
            self.class_lines.append("%s = [%s];" % (name, " ".join(self.name(g) for g in glyphs)))
        return name

    def skip(self, kind):
        self.skipped[kind] = self.skipped.get(kind, 0) + 1

    # -- values and anchors

    @staticmethod
    def value(record):
        if record is None:
            return "<0 0 0 0>"
        get = lambda field: getattr(record, field, 0) or 0  # noqa: E731
        return "<%d %d %d %d>" % (get("XPlacement"), get("YPlacement"), get("XAdvance"), get("YAdvance"))

    @staticmethod
    def anchor(a):
        return "<anchor NULL>" if a is None else "<anchor %d %d>" % (a.XCoordinate, a.YCoordinate)

    # -- lookups

    def flags(self, lookup):
        flag = lookup.LookupFlag
        words = []
        for bit, word in ((1, "RightToLeft"), (2, "IgnoreBaseGlyphs"), (4, "IgnoreLigatures"), (8, "IgnoreMarks")):
            if flag & bit:
                words.append(word)
        attach = flag >> 8
        if attach and self.attach.get(attach):
            words.append("MarkAttachmentType " + self.cls_forced(self.attach[attach]))
        if flag & 0x10 and lookup.MarkFilteringSet < len(self.sets):
            words.append("UseMarkFilteringSet " + self.cls_forced(self.sets[lookup.MarkFilteringSet]))
        return "lookupflag %s;" % (" ".join(words) if words else "0")

    def cls_forced(self, glyphs):
        """Always a named class (flags take no single glyph)."""
        glyphs = tuple(self.sorted(glyphs))
        name = self.classes.get(glyphs)
        if name is None:
            name = "@C%d" % len(self.classes)
            self.classes[glyphs] = name
            self.class_lines.append("%s = [%s];" % (name, " ".join(self.name(g) for g in glyphs)))
        return name

    def lookup_name(self, table, index):
        return "%s%d" % ("G" if table == "GSUB" else "P", index)

    def write_lookup(self, table, index, stack=()):
        """The lookup's block (and the blocks of lookups it calls, first);
        None when it cannot be written."""
        key = (table, index)
        if key in self.lookup_blocks:
            return self.lookup_blocks[key]
        if key in stack:
            return None
        lookup = self.font[table].table.LookupList.Lookup[index]
        kind, subtables = real(lookup)
        name = self.lookup_name(table, index)
        attachment = table == "GPOS" and kind in (4, 5, 6)
        if attachment and self.marks_overlap(kind, subtables):
            # A mark in two subtables: the first subtable that holds both
            # glyphs attaches. One lookup a subtable, the last subtable's
            # first: a later lookup's attachment replaces an earlier one.
            parts = [(k, "%ss%d" % (name, k)) for k in reversed(range(len(subtables)))]
        else:
            parts = [(None, name)]
        texts = []
        for part, part_name in parts:
            rules = []
            seen = set()
            for k, sub in enumerate(subtables):
                if part is not None and k != part:
                    continue
                if k and part is None and table == "GPOS" and kind == 2:
                    rules.append("subtable;")
                lines = self.rules(table, kind, sub, index, k, stack + (key,))
                if lines is None:
                    self.skip("%s%d" % (table, kind))
                    self.lookup_blocks[key] = None
                    return None
                if not attachment and kind not in (2, 5, 6, 7, 8):
                    # The first subtable holding a glyph (sequence) decides.
                    lines = [line for line in lines if self.rule_key(line) not in seen]
                    seen.update(self.rule_key(line) for line in lines)
                rules += lines
            texts.append("lookup %s {\n  %s\n%s} %s;\n" % (
                part_name, self.flags(lookup), "".join("  %s\n" % r for r in rules), part_name))
        self.lookup_blocks[key] = [part_name for _, part_name in parts]
        self.blocks += texts
        self.written += 1
        return self.lookup_blocks[key]

    @staticmethod
    def rule_key(line):
        """What a simple rule applies to: the text before "by", "from" or
        the value record."""
        for word in (" by ", " from ", " <"):
            if word in line:
                return line.split(word)[0]
        return line

    @staticmethod
    def marks_overlap(kind, subtables):
        seen = set()
        for sub in subtables:
            glyphs = set((sub.Mark1Coverage if kind == 6 else sub.MarkCoverage).glyphs)
            if seen & glyphs:
                return True
            seen |= glyphs
        return False

    def rules(self, table, kind, sub, index, k, stack):
        if table == "GSUB":
            if kind == 1:
                return ["sub %s by %s;" % (self.name(a), self.name(b)) for a, b in sub.mapping.items()]
            if kind == 2:
                return ["sub %s by %s;" % (self.name(a), " ".join(self.name(g) for g in b))
                        for a, b in sub.mapping.items() if b]
            if kind == 3:
                return ["sub %s from [%s];" % (self.name(a), " ".join(self.name(g) for g in b))
                        for a, b in sub.alternates.items()]
            if kind == 4:
                out = []
                for first, ligatures in sub.ligatures.items():
                    for lig in ligatures:
                        out.append("sub %s by %s;" % (" ".join(self.name(g) for g in [first] + lig.Component),
                                                      self.name(lig.LigGlyph)))
                return out
            if kind in (5, 6):
                return self.contexts("sub", table, kind == 6, sub, stack)
            return None
        if kind == 1:
            if sub.Format == 1:
                return ["pos %s %s;" % (self.cls(sub.Coverage.glyphs), self.value(sub.Value))]
            return ["pos %s %s;" % (self.name(g), self.value(v)) for g, v in zip(sub.Coverage.glyphs, sub.Value)]
        if kind == 2:
            return self.pairs(sub)
        if kind == 3:
            return ["pos cursive %s %s %s;" % (self.name(g), self.anchor(r.EntryAnchor), self.anchor(r.ExitAnchor))
                    for g, r in zip(sub.Coverage.glyphs, sub.EntryExitRecord)]
        if kind in (4, 5, 6):
            return self.attachments(kind, sub, index, k)
        if kind in (7, 8):
            return self.contexts("pos", table, kind == 8, sub, stack)
        return None

    def pairs(self, sub):
        out = []
        if sub.Format == 1:
            for first, pairset in zip(sub.Coverage.glyphs, sub.PairSet):
                for record in pairset.PairValueRecord:
                    second = self.name(record.SecondGlyph)
                    if sub.ValueFormat2:
                        out.append("pos %s %s %s %s;" % (self.name(first), self.value(record.Value1), second,
                                                          self.value(record.Value2)))
                    else:
                        out.append("pos %s %s %s;" % (self.name(first), second, self.value(record.Value1)))
            return out
        covered = sub.Coverage.glyphs
        first_classes = {}
        for glyph in covered:
            first_classes.setdefault(sub.ClassDef1.classDefs.get(glyph, 0), []).append(glyph)
        second_classes = {}
        for glyph, cls in sub.ClassDef2.classDefs.items():
            second_classes.setdefault(cls, []).append(glyph)
        for c1 in sorted(first_classes):
            record = sub.Class1Record[c1]
            for c2, r2 in enumerate(record.Class2Record):
                if c2 == 0 or c2 not in second_classes:
                    continue  # class 0 of the second glyph: nothing is kerned there
                v1, v2 = self.value(r2.Value1), self.value(getattr(r2, "Value2", None))
                if v1 == "<0 0 0 0>" and v2 == "<0 0 0 0>":
                    continue
                # Both sides named classes, so that each rule is a class pair.
                a, b = self.cls_forced(first_classes[c1]), self.cls_forced(second_classes[c2])
                if sub.ValueFormat2:
                    out.append("pos %s %s %s %s;" % (a, v1, b, v2))
                else:
                    out.append("pos %s %s %s;" % (a, b, v1))
        return out

    def attachments(self, kind, sub, index, k):
        marks = (sub.Mark1Coverage, sub.Mark1Array) if kind == 6 else (sub.MarkCoverage, sub.MarkArray)
        count = sub.ClassCount
        names = ["@M%d_%d_%d" % (index, k, c) for c in range(count)]
        by_anchor = {}
        for glyph, record in zip(marks[0].glyphs, marks[1].MarkRecord):
            a = record.MarkAnchor
            by_anchor.setdefault((record.Class, a.XCoordinate, a.YCoordinate), []).append(glyph)
        for (c, x, y), glyphs in sorted(by_anchor.items(), key=lambda item: (item[0][0], self.font.getGlyphID(item[1][0]))):
            self.mark_lines.append("markClass [%s] <anchor %d %d> %s;" % (
                " ".join(self.name(g) for g in self.sorted(glyphs)), x, y, names[c]))
        used = {c for (c, _, _) in by_anchor}

        def attach(anchors):
            return " ".join("%s mark %s" % (self.anchor(a), names[c]) for c, a in enumerate(anchors)
                            if a is not None and c in used)

        out = []
        if kind == 5:
            for glyph, lig in zip(sub.LigatureCoverage.glyphs, sub.LigatureArray.LigatureAttach):
                parts = [attach(comp.LigatureAnchor) or "<anchor NULL>" for comp in lig.ComponentRecord]
                if any(p != "<anchor NULL>" for p in parts):
                    out.append("pos ligature %s %s;" % (self.name(glyph), " ligComponent ".join(parts)))
            return out
        coverage = sub.BaseCoverage if kind == 4 else sub.Mark2Coverage
        records = sub.BaseArray.BaseRecord if kind == 4 else sub.Mark2Array.Mark2Record
        word = "base" if kind == 4 else "mark"
        for glyph, record in zip(coverage.glyphs, records):
            text = attach(record.BaseAnchor if kind == 4 else record.Mark2Anchor)
            if text:
                out.append("pos %s %s %s;" % (word, self.name(glyph), text))
        return out

    def contexts(self, verb, table, chained, sub, stack):
        rules = []  # (backtrack, input, lookahead, records): glyph lists
        fmt = sub.Format
        if fmt == 3:
            if chained:
                back = [c.glyphs for c in reversed(sub.BacktrackCoverage)]
                inp = [c.glyphs for c in sub.InputCoverage]
                ahead = [c.glyphs for c in sub.LookAheadCoverage]
            else:
                back, inp, ahead = [], [c.glyphs for c in sub.Coverage], []
            rules.append((back, inp, ahead, self.records(sub)))
        elif fmt == 1:
            sets = sub.ChainSubRuleSet if hasattr(sub, "ChainSubRuleSet") else getattr(
                sub, "ChainPosRuleSet", None) or getattr(sub, "SubRuleSet", None) or getattr(sub, "PosRuleSet", None)
            for glyph, ruleset in zip(sub.Coverage.glyphs, sets):
                if ruleset is None:
                    continue
                for rule in self.rule_list(ruleset):
                    back = [[g] for g in reversed(getattr(rule, "Backtrack", []))]
                    inp = [[glyph]] + [[g] for g in rule.Input]
                    ahead = [[g] for g in getattr(rule, "LookAhead", [])]
                    rules.append((back, inp, ahead, self.records(rule)))
        elif fmt == 2:
            covered = set(sub.Coverage.glyphs)
            if chained:
                defs = (sub.BacktrackClassDef, sub.InputClassDef, sub.LookAheadClassDef)
            else:
                defs = (None, sub.ClassDef, None)

            def members(classdef, cls, first=False):
                if classdef is None:
                    return []
                if cls == 0:
                    taken = set(classdef.classDefs)
                    pool = covered if first else self.glyphs
                    return [g for g in pool if g not in taken]
                glyphs = [g for g, c in classdef.classDefs.items() if c == cls]
                return [g for g in glyphs if g in covered] if first else glyphs

            sets = getattr(sub, "ChainSubClassSet", None) or getattr(sub, "ChainPosClassSet", None) or getattr(
                sub, "SubClassSet", None) or getattr(sub, "PosClassSet", None) or []
            for first_class, ruleset in enumerate(sets):
                if ruleset is None:
                    continue
                for rule in self.rule_list(ruleset):
                    back = [members(defs[0], c) for c in reversed(getattr(rule, "Backtrack", []))]
                    inp = [members(defs[1], first_class, True)] + [members(defs[1], c) for c in rule.Input]
                    ahead = [members(defs[2], c) for c in getattr(rule, "LookAhead", [])]
                    if any(not g for g in back + inp + ahead):
                        continue
                    rules.append((back, inp, ahead, self.records(rule)))
        else:
            return None
        out = []
        for back, inp, ahead, records in rules:
            calls = {}
            for position, lookup_index in records:
                names = self.write_lookup(table, lookup_index, stack)
                if names is None:
                    return None
                calls.setdefault(position, []).extend(names)
            if not calls:
                # A rule without an action: it only stops later rules.
                parts = [self.cls(g) for g in back] + [self.cls(g) + "'" for g in inp] + [self.cls(g) for g in ahead]
                out.append("ignore %s %s;" % (verb, " ".join(parts)))
                continue
            parts = [self.cls(g) for g in back]
            for i, g in enumerate(inp):
                parts.append(self.cls(g) + "'" + "".join(" lookup " + n for n in calls.get(i, [])))
            parts += [self.cls(g) for g in ahead]
            out.append("%s %s;" % (verb, " ".join(parts)))
        return out

    @staticmethod
    def rule_list(ruleset):
        for field in ("ChainSubRule", "ChainPosRule", "SubRule", "PosRule", "ChainSubClassRule",
                      "ChainPosClassRule", "SubClassRule", "PosClassRule"):
            if hasattr(ruleset, field):
                return getattr(ruleset, field)
        return []

    @staticmethod
    def records(rule):
        records = getattr(rule, "SubstLookupRecord", None) or getattr(rule, "PosLookupRecord", None) or []
        return [(r.SequenceIndex, r.LookupListIndex) for r in records]

    # -- features

    def features(self, table, aalt_tags):
        """Feature blocks: per tag, per script and language, the lookups."""
        t = self.font[table].table
        by_tag = {}
        tags_seen = []
        for script in t.ScriptList.ScriptRecord:
            systems = [("dflt", script.Script.DefaultLangSys)] + [
                (r.LangSysTag, r.LangSys) for r in script.Script.LangSysRecord]
            for lang, system in systems:
                if system is None:
                    continue
                for fi in system.FeatureIndex:
                    record = t.FeatureList.FeatureRecord[fi]
                    if record.FeatureTag not in by_tag:
                        by_tag[record.FeatureTag] = []
                        tags_seen.append(record.FeatureTag)
                    by_tag[record.FeatureTag].append((str(script.ScriptTag), lang, record.Feature.LookupListIndex))
        out = []
        if aalt_tags is not None and table == "GSUB":
            out.append("feature aalt {\n%s} aalt;\n" % "".join("  feature %s;\n" % tag for tag in aalt_tags))
        for tag in tags_seen:
            if aalt_tags is not None and tag not in aalt_tags:
                continue
            body = []
            if tag == "aalt":
                # The aalt block takes neither script statements nor lookup
                # references: the rules of its lookups, once.
                seen = []
                for _, _, lookups in by_tag[tag]:
                    for index in lookups:
                        if index in seen:
                            continue
                        seen.append(index)
                        kind, subtables = real(t.LookupList.Lookup[index])
                        if kind not in (1, 3):
                            self.skip("aalt GSUB%d" % kind)
                            continue
                        for k, sub in enumerate(subtables):
                            body += ["  %s\n" % r for r in self.rules(table, kind, sub, index, k, ())]
                by_tag[tag] = []
            last_script = None
            for script, lang, lookups in by_tag[tag]:
                names = []
                for index in lookups:
                    names += self.write_lookup(table, index) or []
                if not names:
                    continue
                if script != last_script:
                    body.append("  script %s;\n" % script)
                    last_script = script
                if lang != "dflt":
                    body.append("  language %s exclude_dflt;\n" % lang.strip())
                body += ["  lookup %s;\n" % n for n in names]
            if body:
                out.append("feature %s {\n%s} %s;\n" % (tag, "".join(body), tag))
        return out

    def languagesystems(self):
        pairs = []
        for table in ("GSUB", "GPOS"):
            if table not in self.font:
                continue
            for script in self.font[table].table.ScriptList.ScriptRecord:
                langs = ["dflt"] + [r.LangSysTag.strip() for r in script.Script.LangSysRecord]
                for lang in langs:
                    if (script.ScriptTag, lang) not in pairs:
                        pairs.append((script.ScriptTag, lang))
        pairs.sort(key=lambda p: (p[0] != "DFLT", p[0] == "DFLT" or p[1] != "dflt"))
        return ["languagesystem %s %s;" % p for p in pairs]

    def gdef_block(self):
        if not self.gdef or not getattr(self.gdef, "GlyphClassDef", None):
            return ""
        groups = {1: [], 2: [], 3: [], 4: []}
        for glyph, cls in self.gdef.GlyphClassDef.classDefs.items():
            if cls in groups:
                groups[cls].append(glyph)
        parts = [self.cls_forced(groups[c]) if groups[c] else "" for c in (1, 2, 3, 4)]
        return "table GDEF {\n  GlyphClassDef %s;\n} GDEF;\n" % ", ".join(parts)

    def write(self, aalt_tags):
        self.blocks = []
        features = []
        for table in ("GSUB", "GPOS"):
            if table in self.font:
                # Every lookup in list order, then the features that use them
                # (for an aalt block only the features it names, and theirs).
                for index in range(len(self.font[table].table.LookupList.Lookup)):
                    if aalt_tags is None:
                        self.write_lookup(table, index)
                features += self.features(table, aalt_tags)
        gdef = self.gdef_block()
        return "\n".join(self.languagesystems() + self.class_lines + self.mark_lines) + "\n\n" + \
            "".join(self.blocks) + "\n" + "".join(features) + "\n" + gdef


def corpus(font):
    cmap = font.getBestCmap() or {}
    groups = {}
    for cp in sorted(cmap):
        if cp < 0x20 or 0x7F <= cp < 0xA0 or cp in SEPARATORS:
            continue
        groups.setdefault(unicodedata.script(cp), []).append(chr(cp))
    lines = []
    for script in sorted(groups):
        chars = groups[script]
        lines += ["".join(chars[i:i + 24]) for i in range(0, len(chars), 24)]
    return lines + SAMPLES


# Three of the standard Macintosh glyph names (post format 2) that our
# importer reads under other names ("nbspace", "Apple", "Idot"); both
# compilers get the glyphs under names of their own.
STANDARD_RENAMES = {"nonbreakingspace": "uni00A0", "apple": "uniF8FF", "Idotaccent": "uni0130"}


def rename_standard(font):
    order = font.getGlyphOrder()
    taken = set(order)
    renames = {old: new for old, new in STANDARD_RENAMES.items() if old in taken and new not in taken}
    if renames:
        font.setGlyphOrder([renames.get(name, name) for name in order])
        if "post" in font and hasattr(font["post"], "extraNames"):
            font["post"].glyphOrder = None
        for table in font["cmap"].tables:
            table.cmap = {code: renames.get(name, name) for code, name in table.cmap.items()}
        font["hmtx"].metrics = {renames.get(name, name): m for name, m in font["hmtx"].metrics.items()}
        if "glyf" in font:
            glyf = font["glyf"]
            glyf.glyphs = {renames.get(name, name): g for name, g in glyf.glyphs.items()}
            glyf.glyphOrder = font.getGlyphOrder()
    return renames


def prepare(path, face, folder, aalt_tags):
    font = TTFont(path, fontNumber=face, lazy=aalt_tags is not None)
    if aalt_tags is None:
        rename_standard(font)
    if aalt_tags is not None and "GPOS" in font:
        del font["GPOS"]
    writer = Writer(font)
    text = writer.write(aalt_tags)
    with open(os.path.join(folder, "layout.fea"), "w", encoding="utf-8") as f:
        f.write(text)
    skipped = sum(writer.skipped.values())
    detail = "".join(" %s %d" % item for item in sorted(writer.skipped.items()))
    summary = "lookups %d written, %d skipped%s" % (writer.written, skipped, ":" + detail if detail else "")
    for tag in ("GSUB", "GPOS", "GDEF", "kern"):
        if tag in font:
            del font[tag]
    if aalt_tags is not None:
        # Only the alternates are compared: no font is written (saving a
        # CJK font's GSUB takes half a minute).
        with open(os.path.join(folder, "glyphs.txt"), "w", encoding="utf-8") as f:
            f.write("\n".join(font.getGlyphOrder()) + "\n")
        addOpenTypeFeatures(font, os.path.join(folder, "layout.fea"), tables=["GSUB"])
        with open(os.path.join(folder, "fealib-aalt.txt"), "w", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in aalt_lines(font)))
        print(summary)
        return
    with open(os.path.join(folder, "corpus.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(corpus(font)) + "\n")
    stripped = os.path.join(folder, "stripped.ttf")
    font.save(stripped)
    built = TTFont(stripped)
    addOpenTypeFeatures(built, os.path.join(folder, "layout.fea"))
    built.save(os.path.join(folder, "fealib.ttf"))
    print(summary)


def shaped(path, text_file):
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--text-file=" + text_file, path],
                         capture_output=True, text=True, check=True).stdout
    return out.splitlines()


def shape(folder, paths):
    text_file = os.path.join(folder, "corpus.txt")
    first = shaped(paths[0], text_file)
    for path in paths[1:]:
        other = shaped(path, text_file)
        bad = [i for i, (a, b) in enumerate(zip(first, other)) if a != b]
        if len(first) != len(other):
            bad.append(min(len(first), len(other)))
        name = os.path.basename(path)
        if not bad:
            print(name, "SAME")
            continue
        print(name, "DIFF", len(bad))
        for i in bad[:3]:
            print("  -", first[i][:300] if i < len(first) else "")
            print("  +", other[i][:300] if i < len(other) else "")


def aalt_lines(font):
    """The aalt feature's alternates per glyph, as sorted sets."""
    if "GSUB" not in font:
        return []
    t = font["GSUB"].table
    lookups = set()
    for record in t.FeatureList.FeatureRecord:
        if record.FeatureTag == "aalt":
            lookups.update(record.Feature.LookupListIndex)
    alternates = {}
    for index in sorted(lookups):
        kind, subtables = real(t.LookupList.Lookup[index])
        for sub in subtables:
            if kind == 1:
                for a, b in sub.mapping.items():
                    alternates.setdefault(a, set()).add(b)
            elif kind == 3:
                for a, b in sub.alternates.items():
                    alternates.setdefault(a, set()).update(b)
    return ["%s: %s" % (glyph, " ".join(sorted(alternates[glyph]))) for glyph in sorted(alternates, key=font.getGlyphID)]


def main():
    command = sys.argv[1]
    if command == "prepare":
        tags = None
        if "--aalt" in sys.argv:
            tags = sys.argv[sys.argv.index("--aalt") + 1].split(",")
        prepare(sys.argv[2], int(sys.argv[3]), sys.argv[4], tags)
    elif command == "shape":
        shape(sys.argv[2], sys.argv[3:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
