"""Writes a VOLT project from a font's glyph order, cmap and layout scripts.

Usage: volt_from_font.py FONT OUT.vtp [--lookups REFERENCE.ttf]

The project declares every glyph (DEF_GLYPH with its id, its code point as
UNICODE when it has one, UNICODEVALUES when it has several, and its GDEF
class as TYPE), one script per script of the font's GSUB and GPOS with its
language systems and the feature tags they list (without lookups), and
groups of several kinds: the glyphs of each Unicode general category of
letters and digits (GLYPH items), a RANGE over each run of 50 consecutive
glyph ids, and one group nesting the others (GROUP items, with an ENUM
block inside). It ends with the settings VOLT writes and END. The text is
written beside OUT and renamed into place.

--lookups also writes the font's layout as VOLT lookups, each feature of
each language system listing them, in the lookup list's order:
  GSUB single, multiple, alternate (repeated inputs) and ligature;
  GSUB and GPOS chained contexts of coverage format with one input glyph
    and one nested single substitution or single positioning at it (the
    nested lookup's rules for the input glyphs become the body; neighbouring
    subtables with the same input and nested lookup share one lookup, with
    one context each);
  GPOS single (ADJUST_SINGLE), pair (ADJUST_PAIR: glyph-pair subtables
    named "_PPF1", class subtables as ENUM entries, pairs naming the second
    side's class 0 left out), mark-to-base, mark-to-mark and mark-to-ligature
    (ATTACH with DEF_ANCHOR, one anchor name per lookup, subtable and mark
    class; ligature glyphs get their COMPONENTS);
  the flags as SKIP_BASE, SKIP_MARKS, PROCESS_MARKS "group" (attachment
    class), PROCESS_MARKS MARK_GLYPH_SET "group" and DIRECTION RTL.
Other lookups (other context forms, cursive and reverse chaining lookups,
lookups that ignore ligatures, vertical advances) are skipped: each is
printed as "skipped GSUB|GPOS INDEX: WHY". REFERENCE.ttf is the font with
only the lookups written left in its features, for comparing the shaping.
The written text must parse with fontTools' VOLT parser (exit status 1 if
not).
"""
import io
import os
import sys
import unicodedata

from fontTools.ttLib import TTFont
from fontTools.voltLib.parser import Parser

GDEF_TYPES = {1: "BASE", 2: "LIGATURE", 3: "MARK", 4: "COMPONENT"}


def quoted(name):
    if '"' in name:
        raise SystemExit("a glyph name holds a double quote: %r" % name)
    return '"%s"' % name


def glyph_lines(font, components=None):
    components = components or {}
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
            if kind == "LIGATURE" and name in components:
                line += " COMPONENTS %d" % components[name]
        lines.append(line + " END_GLYPH")
    return lines, codes


def script_lines(font, written=None):
    """written: (table, lookup index) -> VOLT lookup names; None lists no
    lookups."""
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
                    record = features[index]
                    found = [t for t in tags if t[0] == record.FeatureTag]
                    if not found:
                        tags.append((record.FeatureTag, []))
                        found = tags[-1:]
                    # A lookup listed again applies once (shapers keep
                    # each lookup of a feature once).
                    names = found[0][1]
                    for lookup in record.Feature.LookupListIndex if written is not None else []:
                        names += [n for n in written.get((table, lookup), []) if n not in names]
    lines = []
    for script, langs in scripts.items():
        lines.append("DEF_SCRIPT NAME %s TAG %s" % (quoted(script.strip()), quoted(script)))
        for lang, tags in langs.items():
            lines.append("DEF_LANGSYS NAME %s TAG %s" % (quoted(lang.strip()), quoted(lang)))
            for tag, names in tags:
                lines.append("DEF_FEATURE NAME %s TAG %s" % (quoted(tag), quoted(tag)))
                lines += ["LOOKUP %s" % quoted(n) for n in names]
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


