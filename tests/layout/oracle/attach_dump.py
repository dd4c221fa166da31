"""Canonical dump of a font's GPOS anchor attachments, as fontTools reads them.

Usage: attach_dump.py FONT
       attach_dump.py FONT --written FILE

Prints, one record a line:
  glyph NAME                     the glyph order
  axis TAG MIN DEFAULT MAX       the fvar axes
  lookup ID TYPE FLAGS           every cursive (3), mark-to-base (4),
                                 mark-to-ligature (5) and mark-to-mark (6)
                                 lookup; ID is P<LookupList index>, TYPE the
                                 real type (extensions resolved), FLAGS the
                                 flag word without 0x10
  marks ID K GROUP | GROUP ...   subtable K: its marks grouped by mark class,
                                 the groups ordered by their first glyph id,
                                 each group "NAME:ANCHOR ..." by glyph id
  base ID K NAME ANCHOR...       per base (mark-2) glyph by glyph id: its
                                 anchor for each group, in group order
  lig ID K NAME C ANCHOR...      per ligature glyph by glyph id and component
                                 C: its anchor for each group; components
                                 whose anchors are all none are left out
  cursive ID K NAME ENTRY EXIT   per glyph by glyph id
ANCHOR is "none" for a NULL offset, else "x,y", followed for a variable
anchor by "{LOC=x,y;...}": the anchor at the start, peak and end location of
every region its VariationIndex tables use, the default location aside (LOC
the normalised coordinates as F2Dot14 integers joined by ","; sorted), each
the default coordinate plus fontTools' VarStoreInstancer delta (rounded half
to even, clamped to 16 bits).

With --written, FILE holds subtables written by our writer: a line
"store HEX" (the ItemVariationStore their VariationIndex tables use) and
lines "sub ID K TYPE HEX". Only their marks, base, lig and cursive lines are
printed; a variable anchor is given at the locations of the same anchor of
FONT (its own regions when FONT's is not variable).
"""
import contextlib
import io
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.varLib.varStore import VarStoreInstancer


def clamp(v):
    return max(-32768, min(32767, v))


class Anchors:
    """Anchor texts over one ItemVariationStore."""

    def __init__(self, store, axes, locations_of=None):
        self.store = store
        self.axes = axes
        self.tags = [a.axisTag for a in axes]
        self.locations_of = locations_of
        self.seen = {}

    def regions_of(self, outer):
        out = []
        if self.store is None or outer >= len(self.store.VarData):
            return out
        for ri in self.store.VarData[outer].VarRegionIndex:
            region = self.store.VarRegionList.Region[ri]
            for pick in ("StartCoord", "PeakCoord", "EndCoord"):
                loc = tuple(getattr(region.VarRegionAxis[a], pick) for a in range(len(self.tags)))
                if loc not in out and any(loc):
                    out.append(loc)
        return out

    def text(self, a, key):
        if a is None:
            return "none"
        base = f"{a.XCoordinate},{a.YCoordinate}"
        devs = [None, None]
        if a.Format == 3 and self.store is not None and self.axes:
            devs = [getattr(a, "XDeviceTable", None), getattr(a, "YDeviceTable", None)]
            devs = [d if d is not None and d.DeltaFormat == 0x8000 else None for d in devs]
        locations = []
        for d in devs:
            if d is not None:
                for loc in self.regions_of(d.StartSize):
                    if loc not in locations:
                        locations.append(loc)
        if self.locations_of and self.locations_of.get(key):
            locations = self.locations_of[key]
        self.seen[key] = locations
        if not locations:
            return base
        values = []
        for loc in locations:
            inst = VarStoreInstancer(self.store, self.axes, dict(zip(self.tags, loc))) if self.store else None
            dx = round(inst[(devs[0].StartSize << 16) + devs[0].EndSize]) if devs[0] is not None else 0
            dy = round(inst[(devs[1].StartSize << 16) + devs[1].EndSize]) if devs[1] is not None else 0
            key_text = ",".join(str(round(v * 16384)) for v in loc)
            values.append(f"{key_text}={clamp(a.XCoordinate + dx)},{clamp(a.YCoordinate + dy)}")
        return base + "{" + ";".join(sorted(values)) + "}"


