"""Compares the adjustments two GPOS tables (with their GDEF) make in a font.

Usage: kern_effective.py FONT FACE KIND BEFORE_GPOS BEFORE_GDEF AFTER_GPOS AFTER_GDEF

KIND is "pair" or "single". Each table pair is put into a copy of face
FACE of FONT (raw bytes). For every GPOS lookup of that type, in LookupList
order, the effective adjustments are computed as an engine applies them:
  pair    for each (first, second) glyph pair the first subtable covering
          the first glyph decides (format 1: only when its PairSet holds
          the second glyph, else the next subtable tries; format 2: always,
          second glyphs outside ClassDef2 being class 0);
  single  for each glyph the first subtable covering it.
Values are taken at the default location and, for a variable font, at
every combination of -1, 0 and 1 on the axes (VariationIndex deltas from
GDEF's VarStore). All-zero adjustments count as none. Prints
  lookups N M                 the lookup counts of the kind before and after
  formats K A B               lookup K's subtable formats before and after
                              (joined by ",")
  same K ENTRIES              lookup K gives the same adjustments
  diff K ENTRIES D: ...       it does not: D differing keys, a few shown
  shape SAME|DIFF N LINES     pair only: hb-shape of the kerned pairs of
                              mapped glyphs (an even spread of at most 6000
                              of them), before and after
"""
import io
import itertools
import subprocess
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.DefaultTable import DefaultTable
from fontTools.varLib.varStore import VarStoreInstancer

FIELDS = ("XPlacement", "YPlacement", "XAdvance", "YAdvance")
DEVICES = ("XPlaDevice", "YPlaDevice", "XAdvDevice", "YAdvDevice")


def load(font_path, face, gpos, gdef):
    font = TTFont(font_path, fontNumber=face, lazy=False)
    for tag, path in (("GPOS", gpos), ("GDEF", gdef)):
        with open(path, "rb") as f:
            data = f.read()
        if not data:
            if tag in font:
                del font[tag]
            continue
        table = DefaultTable(tag)
        table.data = data
        font[tag] = table
    buffer = io.BytesIO()
    font.save(buffer)
    buffer.seek(0)
    return TTFont(buffer, lazy=False)


def instancers(font):
    store = font["GDEF"].table.VarStore if "GDEF" in font and getattr(font["GDEF"].table, "VarStore", None) else None
    if "fvar" not in font or store is None:
        return [None]
    axes = font["fvar"].axes
    result = []
    for combo in itertools.product((-1.0, 0.0, 1.0), repeat=len(axes)):
        result.append(VarStoreInstancer(store, axes, {a.axisTag: v for a, v in zip(axes, combo)}))
    return result


def value_key(value, insts):
    if value is None:
        return None
    out = []
    for inst in insts:
        for field, device in zip(FIELDS, DEVICES):
            v = getattr(value, field, 0) or 0
            dev = getattr(value, device, None)
            if inst is not None and dev is not None and dev.DeltaFormat == 0x8000:
                v += round(inst[(dev.StartSize << 16) | dev.EndSize])
            out.append(v)
    return tuple(out) if any(out) else None


def lookups(font, lookup_type):
    found = []
    for lookup in font["GPOS"].table.LookupList.Lookup:
        subs = lookup.SubTable
        kind = lookup.LookupType
        if kind == 9:
            kind = subs[0].ExtensionLookupType if subs else 0
            subs = [s.ExtSubTable for s in subs]
        if kind == lookup_type:
            found.append(subs)
    return found


def pair_effective(subs, order, insts):
    eff, glyph_decided, first_decided = {}, set(), set()
    for st in subs:
        if st.Format == 1:
            for first, pairset in zip(st.Coverage.glyphs, st.PairSet):
                if first in first_decided:
                    continue
                for record in pairset.PairValueRecord:
                    key = (first, record.SecondGlyph)
                    if key in glyph_decided:
                        continue
                    glyph_decided.add(key)
                    v = (value_key(record.Value1, insts), value_key(getattr(record, "Value2", None), insts))
                    if v != (None, None):
                        eff[key] = v
        else:
            classes2 = {}
            for glyph, value in st.ClassDef2.classDefs.items():
                classes2.setdefault(value, []).append(glyph)
            in_classdef2 = set(st.ClassDef2.classDefs)
            class0 = [g for g in order if g not in in_classdef2]
            cd1 = st.ClassDef1.classDefs
            for first in st.Coverage.glyphs:
                if first in first_decided:
                    continue
                first_decided.add(first)
                record = st.Class1Record[cd1.get(first, 0)]
                for c2, pair in enumerate(record.Class2Record):
                    v = (value_key(pair.Value1, insts), value_key(getattr(pair, "Value2", None), insts))
                    if v == (None, None):
                        continue
                    for second in classes2.get(c2, []) if c2 else class0:
                        if (first, second) not in glyph_decided:
                            eff[(first, second)] = v
    return eff


def single_effective(subs, insts):
    eff = {}
    for st in subs:
        glyphs = st.Coverage.glyphs
        for i, glyph in enumerate(glyphs):
            if glyph in eff:
                continue
            value = st.Value if st.Format == 1 else st.Value[i]
            eff[glyph] = value_key(value, insts)
    return {k: v for k, v in eff.items() if v is not None}


def shape(path, lines):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        name = f.name
    out = subprocess.run(["hb-shape", "--no-glyph-names", "--no-clusters", "--text-file=" + name, path],
                         check=True, capture_output=True, text=True).stdout
    return out.splitlines()


def main():
    font_path, face, kind = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    before = load(font_path, face, sys.argv[4], sys.argv[5])
    after = load(font_path, face, sys.argv[6], sys.argv[7])
    order = before.getGlyphOrder()
    lookup_type = 2 if kind == "pair" else 1
    a, b = lookups(before, lookup_type), lookups(after, lookup_type)
    print(f"lookups {len(a)} {len(b)}")
    ia, ib = instancers(before), instancers(after)
    kerned = set()
    for k, (sa, sb) in enumerate(zip(a, b)):
        print(f"formats {k} {','.join(str(st.Format) for st in sa)} {','.join(str(st.Format) for st in sb)}")
        if kind == "pair":
            ea, eb = pair_effective(sa, order, ia), pair_effective(sb, order, ib)
            kerned.update(ea)
        else:
            ea, eb = single_effective(sa, ia), single_effective(sb, ib)
        keys = set(ea) | set(eb)
        differing = sorted(key for key in keys if ea.get(key) != eb.get(key))
        if not differing:
            print(f"same {k} {len(ea)}")
        else:
            shown = "; ".join(f"{key}: {ea.get(key)} -> {eb.get(key)}" for key in differing[:4])
            print(f"diff {k} {len(ea)} {len(differing)}: {shown}")
    if kind == "pair":
        cmap = {}
        for cp, glyph in sorted(before.getBestCmap().items()):
            cmap.setdefault(glyph, cp)
        lines = sorted(chr(cmap[f]) + chr(cmap[s]) for f, s in kerned if f in cmap and s in cmap)
        lines = [line for line in lines if line.isprintable()]
        lines = lines[::max(1, -(-len(lines) // 6000))]
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for name, font in (("before", before), ("after", after)):
                paths.append(f"{tmp}/{name}.ttf")
                font.save(paths[-1])
            sa, sb = shape(paths[0], lines), shape(paths[1], lines)
        diff = sum(x != y for x, y in zip(sa, sb)) + abs(len(sa) - len(sb))
        print("shape SAME" if not diff else f"shape DIFF {diff} LINES", len(lines))


main()