class LookupWriter:
    """The layout of a font as VOLT lookups, groups and anchors."""

    def __init__(self, font):
        self.font = font
        self.gid = {name: i for i, name in enumerate(font.getGlyphOrder())}
        self.groups = []  # DEF_GROUP lines for the flags' glyph sets
        self.group_names = {}
        self.lookups = []  # DEF_LOOKUP lines
        self.anchors = []  # DEF_ANCHOR lines
        self.written = {}  # (table, index) -> VOLT lookup names
        self.skipped = []
        self.components = {}  # ligature glyph -> component count
        gdef = font["GDEF"].table if "GDEF" in font else None
        self.attach_classes = {}
        if gdef and getattr(gdef, "MarkAttachClassDef", None):
            for name, cls in gdef.MarkAttachClassDef.classDefs.items():
                self.attach_classes.setdefault(cls, []).append(name)
        self.mark_sets = []
        if gdef and getattr(gdef, "MarkGlyphSetsDef", None):
            self.mark_sets = [c.glyphs for c in gdef.MarkGlyphSetsDef.Coverage]

    # ---- helpers
    def glyph_set_group(self, key, glyphs):
        if key not in self.group_names:
            self.group_names[key] = key
            ordered = sorted(set(glyphs), key=lambda g: self.gid[g])
            self.groups.append("DEF_GROUP %s" % quoted(key))
            self.groups.append(" ENUM" + "".join(" GLYPH " + quoted(g) for g in ordered) + " END_ENUM")
            self.groups.append("END_GROUP")
        return key

    def items(self, glyphs):
        """One entry: a glyph, or an ENUM of several."""
        glyphs = list(glyphs)
        if len(glyphs) == 1:
            return "GLYPH " + quoted(glyphs[0])
        ordered = sorted(set(glyphs), key=lambda g: self.gid[g])
        return "ENUM" + "".join(" GLYPH " + quoted(g) for g in ordered) + " END_ENUM"

    def header(self, name, flag, filter_set):
        if flag & 0x0004:
            raise Skip("ignores ligatures")
        text = "DEF_LOOKUP %s %s" % (quoted(name), "SKIP_BASE" if flag & 0x0002 else "PROCESS_BASE")
        if flag & 0x0008:
            text += " SKIP_MARKS"
        elif flag & 0x0010:
            group = self.glyph_set_group("markset_%d" % filter_set, self.mark_sets[filter_set])
            text += " PROCESS_MARKS MARK_GLYPH_SET " + quoted(group)
        elif flag & 0xFF00:
            cls = flag >> 8
            group = self.glyph_set_group("attach_%d" % cls, self.attach_classes.get(cls, []))
            text += " PROCESS_MARKS " + quoted(group)
        else:
            text += " PROCESS_MARKS ALL"
        return text + " DIRECTION " + ("RTL" if flag & 0x0001 else "LTR")

    @staticmethod
    def pos(value, kinds=("XAdvance", "XPlacement", "YPlacement")):
        text = "POS"
        if value is not None:
            if getattr(value, "YAdvance", 0):
                raise Skip("a vertical advance")
            for attr, word in zip(kinds, ("ADV", "DX", "DY")):
                v = getattr(value, attr, 0) or 0
                if v:
                    text += " %s %d" % (word, v)
        return text + " END_POS"

    # ---- lookups
    def write(self):
        for table in ("GSUB", "GPOS"):
            if table not in self.font:
                continue
            t = self.font[table].table
            used = sorted({i for r in t.FeatureList.FeatureRecord for i in r.Feature.LookupListIndex})
            lookups = t.LookupList.Lookup
            for index in used:
                lookup = lookups[index]
                kind, subtables = unwrap(lookup)
                name = "%s%d" % ("S" if table == "GSUB" else "P", index)
                saved = (len(self.lookups), len(self.anchors))
                try:
                    names = self.write_lookup(table, lookups, name, kind, lookup, subtables)
                except Skip as why:
                    del self.lookups[saved[0]:]
                    del self.anchors[saved[1]:]
                    self.skipped.append("skipped %s %d: %s" % (table, index, why))
                    continue
                self.written[(table, index)] = names

    def write_lookup(self, table, lookups, name, kind, lookup, subtables):
        flag = lookup.LookupFlag
        filter_set = getattr(lookup, "MarkFilteringSet", None)
        if table == "GSUB" and kind in (1, 2, 3, 4):
            self.lookups.append(self.header(name, flag, filter_set))
            self.lookups.append("AS_SUBSTITUTION")
            for st in subtables:
                self.lookups += self.substitutions(kind, st)
            self.lookups.append("END_SUBSTITUTION")
            return [name]
        if (table, kind) in (("GSUB", 6), ("GPOS", 8)):
            return self.contexts(table, lookups, name, flag, filter_set, subtables)
        if table == "GPOS" and kind == 1:
            self.lookups.append(self.header(name, flag, filter_set))
            self.lookups += ["AS_POSITION"] + self.singles(subtables) + ["END_ADJUST", "END_POSITION"]
            return [name]
        if table == "GPOS" and kind == 2:
            names = []
            for i, st in enumerate(subtables):
                part = "%s\\%d%s" % (name, i + 1, "_PPF1" if st.Format == 1 else "")
                names.append(part)
                self.lookups.append(self.header(part, flag, filter_set))
                self.lookups += ["AS_POSITION"] + self.pairs(st) + ["END_ADJUST", "END_POSITION"]
            return names
        if table == "GPOS" and kind in (4, 5, 6):
            names = []
            for i, st in enumerate(subtables):
                part = name if len(subtables) == 1 else "%s\\%d" % (name, i + 1)
                names.append(part)
                self.lookups.append(self.header(part, flag, filter_set))
                self.lookups += ["AS_POSITION"] + self.attach(kind, st, "%s_%d" % (name, i + 1)) + ["END_POSITION"]
            return names
        raise Skip("lookup type %d" % kind)

    def substitutions(self, kind, st):
        lines = []
        if kind == 1:
            for source, target in st.mapping.items():
                lines.append("SUB GLYPH %s WITH GLYPH %s END_SUB" % (quoted(source), quoted(target)))
        elif kind == 2:
            for source, targets in st.mapping.items():
                lines.append("SUB GLYPH %s WITH%s END_SUB" % (
                    quoted(source), "".join(" GLYPH " + quoted(t) for t in targets)))
        elif kind == 3:
            for source, alternates in st.alternates.items():
                for alternate in alternates:
                    lines.append("SUB GLYPH %s WITH GLYPH %s END_SUB" % (quoted(source), quoted(alternate)))
        else:
            for first, ligatures in st.ligatures.items():
                for lig in ligatures:
                    lines.append("SUB%s WITH GLYPH %s END_SUB" % (
                        "".join(" GLYPH " + quoted(g) for g in [first] + lig.Component), quoted(lig.LigGlyph)))
        return lines

    def singles(self, subtables, only=None):
        lines = ["ADJUST_SINGLE"]
        seen = set()
        for st in subtables:
            glyphs = st.Coverage.glyphs
            for i, glyph in enumerate(glyphs):
                if glyph in seen or (only is not None and glyph not in only):
                    continue
                seen.add(glyph)
                value = st.Value if st.Format == 1 else st.Value[i]
                lines.append(" GLYPH %s BY %s" % (quoted(glyph), self.pos(value)))
        return lines

    def pairs(self, st):
        firsts, seconds, rows = [], [], []
        if st.Format == 1:
            second_index = {}
            for i, first in enumerate(st.Coverage.glyphs):
                firsts.append("GLYPH " + quoted(first))
                for record in st.PairSet[i].PairValueRecord:
                    if record.SecondGlyph not in second_index:
                        second_index[record.SecondGlyph] = len(seconds) + 1
                        seconds.append("GLYPH " + quoted(record.SecondGlyph))
                    rows.append((i + 1, second_index[record.SecondGlyph], record.Value1, record.Value2))
        else:
            class1 = {}
            for glyph in st.Coverage.glyphs:
                class1.setdefault(st.ClassDef1.classDefs.get(glyph, 0), []).append(glyph)
            class2 = {}
            for glyph, cls in st.ClassDef2.classDefs.items():
                if cls:
                    class2.setdefault(cls, []).append(glyph)
            first_index, second_index = {}, {}
            for c1, record in enumerate(st.Class1Record):
                if c1 not in class1:
                    continue
                for c2, pair in enumerate(record.Class2Record):
                    if c2 not in class2 or not (nonzero(pair.Value1) or nonzero(pair.Value2)):
                        continue
                    if c1 not in first_index:
                        first_index[c1] = len(firsts) + 1
                        firsts.append(self.items(class1[c1]))
                    if c2 not in second_index:
                        second_index[c2] = len(seconds) + 1
                        seconds.append(self.items(class2[c2]))
                    rows.append((first_index[c1], second_index[c2], pair.Value1, pair.Value2))
        lines = ["ADJUST_PAIR"]
        lines += [" FIRST " + f for f in firsts]
        lines += [" SECOND " + s for s in seconds]
        lines += [" %d %d BY %s %s" % (a, b, self.pos(v1), self.pos(v2)) for a, b, v1, v2 in rows]
        return lines

    def attach(self, kind, st, anchor_prefix):
        marks = st.Mark1Coverage.glyphs if kind == 6 else st.MarkCoverage.glyphs
        mark_array = st.Mark1Array if kind == 6 else st.MarkArray
        if kind == 4:
            bases, records = st.BaseCoverage.glyphs, st.BaseArray.BaseRecord
        elif kind == 6:
            bases, records = st.Mark2Coverage.glyphs, st.Mark2Array.Mark2Record
        else:
            bases, records = st.LigatureCoverage.glyphs, st.LigatureArray.LigatureAttach
        anchor_name = lambda cls: "%s_%d" % (anchor_prefix, cls)  # noqa: E731
        for base, record in zip(bases, records):
            if kind == 5:
                self.components[base] = max(self.components.get(base, 0), record.ComponentCount)
                for component, comp in enumerate(record.ComponentRecord):
                    for cls, anchor in enumerate(comp.LigatureAnchor):
                        if anchor is not None:
                            self.anchor(anchor_name(cls), base, component + 1, anchor)
            else:
                anchors = record.BaseAnchor if kind == 4 else record.Mark2Anchor
                for cls, anchor in enumerate(anchors):
                    if anchor is not None:
                        self.anchor(anchor_name(cls), base, 1, anchor)
        targets = []
        for mark, record in zip(marks, mark_array.MarkRecord):
            self.anchor("MARK_" + anchor_name(record.Class), mark, 1, record.MarkAnchor)
            targets.append("GLYPH %s AT ANCHOR %s" % (quoted(mark), quoted(anchor_name(record.Class))))
        return ["ATTACH" + "".join(" GLYPH " + quoted(b) for b in bases) + " TO " + " ".join(targets), "END_ATTACH"]

    def anchor(self, name, glyph, component, anchor):
        self.anchors.append("DEF_ANCHOR %s ON %d GLYPH %s COMPONENT %d AT POS DX %d DY %d END_POS END_ANCHOR" % (
            quoted(name), self.gid[glyph], glyph, component, anchor.XCoordinate, anchor.YCoordinate))

    def contexts(self, table, lookups, name, flag, filter_set, subtables):
        groups = []  # [(input glyphs, nested index, [subtable])]
        for st in subtables:
            if st.Format != 3:
                raise Skip("a context of format %d" % st.Format)
            records = st.SubstLookupRecord if table == "GSUB" else st.PosLookupRecord
            if len(st.InputCoverage) != 1 or len(records) != 1 or records[0].SequenceIndex != 0:
                raise Skip("a context of several input glyphs or nested lookups")
            nested = records[0].LookupListIndex
            inputs = tuple(st.InputCoverage[0].glyphs)
            if groups and groups[-1][0] == inputs and groups[-1][1] == nested:
                groups[-1][2].append(st)
            else:
                groups.append((inputs, nested, [st]))
        names = []
        for number, (inputs, nested, sts) in enumerate(groups):
            kind, nested_subtables = unwrap(lookups[nested])
            if (table, kind) not in (("GSUB", 1), ("GPOS", 1)):
                raise Skip("a nested lookup of type %d" % kind)
            part = name if len(groups) == 1 else "%s_%d" % (name, number + 1)
            names.append(part)
            self.lookups.append(self.header(part, flag, filter_set))
            for st in sts:
                self.lookups.append("IN_CONTEXT")
                for coverage in reversed(st.BacktrackCoverage):
                    self.lookups.append(" LEFT " + self.items(coverage.glyphs))
                for coverage in st.LookAheadCoverage:
                    self.lookups.append(" RIGHT " + self.items(coverage.glyphs))
                self.lookups.append("END_CONTEXT")
            only = set(inputs)
            if table == "GSUB":
                self.lookups.append("AS_SUBSTITUTION")
                for nst in nested_subtables:
                    self.lookups += [line for line in self.substitutions(1, nst)
                                     if line.split('"')[1] in only]
                self.lookups.append("END_SUBSTITUTION")
            else:
                self.lookups += ["AS_POSITION"] + self.singles(nested_subtables, only) + ["END_ADJUST", "END_POSITION"]
        return names