def dump_subtable(lid, k, kind, sub, gid, anchors):
    if kind == 3:
        for glyph, rec in sorted(zip(sub.Coverage.glyphs, sub.EntryExitRecord), key=lambda p: gid(p[0])):
            print("cursive", lid, k, glyph, anchors.text(rec.EntryAnchor, (lid, k, glyph, "entry")),
                  anchors.text(rec.ExitAnchor, (lid, k, glyph, "exit")))
        return
    if kind == 4:
        base_cov, base_recs, field = sub.BaseCoverage, sub.BaseArray.BaseRecord, "BaseAnchor"
    elif kind == 6:
        base_cov, base_recs, field = sub.Mark2Coverage, sub.Mark2Array.Mark2Record, "Mark2Anchor"
    else:
        base_cov, base_recs, field = sub.LigatureCoverage, sub.LigatureArray.LigatureAttach, None
    mark_cov = sub.Mark1Coverage if kind == 6 else sub.MarkCoverage
    mark_recs = sub.Mark1Array.MarkRecord if kind == 6 else sub.MarkArray.MarkRecord
    groups = {}
    for glyph, rec in zip(mark_cov.glyphs, mark_recs):
        groups.setdefault(rec.Class, []).append((gid(glyph), glyph, rec.MarkAnchor))
    order = sorted(groups, key=lambda c: min(g[0] for g in groups[c]))
    parts = []
    for c in order:
        parts.append(" ".join(f"{name}:{anchors.text(a, (lid, k, name, 'mark'))}" for _, name, a in sorted(groups[c])))
    print("marks", lid, k, " | ".join(parts))
    for glyph, rec in sorted(zip(base_cov.glyphs, base_recs), key=lambda p: gid(p[0])):
        if field is not None:
            values = getattr(rec, field)
            print("base", lid, k, glyph, *(anchors.text(values[c], (lid, k, glyph, n)) for n, c in enumerate(order)))
            continue
        for comp, crec in enumerate(rec.ComponentRecord):
            values = [anchors.text(crec.LigatureAnchor[c], (lid, k, glyph, comp, n)) for n, c in enumerate(order)]
            if any(v != "none" for v in values):
                print("lig", lid, k, glyph, comp, *values)


def attachment_lookups(font):
    if "GPOS" not in font:
        return
    table = font["GPOS"].table
    for i, lookup in enumerate(table.LookupList.Lookup if table.LookupList else []):
        kind = lookup.LookupType
        if kind == 9 and lookup.SubTable:
            kind = lookup.SubTable[0].ExtensionLookupType
        if kind not in (3, 4, 5, 6):
            continue
        subs = [s.ExtSubTable if lookup.LookupType == 9 else s for s in lookup.SubTable]
        yield f"P{i}", kind, lookup.LookupFlag & ~0x10, subs


def gdef_store(font):
    if "GDEF" in font and getattr(font["GDEF"].table, "VarStore", None) is not None:
        return font["GDEF"].table.VarStore
    return None


def main():
    font = TTFont(sys.argv[1], lazy=False)
    gid = font.getGlyphID
    axes = font["fvar"].axes if "fvar" in font else []
    anchors = Anchors(gdef_store(font), axes)
    if len(sys.argv) == 4 and sys.argv[2] == "--written":
        with contextlib.redirect_stdout(io.StringIO()):
            for lid, kind, flags, subs in attachment_lookups(font):
                for k, sub in enumerate(subs):
                    if sub.Format == 1:
                        dump_subtable(lid, k, kind, sub, gid, anchors)
        with open(sys.argv[3]) as f:
            lines = [line.split() for line in f if line.strip()]
        store = None
        for words in lines:
            if words[0] == "store" and len(words) > 1:
                store = otTables.VarStore()
                store.decompile(OTTableReader(bytes.fromhex(words[1])), font)
        written = Anchors(store, axes, anchors.seen)
        classes = {3: otTables.CursivePos, 4: otTables.MarkBasePos, 5: otTables.MarkLigPos, 6: otTables.MarkMarkPos}
        for words in lines:
            if words[0] != "sub":
                continue
            lid, k, kind = words[1], int(words[2]), int(words[3])
            sub = classes[kind]()
            sub.decompile(OTTableReader(bytes.fromhex(words[4])), font)
            dump_subtable(lid, k, kind, sub, gid, written)
        return
    for name in font.getGlyphOrder():
        print("glyph", name)
    for axis in axes:
        print("axis", axis.axisTag, axis.minValue, axis.defaultValue, axis.maxValue)
    for lid, kind, flags, subs in attachment_lookups(font):
        print("lookup", lid, kind, flags)
        for k, sub in enumerate(subs):
            if sub.Format == 1:
                dump_subtable(lid, k, kind, sub, gid, anchors)


main()
