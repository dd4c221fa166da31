"""Reference values for the item variation store tests, from fontTools.

    ivs_oracle.py rows FONT TAG
        The store of TAG (HVAR, GDEF or MVAR) evaluated on a grid of user
        locations: "L i n0 n1 ..." gives location i normalised (avar applied),
        "R outer inner v0 v1 ..." the row's delta at each location
        (VarStoreInstancer, rounded half to even).
    ivs_oracle.py hb FONT
        Per grid location, "H i gid adv gid adv ..." from hb-shape (no
        kerning) on every mapped character, and "A gid adv" the default
        advances.
    ivs_oracle.py decode STORE [AXES]
        Decompiles a store file: "S outer nregions r..." then per row
        "R outer inner d..." and "O outer offset" for each subtable offset.
    ivs_oracle.py map MAP GLYPHS
        Decompiles a DeltaSetIndexMap file for GLYPHS glyphs: "M gid outer inner".
    ivs_oracle.py mvar FONT
        Per master location of the fixture font: "V i tag value" the value
        fontTools' instancer writes for each MVAR tag, "D tag value" the default.
"""

import re
import struct
import subprocess
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables
from fontTools.ttLib.tables.otBase import OTTableReader
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap
from fontTools.varLib.varStore import VarStoreInstancer

WGHT = [100, 250, 400, 550, 700, 900]
SLNT = [-10, -5, -2.5, 0]


def grid(font):
    axes = font["fvar"].axes
    locs = []
    for w in WGHT:
        for s in SLNT:
            user = {}
            for a in axes:
                v = w if a.axisTag == "wght" else s if a.axisTag == "slnt" else a.defaultValue
                user[a.axisTag] = min(max(v, a.minValue), a.maxValue)
            locs.append(user)
    return locs


def normalise(font, user):
    axes = {a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in font["fvar"].axes}
    loc = normalizeLocation(user, axes)
    if "avar" in font:
        for tag, mapping in font["avar"].segments.items():
            loc[tag] = piecewiseLinearMap(loc[tag], mapping)
    return [loc[a.axisTag] for a in font["fvar"].axes]


def store_of(font, tag):
    return font[tag].table.VarStore


def rows(path, tag):
    font = TTFont(path)
    store = store_of(font, tag)
    axis_tags = [a.axisTag for a in font["fvar"].axes]
    locs = [normalise(font, u) for u in grid(font)]
    for i, n in enumerate(locs):
        print("L", i, " ".join(repr(x) for x in n))
    instancers = [VarStoreInstancer(store, font["fvar"].axes, dict(zip(axis_tags, n))) for n in locs]
    for outer, data in enumerate(store.VarData):
        for inner in range(data.ItemCount):
            vals = [round(inst[(outer << 16) | inner]) for inst in instancers]
            print("R", outer, inner, " ".join(str(v) for v in vals))


def hb(path):
    font = TTFont(path)
    cmap = font.getBestCmap()
    text = "".join(chr(c) for c in sorted(cmap) if c > 0x20 and not 0xD800 <= c < 0xE000)
    order = font.getGlyphOrder()
    for gid, name in enumerate(order):
        print("A", gid, font["hmtx"][name][0])
    pattern = re.compile(r"(\d+)=\d+(?:@-?\d+,-?\d+)?\+(-?\d+)")
    for i, user in enumerate(grid(font)):
        variations = ",".join(f"{k}={v}" for k, v in user.items())
        out = subprocess.run(
            ["hb-shape", "--no-glyph-names", "--features=-kern", f"--variations={variations}", path, text],
            check=True, capture_output=True, text=True).stdout
        pairs = pattern.findall(out)
        print("H", i, " ".join(f"{g} {a}" for g, a in pairs))


def decode(path, axes):
    data = open(path, "rb").read()
    font = TTFont()
    store = otTables.VarStore()
    store.decompile(OTTableReader(data), font)
    if store.VarRegionList.RegionAxisCount != axes:
        print("axis count", store.VarRegionList.RegionAxisCount)
    count = struct.unpack(">H", data[6:8])[0]
    for outer in range(count):
        print("O", outer, struct.unpack(">I", data[8 + 4 * outer:12 + 4 * outer])[0])
    for outer, d in enumerate(store.VarData):
        print("S", outer, len(d.VarRegionIndex), " ".join(str(r) for r in d.VarRegionIndex))
        for inner, row in enumerate(d.Item):
            print("R", outer, inner, " ".join(str(v) for v in row))


def decode_map(path, glyphs):
    data = open(path, "rb").read()
    font = TTFont()
    font.setGlyphOrder([f"g{i}" for i in range(glyphs)])
    m = otTables.VarIdxMap()
    m.decompile(OTTableReader(data), font)
    last = None
    for gid in range(glyphs):
        idx = m.mapping.get(f"g{gid}", last)
        last = idx
        print("M", gid, idx >> 16, idx & 0xFFFF)


def mvar(path):
    from fontTools.varLib.instancer import instantiateVariableFont
    from fontTools.varLib.mvar import MVAR_ENTRIES
    font = TTFont(path)
    tags = [r.ValueTag for r in font["MVAR"].table.ValueRecord]

    def values(f):
        out = {}
        for tag in tags:
            table, field = MVAR_ENTRIES[tag]
            out[tag] = getattr(f[table], field)
        return out

    for tag, v in values(font).items():
        print("D", tag, v)
    axes = font["fvar"].axes
    store = font["MVAR"].table.VarStore
    peaks = [[0.0] * len(axes)]
    for region in store.VarRegionList.Region:
        peaks.append([a.PeakCoord for a in region.VarRegionAxis])
    avar = font["avar"].segments if "avar" in font else {}
    for i, peak in enumerate(peaks):
        user = {}
        for a, p in zip(axes, peak):
            # invert avar, then the default normalisation
            mapping = avar.get(a.axisTag)
            if mapping:
                inverse = {v: k for k, v in mapping.items()}
                p = piecewiseLinearMap(p, inverse)
            user[a.axisTag] = a.defaultValue + p * ((a.maxValue if p > 0 else a.defaultValue) - (a.defaultValue if p > 0 else a.minValue))
        print("P", i, " ".join(repr(x) for x in peak))
        inst = instantiateVariableFont(TTFont(path), user)
        for tag, v in values(inst).items():
            print("V", i, tag, v)


def main():
    cmd = sys.argv[1]
    if cmd == "rows":
        rows(sys.argv[2], sys.argv[3])
    elif cmd == "hb":
        hb(sys.argv[2])
    elif cmd == "decode":
        decode(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else -1)
    elif cmd == "map":
        decode_map(sys.argv[2], int(sys.argv[3]))
    elif cmd == "mvar":
        mvar(sys.argv[2])


if __name__ == "__main__":
    main()