class Skip(Exception):
    pass


def unwrap(lookup):
    kind, subtables = lookup.LookupType, list(lookup.SubTable)
    if kind in (7, 9) and subtables:
        kind = subtables[0].ExtensionLookupType
        subtables = [st.ExtSubTable for st in subtables]
    return kind, subtables


def nonzero(value):
    return value is not None and any(getattr(value, a, 0) for a in ("XAdvance", "XPlacement", "YPlacement",
                                                                     "YAdvance"))


def reference_font(font, written, path):
    """The font with only the written lookups left in its features."""
    for table in ("GSUB", "GPOS"):
        if table not in font:
            continue
        for record in font[table].table.FeatureList.FeatureRecord:
            kept = [i for i in record.Feature.LookupListIndex if (table, i) in written]
            record.Feature.LookupListIndex = kept
            record.Feature.LookupCount = len(kept)
    font.save(path)


def main(args):
    path, out = args[0], args[1]
    reference = args[args.index("--lookups") + 1] if "--lookups" in args else None
    font = TTFont(path)
    layout = None
    if reference:
        layout = LookupWriter(font)
        layout.write()
    glyphs, codes = glyph_lines(font, layout.components if layout else None)
    lines = glyphs + script_lines(font, layout.written if layout else None) + group_lines(font, codes)
    if layout:
        lines += layout.groups + layout.lookups + layout.anchors
    lines += ["GRID_PPEM 20", "PRESENTATION_PPEM 72", "PPOSITIONING_PPEM 144", "CMAP_FORMAT 0 3 4", "END"]
    text = "\n".join(lines) + "\n"
    if reference:
        Parser(io.StringIO(text)).parse()
        reference_font(font, layout.written, reference)
        for line in layout.skipped:
            print(line)
    partial = out + ".part"
    with open(partial, "w", encoding="utf-8", newline="\r\n") as f:
        f.write(text)
    os.replace(partial, out)


if __name__ == "__main__":
    main(sys.argv[1:])
